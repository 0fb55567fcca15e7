// The run's report in the debug log.
#include "KovoRunReportHook.h"

#include "KovoCount.h"
#include "KovoDemoShots.h"

#include "KovoActor.h"
#include "KovoGame.h"
#include "KovoItem.h"
#include "KovoMissions.h"
#include "KovoPlayer.h"
#include "KovoPlayerGameProperties.h"
#include "KovoPlayerMechanismsLink.h"
#include "KovoSubLevel.h"
#include "CharAnimActor.h"
#include "MKPlayer.h"
#include "MkShadowEffect.h"
#include "MkPlayerProperties.h"
#include "MkWeaponProjectile.h"
#include "KovoWayPointSystem.h"

#include "KovoCamera.h"
#include "KovoClock.h"
#include "KovoEngine.h"

#include "NaloTrace.h"

#include "Entities/Entity.h"
#include "Entities/EntitySet.h"
#include "World/World.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

namespace
{
constexpr int PLAYER_TRACE_FRAMES = 25;

// Without a player the level camera looks from the world's player start
// (its origin, and its heading in degrees about the up axis), as a level
// viewer would; false when the world has no usable one.
bool LookFromPlayerStart(CKovoSubLevel& a_SubLevel)
{
    geWorld* world = a_SubLevel.GetEngineWorld();
    geEntitySet* set = world != nullptr ? geWorld_GetEntitySet(world, "PlayerStart") : nullptr;
    geEntity* start = set != nullptr ? geEntitySet_GetNextEntity(set, nullptr) : nullptr;
    const char* origin = start != nullptr ? geEntity_GetValue(start, "Origin") : nullptr;
    Vec3d position{};
    if (origin == nullptr || std::sscanf(origin, "%f %f %f", &position.x, &position.y, &position.z) != 3 ||
        !std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z))
        return false;
    const char* heading = geEntity_GetValue(start, "Heading");
    const float yaw = heading != nullptr ? std::strtof(heading, nullptr) : 0.0f;
    const CNaloRCPointer<CKovoCamera> camera = CKovoEngine::Instance().GetCurrentCamera();
    if (camera.IsNull() || !std::isfinite(yaw))
        return false;
    camera->SetPosition(position);
    camera->SetRotation(Vec3d{0.0f, yaw * 3.14159265f / 180.0f, 0.0f});
    return camera->UpdateTransform();
}

std::string ClassName(const CKovoGO& a_Object)
{
    const char* mangled = typeid(a_Object).name();
    int status = 0;
    char* name = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string result = status == 0 && name != nullptr ? name : mangled;
    std::free(name);
    return result;
}

// The game objects of the sub-level by class, in the order of their names:
// "The sub-level holds N game objects", then a line "  CKovoDecal: 1" a class.
void TraceGameObjects(const CKovoSubLevel& a_SubLevel)
{
    std::map<std::string, int> classes;
    int count = 0;
    for (CKovoGOListIterator it = a_SubLevel.GetGameObjectList(); it.IsValid(); it.Next())
    {
        ++classes[ClassName(*it.Get())];
        ++count;
    }
    NaloTrace("The sub-level holds %s", KovoCount(count, "game object", "game objects").c_str());
    for (const auto& [name, number] : classes)
        NaloTrace("  %s: %d", name.c_str(), number);
}

CKovoGame* Game()
{
    return CKovoGame::Find();
}
} // namespace

CKovoRunReportHook::CKovoRunReportHook(uint32_t a_StartTime) : m_StartTime(a_StartTime) {}

CKovoRunReportHook::~CKovoRunReportHook() = default;

void CKovoRunReportHook::OnCreateGame()
{
    m_Seen = false;
    m_Position = Vec3d{0.0f, 0.0f, 0.0f};
    m_MovedFrames = m_KeyItems = m_ItemsTaken = m_Missions = m_MissionsDone = 0;
    m_Health = m_MaxHealth = 0.0f;
    m_Score = m_Kills = m_ShotsFired = m_ShotsHit = 0;
    m_TotalScore = m_Potions = -1;
    m_ItemStates.clear();
    m_HeroShots.clear();
    m_BodyMotion.clear();
    m_Target.clear();
    m_ShadowSeen = false;
    m_ShadowHeight = 0.0f;
    m_SubLevelName.clear();
    m_Lives = m_MoneyBags = m_RunKills = m_RunMoneyBags = m_SubLevelMoneyBags = 0;
    m_SubLevelFirstFrame = m_SubLevelKills = m_SubLevelItems = m_SubLevelMissions = m_SubLevelMissionsDone = 0;
    m_SubLevelFresh = false;
    m_SubLevelEnded = true;
}

