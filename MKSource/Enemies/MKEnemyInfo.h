// The settings records of the enemy kinds: each kind reads its tuning from
// ".\Settings\<kind>.ini", one section per difficulty ("Easy", "Normal",
// "Hard"), once, when an enemy is made. Every value is checked as it is
// read: a text that is no number, a value that is not finite or lies
// outside what the game can use is reported (file, section, key, text) and
// gives the key's default, so a bad file never makes an enemy that never
// turns, never forgets or waits for ever.
#pragma once

#include "KovoCursorViewSettings.h"

#include "NaloObject.h"

#include <cstdint>
#include <string>

// ".\Settings\" + kind name + ".ini"; nothing else is added or changed.
std::string MakeEnemySettingsFileName(const std::string& a_KindName);
// "Easy", "Normal" or "Hard" for the game's difficulty level 0, 1 or 2.
// Asserts "m_Game" without a game; a level outside 0..2 is reported and
// reads "Normal".
std::string GetDifficultySection();
std::string GetDifficultySectionFor(int a_DifficultyLevel);

// Checked reads of one key of a kind's file in the current difficulty's
// section, for the records below and for kinds with keys of their own. A
// missing key is written back with its default, as every setting is.
// Outside a_Minimum..a_Maximum (or no finite number): reported, default.
float ReadEnemyFloat(const std::string& a_KindName, const char* a_Key, float a_Default, float a_Minimum,
                     float a_Maximum);
// The same, but a number outside the range is reported and clamped.
float ReadEnemyFloatClamped(const std::string& a_KindName, const char* a_Key, float a_Default, float a_Minimum,
                            float a_Maximum);
// Whole numbers: no digits at all, or outside the range: reported, default.
int ReadEnemyInt(const std::string& a_KindName, const char* a_Key, int a_Default, int a_Minimum, int a_Maximum);
// Seconds (0 up to a day) read as whole milliseconds, truncated toward zero.
int32_t ReadEnemyMilliseconds(const std::string& a_KindName, const char* a_Key, float a_DefaultSeconds);

// Largest distance any range key may give, in world units.
constexpr float MK_ENEMY_MAX_RANGE = 1000000.0f;
// Longest time any seconds key may give: a day.
constexpr float MK_ENEMY_MAX_SECONDS = 86400.0f;

class CMkInfo : public CNaloObject
{
public:
    explicit CMkInfo(const std::string& a_Name) : m_Name(a_Name) {}
    ~CMkInfo() override;

    const std::string& GetName() const { return m_Name; }
    // MakeEnemySettingsFileName of the kind name.
    std::string GetFileName() const;

protected:
    std::string m_Name;
};

// What every enemy holds: memory, turning, health, attack range, hit motion
// and score.
class CMkEnemyInfo : public CMkInfo
{
public:
    explicit CMkEnemyInfo(const std::string& a_Name);

    int GetTimeToRememberVisual() const { return m_TimeToRememberVisual; }
    float GetRotationPerSec() const { return m_RotationPerSec; }
    int GetHealth() const { return m_Health; }
    float GetAttackRange() const { return m_AttackRange; }
    float GetHitMotionFactor() const { return m_HitMotionFactor; }
    int GetPlayerScore() const { return m_PlayerScore; }
    // The enemy lowers the range to its visual range when it enters a sub-level.
    void SetAttackRange(float a_Range) { m_AttackRange = a_Range; }

private:
    int32_t m_TimeToRememberVisual;
    float m_RotationPerSec;
    int32_t m_Health;
    float m_AttackRange;
    float m_HitMotionFactor;
    int32_t m_PlayerScore;
};

// A standing enemy's sense and view ranges; the view angle is the full
// opening of the cone (radians).
class CMkStandInfo : public CMkInfo
{
public:
    explicit CMkStandInfo(const std::string& a_Name);

    float GetSenseRange() const { return m_SenseRange; }
    float GetVisualRange() const { return m_VisualRange; }
    float GetViewAngle() const { return m_ViewAngle; }

private:
    float m_SenseRange;
    float m_VisualRange;
    float m_ViewAngle;
};

// A walker's speed on the way-point graph and the speed factor of its walk motions.
class CMkMoveInfo : public CMkInfo
{
public:
    explicit CMkMoveInfo(const std::string& a_Name);

    float GetSpeed() const { return m_Speed; }
    float GetWalkMotionFactor() const { return m_WalkMotionFactor; }

private:
    float m_Speed;
    float m_WalkMotionFactor;
};

// A shooter's salvo: where in the shoot motion the shot leaves, its
// scatter, the shots of one salvo and the waits.
class CMkShootInfo : public CMkInfo
{
public:
    explicit CMkShootInfo(const std::string& a_Name);

    float GetDrawPart() const { return m_DrawPart; }
    float GetBulletDeviation() const { return m_BulletDeviation; }
    int GetShotsPerSalvo() const { return m_ShotsPerSalvo; }
    int GetWaitTimeBetweenShots() const { return m_WaitTimeBetweenShots; }
    float GetChanceToMoveAfterSalvo() const { return m_ChanceToMoveAfterSalvo; }
    int GetWaitTimeAfterSalvo() const { return m_WaitTimeAfterSalvo; }

    // The shots of one salvo from AverageShotsPerSalvo n and a draw r (the
    // game's random number): 1 + r mod 10000 x (n - 1) / 10000, truncated,
    // so n = 3 gives 1 or 2 and n = 1 always 1. The kinds are tuned to this
    // draw, which never reaches n: it stays as the settings expect it.
    static int DrawShotsPerSalvo(int a_Average, uint32_t a_Random);

private:
    float m_DrawPart;
    float m_BulletDeviation;
    int32_t m_ShotsPerSalvo;
    int32_t m_WaitTimeBetweenShots;
    float m_ChanceToMoveAfterSalvo;
    int32_t m_WaitTimeAfterSalvo;
};

// A toucher's damage per touch.
class CMkTouchInfo : public CMkInfo
{
public:
    explicit CMkTouchInfo(const std::string& a_Name);

    float GetDamage() const { return m_Damage; }

private:
    float m_Damage;
};

// The view record a walker hands its cursor actor: the start hour (given,
// not read), SenseRange, VisualRange, ViewAngle and MinPlayerDistance. A
// VisualRange below MinPlayerDistance is reported and becomes
// 2 x MinPlayerDistance - VisualRange (reported too).
CKovoCursorViewSettings ReadEnemyViewSettings(const std::string& a_KindName, int a_StartHour);
