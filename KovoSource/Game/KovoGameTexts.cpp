// The game states' texts and fonts from the text subsystem and the framework fonts.
#include "KovoGameTexts.h"

#include "KovoFont.h"
#include "KovoGameFont.h"
#include "KovoText.h"

std::string CKovoGameTexts::GetText(int a_TextId)
{
    return ::GetText(a_TextId);
}

CNaloRCPointer<IKovoStateFont> CKovoGameTexts::CreateFontAlways(const std::string& a_Family, int a_Size,
                                                               int a_Weight, bool a_AntiAliased)
{
    const CNaloRCPointer<CKovoFont> font = CKovoFont::CreateAlways(a_Family, a_Size, a_Weight, a_AntiAliased);
    if (font.IsNull())
        return CNaloRCPointer<IKovoStateFont>();
    return CNaloRCPointer<IKovoStateFont>(new CKovoGameFont(font));
}