void CKovoRunReportHook::OnPlayFrameBegin(int a_FramesDone)
{
    // The picture on show now is the one the last frame drew.
    KovoDemoTakeShots(a_FramesDone);
    TraceSubLevelChange(a_FramesDone);
    if (a_FramesDone != 0)
        return;
    NaloTrace("First frame of play %u ms after the start",
              static_cast<unsigned>(CKovoClock::GetSystemTime() - m_StartTime));
    CKovoGame* game = Game();
    const CNaloRCPointer<CKovoSubLevel> subLevel = game != nullptr ? game->GetCurrentSubLevel()
                                                                   : CNaloRCPointer<CKovoSubLevel>();
    if (subLevel.IsNull())
        return;
    if (subLevel->GetPlayer() == nullptr && LookFromPlayerStart(*subLevel))
        NaloTrace("No player: the camera looks from the player start");
    TraceGameObjects(*subLevel);
    const CKovoWayPointSystem* wayPoints = subLevel->GetWayPointSystem();
    NaloTrace("The way-point graph holds %s",
              KovoCount(wayPoints != nullptr ? wayPoints->GetNrWayPoints() : 0, "way point", "way points").c_str());
    CountItemsTaken(*subLevel);
}

void CKovoRunReportHook::TraceSubLevelChange(int a_FramesDone)
{
    // Where play goes on after a sub-level change (the route's end leads
    // into the next sub-level), with the clock speed it runs at there.
    CKovoGame* game = Game();
    const CNaloRCPointer<CKovoSubLevel> subLevel = game != nullptr ? game->GetCurrentSubLevel()
                                                                   : CNaloRCPointer<CKovoSubLevel>();
    const std::string name = subLevel.IsNotNull() ? subLevel->GetName() : std::string();
    if (name == m_SubLevelName)
        return;
    TraceSubLevelEnd();
    m_SubLevelName = name;
    NaloTrace("Frame %d of play: in sub-level %s at clock speed %.2f", a_FramesDone + 1, name.c_str(),
              static_cast<double>(MODULE_Clock.GetClockSpeed()));
    // Items of the next sub-level may bear the names of the last one's; the
    // shots are counted a sub-level.
    m_ItemStates.clear();
    m_HeroShots.clear();
    m_ShotsFired = m_ShotsHit = 0;
    m_SubLevelFirstFrame = a_FramesDone;
    m_SubLevelKills = m_SubLevelItems = m_SubLevelMoneyBags = m_SubLevelMissions = m_SubLevelMissionsDone = 0;
    m_SubLevelFresh = true;
    m_SubLevelEnded = name.empty();
    // The first sub-level's objects are listed at the first frame of play.
    if (a_FramesDone != 0 && subLevel.IsNotNull())
        TraceGameObjects(*subLevel);
}

void CKovoRunReportHook::OnSubLevelLoad(const std::string&, int a_Loads)
{
    KovoDemoNoteSubLevelLoad(a_Loads, KovoProgramHooksPlayFrames());
    TraceSubLevelEnd();
    // A sub-level loaded again (a restart) plays anew: its play is traced
    // as another's would be.
    m_SubLevelName.clear();
}

void CKovoRunReportHook::TraceSubLevelEnd()
{
    if (m_SubLevelEnded)
        return;
    m_SubLevelEnded = true;
    NaloTrace("Sub-level %s ends after %s of play: %s, %s taken, %s", m_SubLevelName.c_str(),
              KovoCount(KovoProgramHooksPlayFrames() - m_SubLevelFirstFrame, "frame", "frames").c_str(),
              KovoCount(m_SubLevelKills, "kill", "kills").c_str(), KovoCount(m_SubLevelItems, "item", "items").c_str(),
              KovoCount(m_SubLevelMoneyBags, "money bag", "money bags").c_str());
    // The hero as it leaves and the sub-level's missions, for a sub-level's
    // part of a longer run.
    if (m_Seen)
        NaloTrace("Sub-level %s ends with the hero's health %.0f of %.0f, %s, score %d, %s, %d of them done",
                  m_SubLevelName.c_str(), static_cast<double>(m_Health), static_cast<double>(m_MaxHealth),
                  KovoCount(m_KeyItems, "key item", "key items").c_str(), m_Score,
                  KovoCount(m_SubLevelMissions, "mission", "missions").c_str(), m_SubLevelMissionsDone);
}

