// The hero's starting values and limits, shared by every player: section
// Player of ".\Settings\GAME.INI", read once and kept for the run.
#pragma once

#include <cstdint>
#include <string>

class CMkPlayerLimits
{
public:
    float m_MaxHealth = 10.0f;       // MaxHealth: starting maximum and starting health
    float m_LimitMaxHealth = 20.0f;  // LimitMaxHealth: cap of the maximum health
    int m_InitialLifes = 3;          // InitialLifes
    int m_LimitMaxLifes = 99;        // LimitMaxLifes
    int m_StartScore = 0;            // StartScore: score and total score at the start
    int m_LimitMaxScore = 9999;      // LimitMaxScore: cap of both scores
    int m_InitialPotions = 0;        // InitialPotions
    int m_LimitMaxPotions = 99;      // LimitMaxPotions: upper bound of the potion maximum
    int m_InitialParts = 0;          // InitialParts
    int m_LimitMaxParts = 5;         // LimitMaxParts: mirror parts to find
    int m_LimitMoneyBags = 999999;   // LimitMoneyBags
    int m_ReqPotionShot = 0;         // ReqPotionShot (skill 1)
    int m_ReqPotionPowerShot = 0;    // ReqPotionPowerShot (skill 2)
    int m_ReqPotionSuperShot = 0;    // ReqPotionSuperShot (skill 4)
    int m_ReqPotionSuperJump = 0;    // ReqPotionSuperJump (skill 8)
    int m_ReqPotionPowerMove = 0;    // ReqPotionPowerMove (skill 16)

    // A score or total score as the game holds it: from 0 up to
    // LimitMaxScore.
    int CapScore(int64_t a_Score) const;

    // The section's name, "Player".
    static const std::string& GetSection();
    // Read on the first call, then kept. A value that is no number is
    // reported and gives its default; one outside its range is reported
    // and clamped (a maximum health above its cap comes down to the cap).
    static const CMkPlayerLimits& Get();
    // Reads the file now.
    static CMkPlayerLimits Read();
    // The next Get reads the file again (a new run in the same process).
    static void Forget();
};
