// The program's hook that reports a run in the debug log, for tests and for
// a look: the time to the first frame of play, the level's game objects by
// class and its way points; every 25 frames where the player is, and each
// motion its body starts; pictures of
// chosen frames (KovoDemoShots.h); and at the game's end the frames played,
// where the player ends with its health, key items and items taken, the
// sub-level's missions and its game objects by class, and the hero's lives,
// kills, items, money bags and the total score the game booked. Each later sub-level's game objects are listed
// at its first frame, and each sub-level's kills and items when it ends. The
// hero's target, kills, scores, lives and potions and the height of its
// body's shadow are traced as they change.
#pragma once

#include "IKovoProgramHook.h"

#include "Engine/Vec3d.h"

#include <cstdint>
#include <map>
#include <string>

class CKovoSubLevel;
class CMKPlayer;

class CKovoRunReportHook : public IKovoProgramHook
{
public:
    // a_StartTime: the system time the program started at.
    explicit CKovoRunReportHook(uint32_t a_StartTime);
    ~CKovoRunReportHook() override;

    const char* GetHookName() const override { return "run report and pictures"; }
    void OnCreateGame() override;
    void OnPlayFrameBegin(int a_FramesDone) override;
    void OnPlayFrameEnd(int a_FramesDone) override;
    void OnSubLevelLoad(const std::string& a_Name, int a_Loads) override;
    void OnGameEnd() override;

    void SetStartTime(uint32_t a_Time) { m_StartTime = a_Time; }

private:
    // Traces the sub-level that plays when it changes.
    void TraceSubLevelChange(int a_FramesDone);
    // Traces the hero's score, total score, lives and potions when one
    // changes.
    void TraceScore(const CMKPlayer& a_Hero, int a_Frame);
    // Traces the height of the hero's body's shadow when it changes.
    void TraceShadow(const CMKPlayer& a_Hero, int a_Frame);
    // Counts the items of the sub-level that were taken since the last look.
    void CountItemsTaken(const CKovoSubLevel& a_SubLevel);
    // Counts the hero's shots that joined the sub-level since the last look,
    // and those that burst on a destroyable actor.
    void CountHeroShots(const CKovoSubLevel& a_SubLevel);
    // The line of the sub-level that played, once, when it ends.
    void TraceSubLevelEnd();

    uint32_t m_StartTime;
    bool m_Seen = false;
    Vec3d m_Position{0.0f, 0.0f, 0.0f};
    int m_MovedFrames = 0;
    float m_Health = 0.0f;
    float m_MaxHealth = 0.0f;
    int m_KeyItems = 0;
    int m_Score = 0;
    // The total score the game booked, -1 before the hero was seen.
    int m_TotalScore = -1;
    int m_Potions = -1;
    int m_Kills = 0;
    int m_ShotsFired = 0;
    int m_ShotsHit = 0;
    int m_ItemsTaken = 0;
    int m_Missions = 0;
    int m_MissionsDone = 0;
    // Each item's state at the last look, by object name.
    std::map<std::string, int> m_ItemStates;
    // The hero's shots of the sub-level seen so far, by object name, and
    // whether their hit was counted.
    std::map<std::string, bool> m_HeroShots;
    std::string m_BodyMotion;
    // The name of the hero's target ("" for none).
    std::string m_Target;
    bool m_ShadowSeen = false;
    float m_ShadowHeight = 0.0f;
    std::string m_SubLevelName;
    int m_Lives = 0;
    int m_RunKills = 0;
    int m_RunMoneyBags = 0;
    int m_SubLevelMoneyBags = 0;
    int m_MoneyBags = 0;
    // The sub-level that plays: its first frame, its kills and items taken,
    // whether its end was traced.
    int m_SubLevelFirstFrame = 0;
    int m_SubLevelKills = 0;
    // The missions of the sub-level now played (none until one is seen).
    int m_SubLevelMissions = 0;
    int m_SubLevelMissionsDone = 0;
    int m_SubLevelItems = 0;
    bool m_SubLevelFresh = false;
    bool m_SubLevelEnded = true;
};
