/*
 * Answers the game states' requests for numbered texts and fonts from the framework; a created
 * CKovoFont is wrapped in a CKovoDemoStateFont, and a font that fails to be made becomes a null
 * pointer.
 */
#include "KovoDemoTexts.h"

#include "KovoDemoStateFont.h"
#include "KovoText.h"

std::string CKovoDemoTexts::GetText(int a_TextId)
{
    // The leading :: calls the global GetText, not this member.
    return ::GetText(a_TextId);
}

CNaloRCPointer<IKovoStateFont> CKovoDemoTexts::CreateFontAlways(const std::string& a_Family, int a_Size, int a_Weight,
                                                                bool a_AntiAliased)
{
    const CNaloRCPointer<CKovoFont> font = CKovoFont::CreateAlways(a_Family, a_Size, a_Weight, a_AntiAliased);
    if (font.IsNull())
        return CNaloRCPointer<IKovoStateFont>();
    return CNaloRCPointer<IKovoStateFont>(new CKovoDemoStateFont(font));
}
