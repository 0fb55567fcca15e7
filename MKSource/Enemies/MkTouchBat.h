// The green bat: a touching walker with a looping sound while it wanders,
// an idle motion of its own ("idle2") and the ghosts' sinking death. Its
// walk motions are not scaled by the kind's walk factor. The motion and
// sound rules are shared with the shooting bats.
#pragma once

#include "MkTouchingEnemy.h"

class CKovoSoundFileName;

class CMkTouchBat : public CMkTouchingEnemy
{
public:
    CMkTouchBat(const std::string& a_Name, MkMovingEnemyEntity* a_Entity, CKovoWayPointSystem* a_WayPointSystem);

    static constexpr int ENEMY_TYPE = 0;
    static constexpr const char* IDLE_MOTION = "idle2";
    // The volume of the looping wander sound (event 0).
    static constexpr float LOOP_VOLUME = 0.4f;

    static bool HasBatMotion(int a_Type);
    // The idle is "idle2"; every other motion plays by the enemy base's
    // rule (not the walker's, so the walk is not scaled).
    static void PlayBatMotion(CMkEnemy& a_Bat, int a_Type, bool a_Loop, float a_Speed);
    // Event 0 loops at LOOP_VOLUME; events 1 to 4 play once (a_Files[0..4]).
    static void PlayBatSound(CMkEnemy& a_Bat, const CKovoSoundFileName (&a_Files)[5], int a_Event);

    void CreateMainState() override;
    // The bats' motions all (the shot too, though it never shoots).
    bool HasMotion(int a_Type) override { return HasBatMotion(a_Type); }
    void PlayMotion(int a_Type, bool a_Loop, float a_Speed) override;
    // The box the figure gives itself.
    void SetupCollisionBox() override {}
    int GetEnemyType() override { return ENEMY_TYPE; }
    bool HasSound(int a_Event) override;
    void PlaySound(int a_Event) override;
};
