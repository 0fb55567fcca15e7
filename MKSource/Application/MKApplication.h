// The game's application: the framework's application named "Mirkel" that
// makes the game's own game (CMKGame) and input (CMkInput) and never asks
// for low-quality sound.
#pragma once

#include "KovoApplication.h"

class CMkInput;

class CMKApplication : public CKovoApplication
{
public:
    CMKApplication();
    ~CMKApplication() override;

    bool DecideUseLowQualitySound(bool) override { return false; }

    // Fails "(m_Input != 0) && (CKovoApplication::Instance().GetInput()!= 0)"
    // before the input is made.
    CMkInput& GetMKInput();

protected:
    CKovoGame* DoCreateGame() override;
    CKovoInput* DoCreateInput() override;

private:
    // Made by DoCreateInput; the framework's application owns it.
    CMkInput* m_Input = nullptr;
};

// The game's application factory: traces "<*MIRKEL*>Creating
// CMKApplication" and makes a CMKApplication. The program installs it with
// SetKovoCreateApplication before the framework's start-up.
CKovoApplication* CreateApplication();
