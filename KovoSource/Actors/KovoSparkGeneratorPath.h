// A small glowing sprite particle with a trail that flies off under its own
// gravity, changes direction at short random intervals and at each change
// throws out a shower of short sparks, a crackle and a new picture. Launched
// by the spark generator-generator cell of explosions.
#pragma once

#include "KovoSpriteParticle.h"

#include "KovoLifeTime.h"

#include "KovoBitmap.h"

#include "NaloRCPointer.h"

#include "Engine/Vec3d.h"

#include <cstdint>
#include <string>

class CKovoSparkGeneratorPath : public CKovoSpriteParticle
{
public:
    // Sparks thrown per direction change lie in [MIN_SPARKS, MAX_SPARKS].
    static constexpr int MIN_SPARKS = 10;
    static constexpr int MAX_SPARKS = 20;

    CKovoSparkGeneratorPath(const std::string& a_Name, float a_X, float a_Y, float a_Z);
    ~CKovoSparkGeneratorPath() override;

    // Paths are never found by name.
    bool IsFindableByName() override { return false; }

    // Direction changes made so far.
    int GetChangeCount() const { return m_ChangeCount; }
    const CNaloRCPointer<CKovoBitmap>& GetSparkPicture() const { return m_SparkPicture; }

    // Set directly by the generator-generator cell. Only type 1 is known.
    int32_t m_Type = 1;
    // Seconds between two direction changes.
    float m_IntervalMin = 0.2f;
    float m_IntervalMax = 0.3f;
    // Time left until the next direction change; unlimited changes at once.
    CKovoLifeTime m_SparkTimer{KOVOTIME_NONE};
    float m_PathGravity = 9.8f;
    // Falls under the path gravity; its length is the path's speed.
    Vec3d m_BaseVelocity = {5.0f, 50.0f, 5.0f};
    // The velocity the path flies with until the next change.
    Vec3d m_CurrentVelocity = {5.0f, 50.0f, 5.0f};

protected:
    // Asserts "a_Time != KOVOTIME_NONE" for the step.
    void DoOnFrameCall(int32_t a_Now, int32_t a_Step) override;
    // Nothing before the first frame call.
    void DoOnRender() override;

private:
    void ChangeDirection(int32_t a_Now);
    void ThrowSparks();
    void Crackle();
    void SetPicture(int a_Index);

    CNaloRCPointer<CKovoBitmap> m_SparkPicture;
    int m_ChangeCount = 0;
};
