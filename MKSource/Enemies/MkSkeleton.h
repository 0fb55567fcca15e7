// The skeleton: a shooting walker that never walks to the hero nor roams.
// It rests with its "start" motion played backwards, rises (the motion
// forwards) when it notices the hero, then stands, turns to the hero and
// throws bones in salvos, stepping back once when the hero comes too
// close (MkSkeletonState).
#pragma once

#include "MkShootingEnemy.h"

class CMkSkeleton : public CMkShootingEnemy
{
public:
    static constexpr const char* GUN_BONE = "SKELET BIP01 L FINGER1";
    static constexpr int ENEMY_TYPE = 12;

    CMkSkeleton(const std::string& a_Name, MkMovingEnemyEntity* a_Entity, CKovoWayPointSystem* a_WayPointSystem);

    // The main state is in its default (resting) state.
    bool IsMainStateDefault() const;
    // The target nearer than the settings' "MinPlayerDistance" (never with
    // the default 0).
    bool IsTargetTooClose();
    // The body while it is whole; null once its destruction has begun
    // (a state that ends with it must not reach it then).
    CKovoActor* FindLiveBody();

    void CreateMainState() override;
    bool HasMotion(int a_Type) override;
    void SetupCollisionBox() override;
    int GetEnemyType() override { return ENEMY_TYPE; }
    bool HasSound(int a_Event) override;
    void PlaySound(int a_Event) override;
    const char* GetGunBoneName() override { return GUN_BONE; }
    void Fire(const Vec3d& a_GunPosition, const Vec3d& a_Direction) override;

protected:
    // It stands its ground: bumping into its target does not halt it.
    void DoOnCollide(CKovoGO*) override {}
};
