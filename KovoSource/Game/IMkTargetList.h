// What the level script's natives ask of the game's one target list
// (CMkTargetList of the game layer implements it and installs itself as the
// instance): freezing and unfreezing every active enemy it holds.
#pragma once

class IMkTargetList
{
public:
    virtual ~IMkTargetList() = default;

    virtual void FreezeEnemies() = 0;
    virtual void UnFreezeEnemies() = 0;

    // Install returns the previous list; null takes it away. Instance is
    // null while none is installed: then there are no enemies to freeze.
    static IMkTargetList* Install(IMkTargetList* a_List);
    static IMkTargetList* Instance();
};
