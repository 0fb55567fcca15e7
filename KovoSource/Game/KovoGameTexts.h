// The texts and fonts of the game states when nothing else provides them
// (CKovoStatesTextLink): the game texts by number in the current language,
// and framework fonts.
#pragma once

#include "KovoStatesTextLink.h"

class CKovoGameTexts : public CKovoStatesTextLink
{
public:
    std::string GetText(int a_TextId) override;
    // Null when the engine gives no font.
    CNaloRCPointer<IKovoStateFont> CreateFontAlways(const std::string& a_Family, int a_Size, int a_Weight,
                                                   bool a_AntiAliased) override;
};
