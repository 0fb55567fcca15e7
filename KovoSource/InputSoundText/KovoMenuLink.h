// What the menus ask of the application and the game around them: the
// input's Menu question, the game's title font, one frame of the menu state,
// and playing a menu sound. The defaults answer through the game states'
// game link and the engine wrapper's sound system; the game installs its own.
#pragma once

#include "IKovoStateFont.h"

#include "NaloRCPointer.h"

class CKovoSoundFileName;

class CKovoMenuLink
{
public:
    virtual ~CKovoMenuLink() = default;

    // The application input's Menu action, counting a_ExtraKey as one of its
    // keys (CKovoInput::IsMenuPressed); false here, where no input is known
    // (the game's link answers it).
    virtual bool IsMenuPressed(int a_ExtraKey);
    // The game's menu title font; the game's menu font by default.
    virtual CNaloRCPointer<IKovoStateFont> GetMenuTitleFont();
    // One frame of the game's menu state (GS_MENU); nothing without a game.
    virtual void RunMenuFrame();
    // Plays the file once on the engine wrapper's sound system.
    virtual void PlayMenuSoundFile(const CKovoSoundFileName& a_File);

    // The installed link, or the default above. Install returns the
    // previous one; null puts the default back.
    static CKovoMenuLink* Install(CKovoMenuLink* a_Link);
    static CKovoMenuLink& Get();
};
