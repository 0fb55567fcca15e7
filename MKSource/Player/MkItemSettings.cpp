/*
 * Reads the pick-up values once into a single shared record: Get builds it lazily from the
 * framework item's settings file, and Reload replaces it. Read first reports a missing or faulty
 * file and each missing score key. It then reads the respawn flags, the per-size scores and the
 * medikit health, each falling back to its member's default.
 */
#include "MkItemSettings.h"

#include "MkRangedSettings.h"

#include "KovoItemSettings.h"

#include "NaloIniFileSystem.h"
#include "NaloReportError.h"
#include "NaloSetting.h"

#include <climits>
#include <memory>

namespace
{
std::unique_ptr<CMkItemSettings> g_Settings;

// Scores take the whole int range, so a negative score is kept as written.
int Value(const std::string& a_File, const char* a_Section, const char* a_Key, int a_Default)
{
    return ReadMkIntSetting(a_Key, a_Section, a_Default, INT_MIN, INT_MAX, a_File);
}

// Any nonzero HasRespawn turns respawn on; a missing key reads 0, which is off.
bool Respawn(const std::string& a_File, const char* a_Section)
{
    return Value(a_File, a_Section, "HasRespawn", 0) != 0;
}

// A lost file, or a score key it lacks, makes the items score nothing
// without a word: each is reported (the keys before their defaults are
// written back).
void ReportMissingScores(const std::string& a_File)
{
    const std::string path = NaloIniFullPath(a_File);
    // An empty file is not stopped here: it falls through, so each of the nine score keys is
    // reported.
    if (const std::string fault = NaloIniFileFault(a_File); !fault.empty() && fault != "is empty")
    {
        NaloReportErrorAt(__FILE__, __LINE__,
                          "Settings file " + path + " " + fault +
                              ": no pick-up item scores, medikits heal 10, 25 and 50 and none comes back");
        return;
    }
    const struct
    {
        const char* m_Section;
        const char* m_Key;
        const char* m_Item;
    } scores[] = {
        {"Coin", "SScore", "a small coin"},      {"Coin", "MScore", "a medium coin"},
        {"Coin", "LScore", "a large coin"},      {"MediKit", "SScore", "a small medikit"},
        {"MediKit", "MScore", "a medium medikit"}, {"MediKit", "LScore", "a large medikit"},
        {"Life", "Score", "an extra life"},      {"Mirror", "Score", "a mirror part"},
        {"Potion", "Score", "a potion"},
    };
    for (const auto& score : scores)
        if (!CNaloSetting(score.m_Key, score.m_Section, a_File, nullptr).HasValue())
            NaloReportErrorAt(__FILE__, __LINE__,
                              "Settings file " + path + " has no key " + score.m_Key + " in section [" +
                                  score.m_Section + "]: " + score.m_Item + " scores 0");
}
} // namespace

CMkItemSettings CMkItemSettings::Read(const std::string& a_FileName)
{
    // This must come before the reads below, which fill in the keys it checks.
    ReportMissingScores(a_FileName);
    CMkItemSettings s;
    const char* const sizes[] = {"SScore", "MScore", "LScore"};
    const char* const health[] = {"Small", "Medium", "Large"};
    s.m_CoinRespawn = Respawn(a_FileName, "Coin");
    s.m_HartRespawn = Respawn(a_FileName, "HartContainer");
    s.m_MedikitRespawn = Respawn(a_FileName, "MediKit");
    // One pass per size: i = 1 reads MScore of Coin and MediKit and Medium of Medikit.
    for (int i = 0; i < 3; ++i)
    {
        s.m_CoinScore[i] = Value(a_FileName, "Coin", sizes[i], 0);
        s.m_MedikitScore[i] = Value(a_FileName, "MediKit", sizes[i], 0);
        // A medikit heals: a negative amount would be forced through as damage.
        s.m_MedikitHealth[i] = ReadMkIntSetting(health[i], "Medikit", s.m_MedikitHealth[i], 0, INT_MAX, a_FileName);
    }
    s.m_LifeRespawn = Respawn(a_FileName, "Life");
    s.m_LifeScore = Value(a_FileName, "Life", "Score", 0);
    s.m_MirrorRespawn = Respawn(a_FileName, "Mirror");
    s.m_MirrorScore = Value(a_FileName, "Mirror", "Score", 0);
    s.m_PotionRespawn = Respawn(a_FileName, "Potion");
    s.m_PotionScore = Value(a_FileName, "Potion", "Score", 0);
    return s;
}

const CMkItemSettings& CMkItemSettings::Get()
{
    // The first call reads the file; later calls return the same record until Reload.
    if (!g_Settings)
        Reload();
    return *g_Settings;
}

void CMkItemSettings::Reload()
{
    g_Settings = std::make_unique<CMkItemSettings>(Read(CKovoItemSettings::c_FileName));
}
