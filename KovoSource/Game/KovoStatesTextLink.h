// What the game states ask of the texts and fonts: the text of a text id in
// the current language (GetText) and a new font of a family
// (CKovoFont::CreateAlways). The text subsystem installs itself at start;
// until then texts are empty and no font is made.
#pragma once

#include "IKovoStateFont.h"

#include "NaloRCPointer.h"

#include <string>

class CKovoStatesTextLink
{
public:
    virtual ~CKovoStatesTextLink() = default;

    virtual std::string GetText(int /*a_TextId*/) { return std::string(); }
    // Size in pixels; null when no font can be made.
    virtual CNaloRCPointer<IKovoStateFont> CreateFontAlways(const std::string& /*a_Family*/, int /*a_Size*/,
                                                           int /*a_Weight*/, bool /*a_AntiAliased*/)
    {
        return CNaloRCPointer<IKovoStateFont>();
    }

    // The installed texts, or the default above. Install returns the
    // previous one; null puts the default back.
    static CKovoStatesTextLink* Install(CKovoStatesTextLink* a_Texts);
    static CKovoStatesTextLink& Get();
};
