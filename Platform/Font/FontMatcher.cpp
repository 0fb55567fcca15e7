// fontconfig matching. The game asks for Windows faces; fonts-liberation
// serves "Times New Roman" and "Arial" with metric-compatible faces, and a
// small table steers the others to a face of the right kind (serif or sans).
#include "FontMatcher.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// Pairs a Windows face name with the fontconfig generic family to use when that name is not
// installed.
struct WindowsFace {
    const char* m_Name;
    const char* m_Generic;
};

// The Windows faces the game names, with the kind of face to fall back on.
const WindowsFace kWindowsFaces[] = {
    {"Times New Roman", "serif"},      {"Arial", "sans-serif"},
    {"Comic Sans MS", "sans-serif"},   {"MS Sans Serif", "sans-serif"},
    {"Bookman Old Style", "serif"},    {"Attic", "serif"},
};

// Lowers each byte with std::tolower; used for cache keys and sort order.
std::string Lower(const std::string& a_Text)
{
    std::string out = a_Text;
    for (char& c : out) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

// Returns the generic family of a listed Windows face, compared without case, or null for any
// other name.
const char* GenericFor(const std::string& a_Name)
{
    for (const WindowsFace& face : kWindowsFaces) {
        if (FontNameEquals(a_Name, face.m_Name)) {
            return face.m_Generic;
        }
    }
    return nullptr;
}

} // namespace

// Equal length and equal byte by byte after tolower. There is no Unicode case folding, so only
// single-byte letters compare without case.
bool FontNameEquals(const std::string& a_A, const std::string& a_B)
{
    return a_A.size() == a_B.size() &&
           std::equal(a_A.begin(), a_A.end(), a_B.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

FontMatcher& FontMatcher::Instance()
{
    // Never destroyed: fontconfig stays loaded for the process.
    static FontMatcher* instance = new FontMatcher();
    return *instance;
}

// If FcInit fails the configuration is left unset, and Match and Families then report no fonts.
FontMatcher::FontMatcher()
{
    // The current configuration, so fontconfig loads its files only once.
    if (FcInit()) {
        m_Config = FcConfigGetCurrent();
    }
}

// Results are cached by lowercased name, normalised weight and slant. A failed match is cached
// too, so fontconfig is asked at most once per key.
FontMatch FontMatcher::Match(const std::string& a_Name, int a_Weight, bool a_Italic)
{
    // A weight of 0 or less means the default 400; other weights are clamped to 1..1000.
    const int weight = a_Weight <= 0 ? 400 : std::clamp(a_Weight, 1, 1000);
    const std::string key = Lower(a_Name) + '\n' + std::to_string(weight) + (a_Italic ? "i" : "r");
    for (const CacheEntry& entry : m_Cache) {
        if (entry.m_Key == key) {
            return entry.m_Match;
        }
    }
    FontMatch result;
    FcConfig* config = static_cast<FcConfig*>(m_Config);
    FcPattern* pattern = FcPatternCreate();
    if (config != nullptr && pattern != nullptr) {
        // The requested name is added first so fontconfig prefers it. The generic family after it
        // only decides the fallback when that name is not installed.
        if (!a_Name.empty()) {
            FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(a_Name.c_str()));
        }
        if (const char* generic = GenericFor(a_Name)) {
            FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(generic));
        }
        // LOGFONT weights are on the OpenType scale and fontconfig uses its own, hence the
        // conversion.
        FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
        FcPatternAddInteger(pattern, FC_SLANT, a_Italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        // fontconfig needs configuration substitution and then default substitution before
        // FcFontMatch, so that values matching compares are filled in.
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult status = FcResultNoMatch;
        FcPattern* match = FcFontMatch(config, pattern, &status);
        if (match != nullptr) {
            FcChar8* file = nullptr;
            FcChar8* family = nullptr;
            int index = 0;
            // Strings fetched from the match belong to it, so they are copied into std::string
            // before FcPatternDestroy below.
            if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file != nullptr) {
                result.m_File = reinterpret_cast<const char*>(file);
                result.m_Found = true;
            }
            if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) {
                result.m_Index = index;
            }
            if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch && family != nullptr) {
                result.m_Family = reinterpret_cast<const char*>(family);
            }
            FcPatternDestroy(match);
        }
    }
    if (pattern != nullptr) {
        FcPatternDestroy(pattern);
    }
    m_Cache.push_back({key, result});
    return result;
}

