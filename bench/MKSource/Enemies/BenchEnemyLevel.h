// What the enemy benchmarks share: the one session a program makes (a
// Session derived from CEnemyLevel<Session>), its start once it has written
// its level and its kinds' figures and settings (the watched figure's files
// and the world's pictures, the normal difficulty, the hero's target list,
// the engine wrapper, the sub-level loaded with the camera placed), its
// enemies' level records, and the measurement of its sub-level's updates.
#pragma once

#include "BenchEnemies.h"

#include "MKTargetList.h"

#include "KovoCamera.h"
#include "KovoEngine.h"
#include "KovoEngineParts.h"
#include "KovoSubLevel.h"

#include "NaloRCPointer.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace benchengine
{
template <class Session, class Game = CBenchGame, class Parts = CKovoEngineParts>
struct CEnemyLevel
{
    Game m_Game;
    Parts m_Parts;
    CMkTargetList m_Targets;
    std::unique_ptr<CDifficultyGame> m_Difficulty;
    CNaloRCPointer<CKovoSubLevel> m_SubLevel;
    CKovoActor* m_Looker = nullptr;
    // The records' names.
    std::vector<std::string> m_Names;
    std::string m_Error;

    // The program's session, made at the first call and kept to the end.
    static Session& Get()
    {
        static Session* s_Session = new Session();
        return *s_Session;
    }

    // One sub-level update of 20 ms per iteration; null, with the benchmark
    // skipped, when the session did not start.
    static const Session* MeasureUpdates(benchmark::State& a_State)
    {
        Session& session = Get();
        if (!Started(a_State, session.m_Error))
            return nullptr;
        benchengine::MeasureUpdates(a_State, *session.m_SubLevel);
        return &session;
    }

    // The sub-level "SubLevel1_1" of Levels/a_Level at 400 x 300, the camera
    // at a_Camera. False, with m_Error, when a step fails.
    bool StartLevel(const char* a_Level, const Vec3d& a_Camera)
    {
        WriteLooker();
        if (!WriteWorldBitmaps(m_Error))
            return false;
        m_Difficulty = MakeNormalGame();
        IMkTargetList::Install(&m_Targets);
        if (!StartEngine(m_Parts, m_Game, 400, 300, m_Error))
            return false;
        m_SubLevel = CNaloRCPointer<CKovoSubLevel>(new CKovoSubLevel("SubLevel1_1", a_Level));
        m_SubLevel->Load();
        CKovoEngine::Instance().GetCurrentCamera()->SetPosition(a_Camera);
        return true;
    }

    // a_Count enemy records named a_Prefix0, a_Prefix1 ..., in no group,
    // enabled, from nine o'clock.
    template <class Record>
    void MakeRecords(std::vector<Record>& a_Records, const char* a_Prefix, int a_Count)
    {
        a_Records.resize(static_cast<size_t>(a_Count));
        m_Names.reserve(m_Names.size() + static_cast<size_t>(a_Count));
        for (int i = 0; i < a_Count; ++i)
        {
            Record& record = a_Records[static_cast<size_t>(i)];
            m_Names.push_back(a_Prefix + std::to_string(i));
            record.NaloName = m_Names.back().c_str();
            record.GroupName = "";
            record.StartHour = 9.0f;
            record.Enabled = 1;
        }
    }
};
} // namespace benchengine
