// The green ghost: a touching walker in a see-through skin tinted in its
// colour, which dies by sinking to the floor while it fades out. The skin
// and the box are shared with the shooting ghosts.
#pragma once

#include "MkTouchingEnemy.h"

class CMkTouchGhost : public CMkTouchingEnemy
{
public:
    CMkTouchGhost(const std::string& a_Name, MkMovingEnemyEntity* a_Entity, CKovoWayPointSystem* a_WayPointSystem);

    static constexpr int ENEMY_TYPE = 3;
    // The skin every ghost wears, one bitmap object for all of them.
    static constexpr const char* SKIN_BITMAP = "transghost.bmp";
    static constexpr const char* SKIN_ALPHA = "transghost_a.bmp";

    // The shared see-through skin on the body's material 0, tinted by the
    // colour (0..255 each); false, reported, when the skin cannot be had
    // (the figure keeps its own colours then).
    static bool PutOnSkin(CMkEnemy& a_Ghost, float a_Red, float a_Green, float a_Blue);
    // A box 40 units wide and deep (scaled), as high as the figure measures.
    static void SetupGhostBox(CMkEnemy& a_Ghost);

    void InitSettings(CNaloRCPointer<CKovoSubLevel> a_New) override;
    void CreateMainState() override;
    bool HasMotion(int a_Type) override;
    void SetupCollisionBox() override { SetupGhostBox(*this); }
    int GetEnemyType() override { return ENEMY_TYPE; }
    bool HasSound(int a_Event) override;
    void PlaySound(int a_Event) override;
};