void CKovoRunReportHook::CountItemsTaken(const CKovoSubLevel& a_SubLevel)
{
    for (CKovoGOListIterator it = a_SubLevel.GetGameObjectList(); it.IsValid(); it.Next())
    {
        const auto* item = dynamic_cast<const CKovoItem*>(it.Get());
        if (item == nullptr)
            continue;
        const int state = item->GetState();
        const auto [known, added] = m_ItemStates.emplace(item->GetName(), state);
        if (!added && known->second != state && state == CKovoItem::PickedUp)
        {
            ++m_ItemsTaken;
            ++m_SubLevelItems;
        }
        known->second = state;
    }
}

void CKovoRunReportHook::CountHeroShots(const CKovoSubLevel& a_SubLevel)
{
    // A shot stays listed until the update after its burst, so each is seen
    // at least once and its hit before it goes.
    for (CKovoGOListIterator it = a_SubLevel.GetGameObjectList(); it.IsValid(); it.Next())
    {
        const auto* shot = dynamic_cast<const CMkWeaponProjectile*>(it.Get());
        if (shot == nullptr || !shot->GetFiredByPlayer())
            continue;
        const auto [known, added] = m_HeroShots.emplace(shot->GetName(), false);
        if (added)
            ++m_ShotsFired;
        if (shot->HasHitActor() && !known->second)
        {
            known->second = true;
            ++m_ShotsHit;
        }
    }
}

void CKovoRunReportHook::OnPlayFrameEnd(int a_FramesDone)
{
    CKovoPlayer* player = CKovoPlayerMechanismsLink::GetCurrentPlayer();
    if (player == nullptr)
        return;
    const Vec3d position = player->GetPosition();
    if (m_Seen && (position.x != m_Position.x || position.y != m_Position.y || position.z != m_Position.z))
        ++m_MovedFrames;
    m_Seen = true;
    m_Position = position;
    // The motion of the player's body (a child actor), each time it changes.
    for (int32_t i = 0; i < player->GetChildCount(); ++i)
        if (auto* body = dynamic_cast<CKovoActor*>(player->GetChild(i)))
        {
            const std::string& motion = body->GetMotionPlayer().GetMotionName();
            if (motion != m_BodyMotion)
                NaloTrace("Frame %d of play: the player's body plays %s", a_FramesDone + 1,
                          motion.empty() ? "nothing" : motion.c_str());
            m_BodyMotion = motion;
            break;
        }
    if (CKovoPlayerGameProperties* properties = player->GetGameProperties())
    {
        m_Health = properties->GetHealth();
        m_KeyItems = properties->GetKeyItemCount();
    }
    // The game's hero keeps its score and kills in its own properties; its
    // target (which its cursor marks) and each kill are traced as they
    // change.
    if (const auto* hero = dynamic_cast<const CMKPlayer*>(player))
    {
        TraceScore(*hero, a_FramesDone + 1);
        m_MaxHealth = hero->GetMkProperties().GetMaxHealth();
        const int kills = hero->GetMkProperties().GetKills();
        if (kills != m_Kills)
            NaloTrace("Frame %d of play: the hero's kills reach %d", a_FramesDone + 1, kills);
        // The kills a sub-level brings from the last are not its own.
        const bool fresh = m_SubLevelFresh;
        if (!fresh && kills > m_Kills)
        {
            m_SubLevelKills += kills - m_Kills;
            m_RunKills += kills - m_Kills;
        }
        m_SubLevelFresh = false;
        m_Kills = kills;
        // Money bags, as kills, count again in each sub-level.
        const int moneyBags = hero->GetMkProperties().GetMoneyBags();
        if (!fresh && moneyBags > m_MoneyBags)
        {
            m_SubLevelMoneyBags += moneyBags - m_MoneyBags;
            m_RunMoneyBags += moneyBags - m_MoneyBags;
        }
        m_MoneyBags = moneyBags;
        const CKovoGO* target = hero->GetTargetActor() != nullptr ? hero->GetTargetActor() : hero->GetTargetObject();
        const std::string aim = target != nullptr ? target->GetName() : "";
        if (aim != m_Target)
            NaloTrace("Frame %d of play: the hero's target is %s", a_FramesDone + 1,
                      aim.empty() ? "nothing" : aim.c_str());
        m_Target = aim;
        TraceShadow(*hero, a_FramesDone + 1);
    }
    CKovoGame* game = Game();
    const CNaloRCPointer<CKovoSubLevel> subLevel = game != nullptr ? game->GetCurrentSubLevel()
                                                                   : CNaloRCPointer<CKovoSubLevel>();
    if (subLevel.IsNotNull())
    {
        CountItemsTaken(*subLevel);
        CountHeroShots(*subLevel);
        if (auto* missions = dynamic_cast<CKovoMissions*>(subLevel->GetMissions()))
        {
            m_Missions = missions->GetCount();
            m_MissionsDone = 0;
            for (int i = 0; i < missions->GetCount(); ++i)
                m_MissionsDone += missions->GetMission(i).GetDone() ? 1 : 0;
            m_SubLevelMissions = m_Missions;
            m_SubLevelMissionsDone = m_MissionsDone;
        }
    }
    const int frames = a_FramesDone + 1;
    if (frames % PLAYER_TRACE_FRAMES == 0)
        NaloTrace("Frame %d of play: the player is at %.2f %.2f %.2f", frames, m_Position.x, m_Position.y,
                  m_Position.z);
}

