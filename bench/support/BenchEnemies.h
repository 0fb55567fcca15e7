// What the enemy and hero benchmarks share on top of the engine start: a
// game that carries only the difficulty the enemies' and projectiles'
// settings read, the figure the enemies watch, and the sub-level updates
// on the benchmark's clock.
#pragma once

#include "KovoBareGame.h"
#include "BenchEngine.h"

#include "KovoActor.h"
#include "KovoGame.h"
#include "KovoGameState.h"
#include "KovoSubLevelSettings.h"

#include "ActorWriter/DemoActors.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace benchengine
{
// Only the difficulty the settings are read by.
using CDifficultyGame = CKovoBareGame;

// The game the settings read, on the normal difficulty.
inline std::unique_ptr<CDifficultyGame> MakeNormalGame()
{
    auto game = std::make_unique<CDifficultyGame>();
    game->SetDifficultyLevel(1);
    return game;
}

// The watched figure's box "Actors/looker.act" with its settings.
inline void WriteLooker()
{
    ActorWriter::BuildBoxActor().WriteToPath("Actors/looker.act");
    std::ofstream("Actors/looker.ini") << "[Actor]\nActorDefName=looker.act\nActorInitialRotationX=0\n";
}

// The figure at a_Position, active, in the sub-level.
inline CKovoActor* AddLooker(CKovoSubLevel& a_SubLevel, const Vec3d& a_Position)
{
    auto* looker = new CKovoActor("Looker", "looker");
    looker->SetPosition(a_Position);
    looker->SetActive(true);
    a_SubLevel.AddGameObject(looker);
    return looker;
}

// a_Frames sub-level updates of 20 ms each.
inline void RunFrames(CKovoSubLevel& a_SubLevel, int a_Frames)
{
    for (int i = 0; i < a_Frames; ++i)
    {
        g_Now += 20;
        a_SubLevel.OnFrameCall();
    }
}

// False, with the benchmark skipped, when its start failed.
inline bool Started(benchmark::State& a_State, const std::string& a_Error)
{
    if (a_Error.empty())
        return true;
    a_State.SkipWithError(a_Error.c_str());
    return false;
}

// The measurement: one sub-level update of 20 ms per iteration.
inline void MeasureUpdates(benchmark::State& a_State, CKovoSubLevel& a_SubLevel)
{
    for (auto _ : a_State)
    {
        g_Now += 20;
        a_SubLevel.OnFrameCall();
    }
}
} // namespace benchengine
