// What the game states ask of the texts and fonts, over the framework's
// texts by number (in the language of GAME.INI) and its fonts.
#pragma once

#include "KovoStatesTextLink.h"

class CKovoDemoTexts : public CKovoStatesTextLink
{
public:
    std::string GetText(int a_TextId) override;
    CNaloRCPointer<IKovoStateFont> CreateFontAlways(const std::string& a_Family, int a_Size, int a_Weight,
                                                   bool a_AntiAliased) override;
};
