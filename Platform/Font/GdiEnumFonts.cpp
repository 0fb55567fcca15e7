// EnumFontFamiliesExA over the families fontconfig lists.
#include <cstring>
#include <string>
#include <vector>

#include "FontMatcher.h"
#include "GdiObjects.h"

namespace {

// Holds the ENUMLOGFONTEXA that the callback's LOGFONTA pointer points into, together with the
// metrics passed beside it, so both live in the entries vector until enumeration ends.
struct Entry {
    ENUMLOGFONTEXA m_LogFont{};
    TEXTMETRICA m_Metrics{};
};

// Copies at most a_Size - 1 bytes and always adds the terminating zero. For example, a
// 40-character family copied into lfFaceName keeps 31 characters. a_Size must be at least 1.
void CopyText(BYTE* a_Out, size_t a_Size, const std::string& a_Text)
{
    const size_t n = std::min(a_Text.size(), a_Size - 1);
    std::memcpy(a_Out, a_Text.data(), n);
    a_Out[n] = 0;
}

// Weight and italic come from words in the style name: "Bold Italic" gives FW_BOLD with lfItalic
// 1, "Oblique" also counts as italic, and an empty style gives normal upright. Metrics come from
// realizing the face at height 16 and stay zeroed when no face loads.
Entry MakeEntry(const std::string& a_Family, const std::string& a_Style, BYTE a_CharSet)
{
    Entry e;
    LOGFONTA& lf = e.m_LogFont.elfLogFont;
    const bool bold = a_Style.find("Bold") != std::string::npos;
    const bool italic = a_Style.find("Italic") != std::string::npos || a_Style.find("Oblique") != std::string::npos;
    lf.lfHeight = 16;
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = italic ? 1 : 0;
    lf.lfCharSet = a_CharSet;
    lf.lfOutPrecision = OUT_STROKE_PRECIS;
    lf.lfClipPrecision = CLIP_STROKE_PRECIS;
    lf.lfQuality = DRAFT_QUALITY;
    lf.lfPitchAndFamily = VARIABLE_PITCH;
    CopyText(reinterpret_cast<BYTE*>(lf.lfFaceName), LF_FACESIZE, a_Family);
    // The full name is the family alone when listing families, and the family, a space and the
    // style otherwise.
    CopyText(e.m_LogFont.elfFullName, LF_FULLFACESIZE, a_Style.empty() ? a_Family : a_Family + " " + a_Style);
    CopyText(e.m_LogFont.elfStyle, LF_FACESIZE, a_Style);
    CopyText(e.m_LogFont.elfScript, LF_FACESIZE, "Western");
    if (auto face = FontFace::Realize(lf)) {
        e.m_Metrics = face->Metrics();
    }
    return e;
}

} // namespace

int EnumFontFamiliesExA(HDC a_Dc, LOGFONTA* a_LogFont, FONTENUMPROCA a_Proc, LPARAM a_Param, DWORD /*a_Flags*/)
{
    if (a_LogFont == nullptr || a_Proc == nullptr) {
        return 0;
    }
    // The entries are made under the lock; the callback runs without it, so
    // it may call GDI itself.
    std::vector<Entry> entries;
    {
        std::lock_guard<std::mutex> lock(GdiLock());
        if (GdiFindDc(a_Dc) == nullptr) {
            return 0;
        }
        // The buffer is one byte longer than lfFaceName, so the name is terminated even when the
        // caller filled all 32 bytes.
        char name[LF_FACESIZE + 1] = {};
        std::memcpy(name, a_LogFont->lfFaceName, LF_FACESIZE);
        // DEFAULT_CHARSET is treated as ANSI, so every entry reports ANSI_CHARSET.
        const BYTE charSet = a_LogFont->lfCharSet == DEFAULT_CHARSET ? ANSI_CHARSET : a_LogFont->lfCharSet;
        if (charSet != ANSI_CHARSET) {
            return 1; // only Western faces exist here
        }
        for (const FontFamilyEntry& family : FontMatcher::Instance().Families()) {
            // An empty name lists each family once with no style. A given name lists every style
            // of the families equal to it without regard to case, and lists nothing when none
            // match.
            if (name[0] == 0) {
                entries.push_back(MakeEntry(family.m_Name, "", charSet));
            } else if (FontNameEquals(family.m_Name, name)) {
                for (const std::string& style : family.m_Styles) {
                    entries.push_back(MakeEntry(family.m_Name, style, charSet));
                }
            }
        }
    }
    // Stays 1 when no entry was made; otherwise it becomes the callback's last value.
    int result = 1;
    for (const Entry& e : entries) {
        result = a_Proc(&e.m_LogFont.elfLogFont, &e.m_Metrics, TRUETYPE_FONTTYPE, a_Param);
        if (result == 0) {
            break;
        }
    }
    return result;
}