const std::vector<FontFamilyEntry>& FontMatcher::Families()
{
    // The list is built once. The flag is set first, so a missing configuration also leaves a
    // permanent empty list.
    if (m_FamiliesListed) {
        return m_Families;
    }
    m_FamiliesListed = true;
    FcConfig* config = static_cast<FcConfig*>(m_Config);
    if (config == nullptr) {
        return m_Families;
    }
    // Merges entries by case-insensitive family name. Each style is kept once by exact text, and
    // an empty style adds nothing.
    auto add = [this](const std::string& a_Name, const std::string& a_Style) {
        for (FontFamilyEntry& entry : m_Families) {
            if (FontNameEquals(entry.m_Name, a_Name)) {
                if (!a_Style.empty() &&
                    std::find(entry.m_Styles.begin(), entry.m_Styles.end(), a_Style) == entry.m_Styles.end()) {
                    entry.m_Styles.push_back(a_Style);
                }
                return;
            }
        }
        FontFamilyEntry entry;
        entry.m_Name = a_Name;
        if (!a_Style.empty()) {
            entry.m_Styles.push_back(a_Style);
        }
        m_Families.push_back(entry);
    };
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, nullptr);
    FcFontSet* set = FcFontList(config, pattern, objects);
    if (set != nullptr) {
        for (int i = 0; i < set->nfont; ++i) {
            FcChar8* style = nullptr;
            std::string styleText;
            if (FcPatternGetString(set->fonts[i], FC_STYLE, 0, &style) == FcResultMatch && style != nullptr) {
                styleText = reinterpret_cast<const char*>(style);
            }
            FcChar8* family = nullptr;
            // A font may carry several family names, and each one is listed with that font's first
            // style.
            for (int n = 0; FcPatternGetString(set->fonts[i], FC_FAMILY, n, &family) == FcResultMatch; ++n) {
                if (family != nullptr && family[0] != 0) {
                    add(reinterpret_cast<const char*>(family), styleText);
                }
            }
        }
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    // The Windows names exist as long as some installed face serves them.
    if (!m_Families.empty()) {
        for (const WindowsFace& face : kWindowsFaces) {
            // This goes through Match and its cache. A Windows name is listed when fontconfig
            // returns any file for it, which may be a generic substitute.
            if (Match(face.m_Name, 400, false).m_Found) {
                add(face.m_Name, "Regular");
            }
        }
    }
    // Face names longer than GDI's 31 characters cannot be asked for.
    m_Families.erase(std::remove_if(m_Families.begin(), m_Families.end(),
                                    [](const FontFamilyEntry& e) { return e.m_Name.size() > 31; }),
                     m_Families.end());
    // Sorted by lowercased name, so the order does not depend on case.
    std::sort(m_Families.begin(), m_Families.end(), [](const FontFamilyEntry& a, const FontFamilyEntry& b) {
        return Lower(a.m_Name) < Lower(b.m_Name);
    });
    return m_Families;
}

// fontconfig leaks a little while it parses its configuration (FcInit alone
// shows it); the leak checker of sanitized builds is told so here, once for
// every program that uses fonts.
extern "C" const char* __lsan_default_suppressions()
{
    // LeakSanitizer reads this hook at start-up; a "leak:" line hides leaks whose stack has a
    // frame from the named library.
    return "leak:libfontconfig.so\n";
}
