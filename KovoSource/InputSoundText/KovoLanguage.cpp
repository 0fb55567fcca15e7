// Language codes, indices and language file names.
#include "KovoLanguage.h"

#include "KovoKeptSetting.h"
#include "KovoResourceFolderName.h"

#include "Engine/VFile.h"

#include "NaloFormat.h"
#include "NaloReportError.h"
#include "NaloSetting.h"

#include <strings.h>

std::string ReadLanguageSetting()
{
    // Every text asks for its file: inside a burst the setting is read again
    // only once GAME.INI changed (a write of it included).
    static CKovoKeptSetting s_Kept;
    const std::string file = GetGameIniFileName();
    if (const std::string* kept = s_Kept.Find(file))
        return *kept;
    std::string value;
    {
        // Gone before the value is kept: a missing key is written when it goes.
        CNaloSetting setting("Language", "General", "DE", file);
        value = setting.GetValue();
    }
    s_Kept.Keep(file, value);
    return value;
}

std::string GetLanguageFileName()
{
    return MakeLanguageFileName(LanguageCodeToIndex(ReadLanguageSetting()));
}

int LanguageCodeToIndex(const std::string& a_Code)
{
    static const struct
    {
        const char* m_Code;
        int m_Index;
    } c_Codes[] = {{"NL", 1}, {"EN", 0}, {"DE", 2}, {"FR", 3}, {"ES", 4}, {"IT", 5}};
    for (const auto& code : c_Codes)
        if (strcasecmp(a_Code.c_str(), code.m_Code) == 0)
            return code.m_Index;
    NaloReportErrorAt(__FILE__, __LINE__,
                      NaloFormat("Unknown language '%s' in setting Language of section General; using the "
                                 "default 'DE' instead. Known languages: NL Dutch, EN English, DE German, "
                                 "FR French, ES Spanish, IT Italian.",
                                 a_Code.c_str()));
    return 2;
}

std::string LanguageIndexToCode(int a_Index)
{
    static const char* const c_FileCodes[KOVO_LANGUAGE_COUNT] = {"EN", "NL", "GE", "FR", "ES", "IT"};
    if (a_Index < 0 || a_Index >= KOVO_LANGUAGE_COUNT)
        return "DE";
    return c_FileCodes[a_Index];
}

std::string MakeLanguageFileName(int a_Index)
{
    return CKovoResourceFolderName::Settings().MakePath("Language" + LanguageIndexToCode(a_Index) + ".ini");
}