void CKovoRunReportHook::TraceScore(const CMKPlayer& a_Hero, int a_Frame)
{
    // The values the heads-up display shows, each time one changes: the
    // sub-level's score and the total booked so far, the lives and potions.
    const CMkPlayerProperties& properties = a_Hero.GetMkProperties();
    const int score = properties.GetScore();
    const int total = properties.GetTotalScore();
    const int lives = properties.GetLives();
    const int potions = properties.GetPotions();
    if (score != m_Score || total != m_TotalScore || lives != m_Lives || potions != m_Potions)
        NaloTrace("Frame %d of play: the hero's score %d, total score %d, %d lives, %d potions", a_Frame, score, total,
                  lives, potions);
    m_Score = score;
    m_TotalScore = total;
    m_Lives = lives;
    m_Potions = potions;
}

void CKovoRunReportHook::TraceShadow(const CMKPlayer& a_Hero, int a_Frame)
{
    // The height of the body's shadow on the ground below it, each time it
    // changes by a unit or more: it follows the body onto steps and down.
    const CCharAnimActor* body = a_Hero.GetCharActor();
    const CMkShadowEffect* shadow = body != nullptr ? body->GetShadow() : nullptr;
    if (shadow == nullptr || !shadow->IsAttached())
        return;
    float height = 0.0f;
    for (const geUserPolyVertex& corner : shadow->m_Quad)
        height += corner.Y * 0.25f;
    if (m_ShadowSeen && std::fabs(height - m_ShadowHeight) < 1.0f)
        return;
    m_ShadowSeen = true;
    m_ShadowHeight = height;
    NaloTrace("Frame %d of play: the body's shadow lies at height %.0f", a_Frame, static_cast<double>(height));
}

void CKovoRunReportHook::OnGameEnd()
{
    // The last sub-level's end comes before the game's, as every other one
    // comes before the next.
    TraceSubLevelEnd();
    NaloTrace("The game ends after %s of play", KovoCount(KovoProgramHooksPlayFrames(), "frame", "frames").c_str());
    if (!m_Seen)
        return;
    NaloTrace("The player ends at %.2f %.2f %.2f, moved in %s, health %.0f, %s, %s taken", m_Position.x, m_Position.y,
              m_Position.z, KovoCount(m_MovedFrames, "frame", "frames").c_str(), m_Health,
              KovoCount(m_KeyItems, "key item", "key items").c_str(), KovoCount(m_ItemsTaken, "item", "items").c_str());
    NaloTrace("The hero's score %d, %s, %s fired, %s", m_Score, KovoCount(m_Kills, "kill", "kills").c_str(),
              KovoCount(m_ShotsFired, "shot", "shots").c_str(), KovoCount(m_ShotsHit, "hit", "hits").c_str());
    // The results page books after the last frame of play: the total is
    // the hero's at the end, when it is still there.
    CKovoGame* game = Game();
    const CNaloRCPointer<CKovoSubLevel> subLevel = game != nullptr ? game->GetCurrentSubLevel()
                                                                   : CNaloRCPointer<CKovoSubLevel>();
    if (subLevel.IsNotNull())
        if (const auto* hero = dynamic_cast<const CMKPlayer*>(subLevel->GetPlayer()))
            m_TotalScore = hero->GetMkProperties().GetTotalScore();
    NaloTrace("The sub-level holds %s, %d done", KovoCount(m_Missions, "mission", "missions").c_str(), m_MissionsDone);
    // Kills and money bags count again in each sub-level; the run's are
    // their sums. The score is the total the game booked.
    NaloTrace("The run ends with %s, health %.0f, %s, %s taken, %s, score %d",
              KovoCount(m_Lives, "life", "lives").c_str(), static_cast<double>(m_Health),
              KovoCount(m_RunKills, "kill", "kills").c_str(), KovoCount(m_ItemsTaken, "item", "items").c_str(),
              KovoCount(m_RunMoneyBags, "money bag", "money bags").c_str(), std::max(m_TotalScore, 0));
    // What is left of the level: enemies that died and went are missing.
    if (subLevel.IsNull())
        return;
    NaloTrace("At the game's end:");
    TraceGameObjects(*subLevel);
}
