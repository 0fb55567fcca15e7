// The demo player's heads-up display: the game layer draws health, weapons
// and messages; the demo draws none of them, so a frame shows the level
// alone.
#pragma once

#include "IKovoHUD.h"

class CKovoDemoHUD : public IKovoHUD
{
public:
    void Draw(CKovoEngine&) override {}
};
