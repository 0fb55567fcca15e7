// The hero's visible body: a framework actor showing the hero's actor file.
// The hero places it every frame and plays its motions; damage that reaches
// the body counts as damage to the sub-level's player.
#pragma once

#include "KovoActor.h"

#include <array>

#include <string>

class CMkShadowEffect;

class CCharAnimActor : public CKovoActor
{
public:
    // The bone the hero's shots leave from, and the motions its animation
    // states play.
    static constexpr const char* HAND_BONE = "MKQX_BIP01 R HAND";
    static const std::array<const char*, 12>& GetMotionNames();

    // Made inactive: the hero calls its frame. The blob shadow is made with
    // it, as its child, and lies under it once it is in a sub-level.
    CCharAnimActor(const std::string& a_Name, const std::string& a_ActorFile);
    ~CCharAnimActor() override;

    // Restarts the named motion.
    void PlayMotion(const std::string& a_Name, bool a_Loop, float a_Speed);
    // Stores the transform and applies it to the body at once; nothing while
    // the body is hidden.
    void PlaceAt(const Xform& a_Transform);

    // The actor file's faults for the hero, each reported once per body: a
    // missing hand bone and every missing motion. Answers how many.
    int CheckBody();
    // The blob shadow; null once it died.
    CMkShadowEffect* GetShadow() const;

protected:
    // The body's frame, then its shadow's.
    void DoOnFrameCall(int32_t a_Now, int32_t a_Step) override;
    void DoOnDamage(float a_Amount, CKovoGO* a_By, const Vec3d* a_Position) override;
    void DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New) override;

private:
    CKovoGO* m_Shadow = nullptr;
    bool m_BodyChecked = false;
    int m_BodyFaults = 0;
};
