// The dungeon boss's machine: a top with two guns and a lid, a bottom and
// a pipe, standing where the boss's level record stands. The boss hides in
// it; the top fires magma balls from its guns and turns with the boss (the
// pipe turns along). The three actors join the machine's sub-level and stay
// there; the top is kept out of the hero's aim (the target list ignores it).
#pragma once

#include "KovoGameObject.h"

#include "Engine/Vec3d.h"

#include <string>

class CKovoActor;
struct StandingEnemyEntity;

class CMkMachine : public CKovoGO
{
public:
    // The magma ball.
    static constexpr int PROJECTILE_TYPE = 5;

    // a_EnemyName names the settings file ("DungeonMax"); the record gives
    // place, heading, scale and whether the machine starts active.
    CMkMachine(const std::string& a_EnemyName, const StandingEnemyEntity& a_Entity);
    ~CMkMachine() override;

    const std::string& GetEnemyName() const { return m_EnemyName; }
    float GetScale() const { return m_Scale; }
    CKovoActor* GetTop() const;
    CKovoActor* GetBottom() const;
    CKovoActor* GetPipe() const;

    // The accumulated yaw of the top; 0 without one.
    float GetTopAngle() const;
    // Turns the top and the pipe (not the bottom) by a_Angle.
    void RotateTop(float a_Angle);

    Vec3d GetTopCenter() const;
    // Gun 1 is bone "BONE07", gun 2 "BONE13"; a top without the bone is
    // reported and the shot leaves from the world's origin.
    Vec3d GetGunPosition(int a_Index);
    void FireProjectile(const Vec3d& a_Position, const Vec3d& a_Direction);

    Vec3d GetPosition() override;
    bool SetPosition(const Vec3d& a_Position) override;

protected:
    void DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New) override;

private:
    // Children, so a member never outlives its actor.
    CKovoGO* m_Top = nullptr;
    CKovoGO* m_Bottom = nullptr;
    CKovoGO* m_Pipe = nullptr;
    std::string m_EnemyName;
    float m_Scale = 1.0f;
};
