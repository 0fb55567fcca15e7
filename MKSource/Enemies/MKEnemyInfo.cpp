// Reading the enemy kinds' settings records, every key checked.
#include "MKEnemyInfo.h"

#include "KovoApplicationLink.h"
#include "KovoGame.h"

#include "NaloAssert.h"
#include "NaloFormat.h"
#include "NaloSetting.h"

#include "Runtime/PlatformRandom.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace
{
// Single-precision pi, used for the default turning speed of 3 pi radians per second and for the
// view-angle default (pi) and upper limit (2 pi).
constexpr float c_Pi = 3.1415927f;

void Report(int a_Line, const std::string& a_Text)
{
    // The report names this source file and the line number passed in by the caller, so each
    // reported setting points at the check that rejected it.
    CKovoApplicationLink::Get().ReportErrorAt(__FILE__, a_Line, a_Text);
}

// The key's text, or what its setting writes back when it is missing.
std::string ReadText(const std::string& a_KindName, const char* a_Key, const std::string& a_Default,
                     std::string& a_Section, std::string& a_File)
{
    // Both out-parameters are filled before the read so that ReadFloat and ReadEnemyInt can name
    // the section and file in any report they make afterwards.
    a_Section = GetDifficultySection();
    a_File = MakeEnemySettingsFileName(a_KindName);
    CNaloSetting setting(a_Key, a_Section, a_Default.c_str(), a_File);
    return setting.GetValue();
}

std::string FloatText(float a_Value)
{
    // "%f" always writes six decimals: a default of 0.05 becomes "0.050000", both as the fallback
    // text and in the "is used" part of a report.
    return NaloFormat("%f", static_cast<double>(a_Value));
}

// A finite number at the start of the text (blanks before it allowed).
bool ParseFloat(const std::string& a_Text, float& a_Value)
{
    const char* begin = a_Text.c_str();
    char* end = nullptr;
    errno = 0;
    // strtod skips leading blanks and stops at the first character it cannot use, so "2.5 s" reads
    // 2.5 and "abc" leaves end at begin.
    const double value = std::strtod(begin, &end);
    // Infinities, NaN and magnitudes above about 3.4e38 are rejected, so the cast to float below
    // can never overflow to an infinity.
    if (end == begin || !std::isfinite(value) || std::fabs(value) > 3.4e38)
        return false;
    a_Value = static_cast<float>(value);
    return true;
}

void ReportBad(int a_Line, const char* a_What, const std::string& a_Text, const char* a_Key,
               const std::string& a_Section, const std::string& a_File, const std::string& a_Used)
{
    // One message shape serves every rejected key: what was wrong, the raw text, the key, the
    // section, the file and the value returned instead.
    Report(a_Line, NaloFormat("%s [%s] for setting %s, in section %s, in file %s; %s is used", a_What, a_Text.c_str(),
                              a_Key, a_Section.c_str(), a_File.c_str(), a_Used.c_str()));
}

float ReadFloat(const std::string& a_KindName, const char* a_Key, float a_Default, float a_Minimum,
                float a_Maximum, bool a_Clamp)
{
    std::string section;
    std::string file;
    const std::string text = ReadText(a_KindName, a_Key, FloatText(a_Default), section, file);
    float value = 0.0f;
    if (!ParseFloat(text, value))
    {
        ReportBad(__LINE__, "Invalid number", text, a_Key, section, file, FloatText(a_Default));
        return a_Default;
    }
    // A NaN cannot arrive here because ParseFloat rejects it, so failing this test means the value
    // lies below a_Minimum or above a_Maximum.
    if (value >= a_Minimum && value <= a_Maximum)
        return value;
    // With a range of 0..1 and a text of 1.5, the clamped variant returns 1.0 and the plain
    // variant returns the default; a text of -0.2 clamps to 0.0.
    const float used = !a_Clamp ? a_Default : value < a_Minimum ? a_Minimum : a_Maximum;
    ReportBad(__LINE__,
              NaloFormat("Value out of range ( min: %f <= value <= max: %f )", static_cast<double>(a_Minimum),
                         static_cast<double>(a_Maximum))
                  .c_str(),
              text, a_Key, section, file, FloatText(used));
    return used;
}
} // namespace

// ----- File and section

std::string MakeEnemySettingsFileName(const std::string& a_KindName)
{
    return ".\\Settings\\" + a_KindName + ".ini";
}

