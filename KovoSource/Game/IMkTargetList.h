// What the level script's natives and the hero ask of the game's one
// target list (CMkTargetList of the game layer implements it and installs
// itself as the instance): freezing and unfreezing every active enemy it
// holds, and the hero's choice of a target.
#pragma once

class CKovoGO;

class IMkTargetList
{
public:
    // What FindTarget found.
    enum TargetKind
    {
        TARGET_NONE = 0,
        TARGET_ACTOR = 1,
        TARGET_BUTTON = 2
    };

    virtual ~IMkTargetList() = default;

    virtual void FreezeEnemies() = 0;
    virtual void UnFreezeEnemies() = 0;

    // The target the hero's actor a_Actor aims at: facing a_Facing
    // (radians), within the view cone a_ViewCone (the hero passes pi) and
    // a_Range. Sets a_TargetActor for TARGET_ACTOR, a_TargetButton for
    // TARGET_BUTTON; both are cleared first. A list that holds no targets
    // answers TARGET_NONE.
    virtual int FindTarget(CKovoGO& /*a_Actor*/, float /*a_Facing*/, float /*a_ViewCone*/, float /*a_Range*/,
                           CKovoGO*& a_TargetActor, CKovoGO*& a_TargetButton)
    {
        a_TargetActor = nullptr;
        a_TargetButton = nullptr;
        return TARGET_NONE;
    }

    // Install returns the previous list; null takes it away. Instance is
    // null while none is installed: then there are no enemies to freeze.
    static IMkTargetList* Install(IMkTargetList* a_List);
    static IMkTargetList* Instance();
};
