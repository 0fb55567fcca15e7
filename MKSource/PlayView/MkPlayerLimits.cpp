// The hero's limits from the game's settings file.
#include "MkPlayerLimits.h"

#include "MkRangedSettings.h"

#include "NaloFormat.h"
#include "NaloReportError.h"
#include "NaloSetting.h"

#include <algorithm>
#include <memory>

namespace
{
// Filled on the first Get and reset by Forget; every reference Get hands out points into it.
std::unique_ptr<CMkPlayerLimits> g_Limits;

// Large enough for any game, small enough that adding two never overflows.
constexpr int c_Big = 1000000000;
// Upper bound of both health settings.
constexpr float c_BigHealth = 100000.0f;
} // namespace

int CMkPlayerLimits::CapScore(int64_t a_Score) const
{
    // Takes 64 bits so that a caller's sum of two ints cannot overflow before the clamp; e.g.
    // 12000 under the default cap 9999 gives 9999, and -5 gives 0.
    return static_cast<int>(std::clamp<int64_t>(a_Score, 0, m_LimitMaxScore));
}

const std::string& CMkPlayerLimits::GetSection()
{
    // A function-local static is built on first use, so callers during static initialisation still
    // find it.
    static const std::string s_Section = "Player";
    return s_Section;
}

CMkPlayerLimits CMkPlayerLimits::Read()
{
    const std::string file = GetGameIniFileName();
    const std::string& section = GetSection();
    CMkPlayerLimits limits;
    // Every key is read with its default and a range from 0 to a large bound. The only check
    // between keys, MaxHealth against LimitMaxHealth, comes below once both have been read.
    limits.m_MaxHealth = ReadMkFloatSetting("MaxHealth", section, 10.0f, 0.0f, c_BigHealth, file);
    limits.m_LimitMaxHealth = ReadMkFloatSetting("LimitMaxHealth", section, 20.0f, 0.0f, c_BigHealth, file);
    limits.m_InitialLifes = ReadMkIntSetting("InitialLifes", section, 3, 0, c_Big, file);
    limits.m_LimitMaxLifes = ReadMkIntSetting("LimitMaxLifes", section, 99, 0, c_Big, file);
    limits.m_StartScore = ReadMkIntSetting("StartScore", section, 0, 0, c_Big, file);
    limits.m_LimitMaxScore = ReadMkIntSetting("LimitMaxScore", section, 9999, 0, c_Big, file);
    limits.m_InitialPotions = ReadMkIntSetting("InitialPotions", section, 0, 0, c_Big, file);
    limits.m_LimitMaxPotions = ReadMkIntSetting("LimitMaxPotions", section, 99, 0, c_Big, file);
    limits.m_InitialParts = ReadMkIntSetting("InitialParts", section, 0, 0, c_Big, file);
    limits.m_LimitMaxParts = ReadMkIntSetting("LimitMaxParts", section, 5, 0, c_Big, file);
    limits.m_LimitMoneyBags = ReadMkIntSetting("LimitMoneyBags", section, 999999, 0, c_Big, file);
    limits.m_ReqPotionShot = ReadMkIntSetting("ReqPotionShot", section, 0, 0, c_Big, file);
    limits.m_ReqPotionPowerShot = ReadMkIntSetting("ReqPotionPowerShot", section, 0, 0, c_Big, file);
    limits.m_ReqPotionSuperShot = ReadMkIntSetting("ReqPotionSuperShot", section, 0, 0, c_Big, file);
    limits.m_ReqPotionSuperJump = ReadMkIntSetting("ReqPotionSuperJump", section, 0, 0, c_Big, file);
    limits.m_ReqPotionPowerMove = ReadMkIntSetting("ReqPotionPowerMove", section, 0, 0, c_Big, file);
    // A starting maximum above its own cap would let the hero start with
    // more health than any item can give back.
    if (limits.m_MaxHealth > limits.m_LimitMaxHealth)
    {
        NaloReportErrorAt(__FILE__, __LINE__,
                          NaloFormat("MaxHealth %f is above LimitMaxHealth %f in section %s of %s: lowered to it",
                                     static_cast<double>(limits.m_MaxHealth),
                                     static_cast<double>(limits.m_LimitMaxHealth), section.c_str(), file.c_str()));
        // E.g. MaxHealth 30 with LimitMaxHealth 20 is reported and becomes 20.
        limits.m_MaxHealth = limits.m_LimitMaxHealth;
    }
    return limits;
}

const CMkPlayerLimits& CMkPlayerLimits::Get()
{
    // The file is read only while nothing is held, so later edits to it take effect only after
    // Forget.
    if (g_Limits == nullptr)
        g_Limits = std::make_unique<CMkPlayerLimits>(Read());
    return *g_Limits;
}

void CMkPlayerLimits::Forget()
{
    // References from earlier Get calls point into the freed object after this, so none may be
    // held across it.
    g_Limits.reset();
}