std::string GetDifficultySectionFor(int a_DifficultyLevel)
{
    // The level is used as an index into this table, so only 0, 1 and 2 may reach the return
    // below.
    static const char* const s_Sections[] = {"Easy", "Normal", "Hard"};
    if (a_DifficultyLevel < 0 || a_DifficultyLevel > 2)
    {
        // Every key asks: one report per bad level is enough.
        static int s_Reported = 1;
        if (a_DifficultyLevel != s_Reported)
            Report(__LINE__, NaloFormat("unknown difficulty level %d, the enemies read Normal", a_DifficultyLevel));
        s_Reported = a_DifficultyLevel;
        // A bad level reads the "Normal" section.
        a_DifficultyLevel = 1;
    }
    return s_Sections[a_DifficultyLevel];
}

std::string GetDifficultySection()
{
    const CKovoGame* game = CKovoGame::Find();
    // The game is checked before it is dereferenced on the next line.
    NALO_ASSERT_TEXT(game != nullptr, "m_Game", std::string());
    return GetDifficultySectionFor(game->GetDifficultyLevel());
}

// ----- Checked reads

float ReadEnemyFloat(const std::string& a_KindName, const char* a_Key, float a_Default, float a_Minimum,
                     float a_Maximum)
{
    return ReadFloat(a_KindName, a_Key, a_Default, a_Minimum, a_Maximum, false);
}

float ReadEnemyFloatClamped(const std::string& a_KindName, const char* a_Key, float a_Default, float a_Minimum,
                            float a_Maximum)
{
    return ReadFloat(a_KindName, a_Key, a_Default, a_Minimum, a_Maximum, true);
}

int ReadEnemyInt(const std::string& a_KindName, const char* a_Key, int a_Default, int a_Minimum, int a_Maximum)
{
    std::string section;
    std::string file;
    const std::string text = ReadText(a_KindName, a_Key, std::to_string(a_Default), section, file);
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    // As atoi: the leading sign and digits count, the rest of the text not.
    const long long value = std::strtoll(begin, &end, 10);
    if (end == begin)
    {
        ReportBad(__LINE__, "Invalid integer number", text, a_Key, section, file, std::to_string(a_Default));
        return a_Default;
    }
    // Integers are never clamped: a value outside the range always gives the default.
    if (errno == ERANGE || value < a_Minimum || value > a_Maximum)
    {
        ReportBad(__LINE__,
                  NaloFormat("Value out of range ( min: %d <= value <= max: %d )", a_Minimum, a_Maximum).c_str(),
                  text, a_Key, section, file, std::to_string(a_Default));
        return a_Default;
    }
    return static_cast<int>(value);
}

int32_t ReadEnemyMilliseconds(const std::string& a_KindName, const char* a_Key, float a_DefaultSeconds)
{
    // A value outside 0..86400 seconds gives the default and is not clamped.
    const float seconds = ReadEnemyFloat(a_KindName, a_Key, a_DefaultSeconds, 0.0f, MK_ENEMY_MAX_SECONDS);
    // Truncated toward zero; a day fits in 32 bits many times over.
    return static_cast<int32_t>(seconds * 1000.0f);
}

// ----- Records

CMkInfo::~CMkInfo() = default;

std::string CMkInfo::GetFileName() const
{
    return MakeEnemySettingsFileName(m_Name);
}

CMkEnemyInfo::CMkEnemyInfo(const std::string& a_Name) : CMkInfo(a_Name)
{
    // Each read in these constructors uses the difficulty section in force when the record is
    // built, so a later change of difficulty does not alter records that already exist.
    m_AttackRange = ReadEnemyFloat(a_Name, "AttackRange", 100.0f, 0.0f, MK_ENEMY_MAX_RANGE);
    // No health at all would make an enemy that cannot die.
    m_Health = ReadEnemyInt(a_Name, "Health", 5, 1, 1000000);
    // A hit motion that stands still would never end the hit.
    m_HitMotionFactor = ReadEnemyFloat(a_Name, "HitMotionFactor", 1.0f, 0.01f, 100.0f);
    m_PlayerScore = ReadEnemyInt(a_Name, "PlayerScore", 0, 0, 1000000);
    // The default of 3 pi radians per second is one and a half turns per second.
    m_RotationPerSec = ReadEnemyFloat(a_Name, "RotationPerSec", 3.0f * c_Pi, 0.0f, 1000.0f);
    m_TimeToRememberVisual = ReadEnemyMilliseconds(a_Name, "TimeToRememberVisual", 2.0f);
}

