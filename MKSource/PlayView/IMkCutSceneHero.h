// What the cut scene asks of the hero that owns it: its heads-up display,
// hidden while the scene runs, and its controls, taken away and given back.
// The hero implements it.
#pragma once

class CMkHUD;

class IMkCutSceneHero
{
public:
    virtual ~IMkCutSceneHero() = default;

    // Null while the hero has no display of the game's.
    virtual CMkHUD* GetCutSceneHUD() = 0;
    virtual void SetCutSceneControls(bool a_Enabled) = 0;
};
