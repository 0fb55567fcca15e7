// The walking enemies in a generated level on the running engine (SoftDrv,
// a child process per case): the rooms of the level effects with a ring of
// way points in the west room and one in the east room, "MovingEnemy"
// records made by the game's factory, the hero as the sub-level's player,
// the game's target list, a "muziek" object that records its commands and
// a level script that counts "AfterDestroyCommand".
#pragma once

#include "EnemyTestSupport.h"

#include "MkBoneBrutus.h"
#include "MkMovingEnemy.h"
#include "MkMushroomBrutus.h"
#include "MkWitch.h"
#include "MkPoisonFrog.h"
#include "MkZombie.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace walkertest
{
// The way points: "W0".."W3" ring the west room (x 0..256), "H" stands
// 30 units east of the hero's start (64, 128) and joins the ring at W0 and
// W3; "E0".."E3" ring the east room.
extern const char* const c_WayPoints;
// The classes of the way points and of the walkers' record.
extern const char* const c_Classes;

// One "MovingEnemy" entity line.
std::string Walker(const std::string& a_NaloName, int a_Type, int a_SubType, const std::string& a_StartPoint,
                   const std::string& a_Extra = std::string());

// Normal sections of the kinds' settings files (zombie, guardian, frog, and
// the bosses BoneBrutus, MushroomBrutus, witch);
// written before the level loads, as the factory reads them.
using KindSettings = std::map<std::string, std::string>;

struct WalkerLevel
{
    WalkerLevel(const std::string& a_Entities, const KindSettings& a_Settings = {},
                const std::string& a_Classes = c_Classes);
    ~WalkerLevel();

    template <class T>
    T* Find(const std::string& a_NaloName) const
    {
        for (T* found : objectstest::AllOf<T>(m_Start.m_SubLevel))
            if (found->GetNaloName() == a_NaloName)
                return found;
        return nullptr;
    }
    std::vector<CMkMovingEnemy*> Walkers() const { return objectstest::AllOf<CMkMovingEnemy>(m_Start.m_SubLevel); }
    CKovoGO& HeroActor() const { return m_Hero->GetActor(); }
    CMkPlayerProperties& Properties() const;
    enemytest::CRecordingMusic* AddMusic();
    void Step(int a_Count, int32_t a_Step = 20)
    {
        for (int i = 0; i < a_Count; ++i)
            m_Start.Step(a_Step);
    }
    // Frames until the predicate holds or a_Max frames passed.
    template <class Pred>
    bool StepUntil(Pred a_Pred, int a_Max = 1000, int32_t a_Step = 20)
    {
        return m_Start.StepUntil(a_Pred, a_Max, a_Step);
    }

    CMkTargetList m_Targets;
    IMkTargetList* m_PreviousTargets;
    effectstest::Start m_Start;
    std::vector<uint8_t> m_Script;
    CMKPlayer* m_Hero = nullptr;
};
} // namespace walkertest
