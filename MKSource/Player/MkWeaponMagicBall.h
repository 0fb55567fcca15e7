// The witch's magic ball: a projectile with a launch of its own (no type
// number) that homes on a target actor, turning its flight every frame
// straight at the centre of the target's box without any limit on how fast
// it turns. It reads section "MkMagicBall" and bursts without an explosion.
#pragma once

#include "MkWeaponProjectile.h"

#include "KovoObjectReference.h"

class CMkWeaponMagicBall : public CMkWeaponProjectile
{
public:
    explicit CMkWeaponMagicBall(const std::string& a_Name) : CMkWeaponProjectile(a_Name) {}
    ~CMkWeaponMagicBall() override;

    // Makes, prepares and launches one ball from a_Position toward the
    // target and hands it back. Asserts "a_Target.IsNotNull()"; a target
    // whose object is gone gives no ball (null). The first frame flies with
    // InitialSpeed times the offset to the target (not normalised).
    static void CreateInstance(CNaloRCPointer<CKovoSubLevel> a_SubLevel, const Vec3d& a_Position,
                               CNaloRCPointer<CKovoObjectReference> a_Target, CMkWeaponMagicBall*& a_Ball);
    static void Fire(CNaloRCPointer<CKovoSubLevel> a_SubLevel, const Vec3d& a_Position,
                     CNaloRCPointer<CKovoObjectReference> a_Target);

    void SetTarget(CNaloRCPointer<CKovoObjectReference> a_Target) { m_Target = a_Target; }
    const CNaloRCPointer<CKovoObjectReference>& GetTarget() const { return m_Target; }
    // Whether the last frame re-aimed the ball.
    bool IsHoming() const { return m_Homing; }

    void AddFrameNames(std::vector<std::string>& a_Names) override;
    void LoadSettings(const std::string& a_File, const std::string& a_Section, const Vec3d& a_Direction) override;

protected:
    // The base's frame, then the turn toward the target.
    void DoOnFrameCall(int32_t a_Now, int32_t a_Step) override;

private:
    CNaloRCPointer<CKovoObjectReference> m_Target;
    bool m_Homing = false;
};
