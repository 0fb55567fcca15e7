// The smallest application the framework allows: the framework's own
// application with the smallest game and input front, made through the same
// factories the game layer's application fills.
#pragma once

#include "KovoApplication.h"
#include "KovoDemoInput.h"

#include <string>
#include <vector>

class CKovoDemoGame;

class CKovoDemoApplication : public CKovoApplication
{
public:
    explicit CKovoDemoApplication(const std::string& a_Name);

    // The key script the next application's input plays.
    static void SetKeyScript(std::vector<KovoScriptedKey> a_Keys);
    // The next application's game factory throws this text (a test of the
    // start-up's failure report); empty: it does not.
    static void SetGameFactoryFailure(const std::string& a_Text);

    bool DecideUseLowQualitySound(bool) override { return false; }

    // GS_GAME frames run so far.
    int GetGameFrames() const;

protected:
    CKovoGame* DoCreateGame() override;
    CKovoInput* DoCreateInput() override;

private:
    CKovoDemoGame* m_DemoGame = nullptr;
};

// The factory the program installs (CreateApplication).
CKovoApplication* CreateKovoDemoApplication();
