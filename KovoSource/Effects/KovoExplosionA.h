// The framework's explosion: an animated sprite whose recipe fills its
// timeline when it enters a sub-level with fire-ball frames on its own
// sprite, a shockwave ring, a flash of dynamic light that follows a fixed
// pattern, the explosion sound, two stages of radius damage, drifting smoke
// and, for electric explosions on the highest effects level, flying
// particles that trail sparks. It destroys itself once every cell has
// fired; what the cells made lives on by its own life time.
#pragma once

#include "KovoAnimatedSprite.h"

#include "NaloRCPointer.h"

#include <cstdint>
#include <string>

class CKovoGOFilter;
class CKovoSoundFileName;
class CKovoSubLevel;
class CKovo3DBitmapFileName;

class CKovoExplosionA : public CKovoAnimatedSprite
{
public:
    CKovoExplosionA();
    ~CKovoExplosionA() override;

    // Deletes the filter held so far and keeps the new one (owned; null allowed).
    void SetFilter(CKovoGOFilter* a_Filter);
    CKovoGOFilter* GetFilter() const { return m_Filter; }
    // Appends a positioned sound cell a_Delay seconds after the start. The
    // file name is not owned and must outlive the explosion.
    void AddSound(const CKovoSoundFileName& a_SoundFileName, float a_Delay);

    // The debug key's explosion: 200 units ahead of the current camera (or
    // at the origin without one) in the game's current sub-level; always true.
    static bool CreateTestExplosion(std::string& a_Answer);
    // Where the test explosion finds the game's current sub-level (the game
    // installs it; CKovoGame::GetCurrentSubLevel). Null restores none.
    using CurrentSubLevelSource = CNaloRCPointer<CKovoSubLevel> (*)();
    static void SetCurrentSubLevelSource(CurrentSubLevelSource a_Source);

    // The recipe's pictures.
    static const CKovo3DBitmapFileName& GetSmokeBitmapFileName();
    static const CKovo3DBitmapFileName& GetFireFrame(int a_Index);
    static const CKovo3DBitmapFileName& GetGreenFrame(int a_Index);
    static const CKovo3DBitmapFileName& GetElectricFrame();
    static const CKovo3DBitmapFileName& GetElectricWaveBitmapFileName();

    // Written by the creators before the explosion enters its sub-level.
    bool m_Electric = false;
    bool m_SmokeOnly = false;
    // 1 fire, 2 green, 3 electric; any other value looks like 1.
    int32_t m_Type = 1;
    float m_DamagePercentage = 25.0f;
    float m_SizePercentage = 25.0f;

protected:
    // The recipe; the animated sprite runs it on entering a sub-level.
    void BuildExplosion() override;

    // True only at a recipe's first call: the cells stay on the timeline,
    // so a move to another sub-level adds no second set.
    bool StartBuild();
    // Cells the recipes (this one and a kind's own) share, each acting on
    // the explosion itself, appended to its timeline in the order called.
    // A ring of a_Bitmap from a_Start ms that grows from 0.1 to a_SizeAtEnd
    // and fades out over 600 ms.
    void AppendShockwave(int32_t a_Start, const CKovo3DBitmapFileName* a_Bitmap, float a_SizeAtEnd);
    // A damage stage from a_Start ms for 400 ms: a_PerSecond within
    // a_Radius, for what a clone of a_Filter lets through (all without one).
    void AppendDamage(int32_t a_Start, float a_PerSecond, int32_t a_Radius, const CKovoGOFilter* a_Filter);
    // The flash of light over one second by the fixed pattern, up to
    // a_Radius (truncated), in the colour of a_Type: 2 green, 3 cyan, any
    // other orange.
    void AppendLight(int32_t a_Type, float a_Radius);
    // The eight frames a_Frames (each with its alpha map) on the explosion's
    // own sprite at the fixed starts, frame i at a_Size x a_Scales[i].
    void AppendFrames(const CKovo3DBitmapFileName* a_Frames, const float* a_Scales, float a_Size);
    // The fire frames' eight scales.
    static const float* GetFireScales();

private:
    CKovoGOFilter* m_Filter = nullptr;
    bool m_Built = false;
};