CMkStandInfo::CMkStandInfo(const std::string& a_Name) : CMkInfo(a_Name)
{
    m_SenseRange = ReadEnemyFloat(a_Name, "SenseRange", 50.0f, 0.0f, MK_ENEMY_MAX_RANGE);
    m_VisualRange = ReadEnemyFloat(a_Name, "VisualRange", 250.0f, 0.0f, MK_ENEMY_MAX_RANGE);
    // The default of pi is a half-circle cone; 2 pi is the full circle.
    m_ViewAngle = ReadEnemyFloat(a_Name, "ViewAngle", c_Pi, 0.0f, 2.0f * c_Pi);
}

CMkMoveInfo::CMkMoveInfo(const std::string& a_Name) : CMkInfo(a_Name)
{
    m_Speed = ReadEnemyFloat(a_Name, "Speed", 50.0f, 0.0f, 10000.0f);
    m_WalkMotionFactor = ReadEnemyFloat(a_Name, "WalkMotionFactor", 1.0f, 0.01f, 100.0f);
}

int CMkShootInfo::DrawShotsPerSalvo(int a_Average, uint32_t a_Random)
{
    // The draw is reduced to 0..9999 before scaling, so with an average of 1000 the largest draw,
    // 9999, gives 1 + 998 = 999.
    const float r = static_cast<float>(a_Random % 10000u);
    return 1 + static_cast<int>(r * static_cast<float>(a_Average - 1) * 0.0001f);
}

CMkShootInfo::CMkShootInfo(const std::string& a_Name) : CMkInfo(a_Name)
{
    const int average = ReadEnemyInt(a_Name, "AverageShotsPerSalvo", 3, 1, 1000);
    // The count is drawn once, when the record is built, so every salvo that uses this record
    // fires the same number of shots.
    m_ShotsPerSalvo = DrawShotsPerSalvo(average, static_cast<uint32_t>(PlatformRand()));
    m_BulletDeviation = ReadEnemyFloat(a_Name, "BulletDeviation", 0.05f, 0.0f, 100.0f);
    // This is a probability, so out-of-range text is clamped rather than replaced: 1.5 becomes
    // 1.0.
    m_ChanceToMoveAfterSalvo = ReadEnemyFloatClamped(a_Name, "ChanceToMoveAfterSalvo", 0.5f, 0.0f, 1.0f);
    // The shot leaves the gun within the shoot motion.
    m_DrawPart = ReadEnemyFloatClamped(a_Name, "DrawMotionPart", 0.5f, 0.0f, 1.0f);
    m_WaitTimeAfterSalvo = ReadEnemyMilliseconds(a_Name, "WaitTimeAfterSalvo", 2.0f);
    m_WaitTimeBetweenShots = ReadEnemyMilliseconds(a_Name, "WaitTimeBetweenShots", 2.0f);
}

CMkTouchInfo::CMkTouchInfo(const std::string& a_Name) : CMkInfo(a_Name)
{
    m_Damage = ReadEnemyFloat(a_Name, "Damage", 1.0f, 0.0f, 1000000.0f);
}

CKovoCursorViewSettings ReadEnemyViewSettings(const std::string& a_KindName, int a_StartHour)
{
    CKovoCursorViewSettings view;
    view.m_ViewDistance = ReadEnemyFloat(a_KindName, "VisualRange", 250.0f, 0.0f, MK_ENEMY_MAX_RANGE);
    view.m_NearDistance = ReadEnemyFloat(a_KindName, "SenseRange", 50.0f, 0.0f, MK_ENEMY_MAX_RANGE);
    view.m_KeepAwayDistance = ReadEnemyFloat(a_KindName, "MinPlayerDistance", 0.0f, 0.0f, MK_ENEMY_MAX_RANGE);
    view.m_ViewAngle = ReadEnemyFloat(a_KindName, "ViewAngle", c_Pi, 0.0f, 2.0f * c_Pi);
    // The hour comes from the caller and is not read from the settings file.
    view.m_ClockHour = static_cast<float>(a_StartHour);
    if (view.m_ViewDistance < view.m_KeepAwayDistance)
    {
        CKovoApplicationLink& application = CKovoApplicationLink::Get();
        application.ReportError(NaloFormat("%s: info.m_VisualRange < info.m_MinPlayerRange (%f < %f)",
                                           a_KindName.c_str(), static_cast<double>(view.m_ViewDistance),
                                           static_cast<double>(view.m_KeepAwayDistance)));
        // With a visual range of 100 and a minimum player distance of 150, the visual range
        // becomes 2 x 150 - 100 = 200. It ends up as far above the minimum as it was below it.
        view.m_ViewDistance = 2.0f * view.m_KeepAwayDistance - view.m_ViewDistance;
        application.ReportError(NaloFormat("%s: info.m_VisualRange set to %f", a_KindName.c_str(),
                                           static_cast<double>(view.m_ViewDistance)));
    }
    return view;
}
