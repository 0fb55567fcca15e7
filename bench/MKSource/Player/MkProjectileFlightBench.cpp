// One sub-level update of the demo level with 200 enemy shots in flight,
// each with its frame, its sweep against the world and the actors, and its
// move: the program is started once on the demo data (SoftDrv, headless) as
// `kovo --step 20 -game` starts (its own start and hooks) up to its first
// frame of play, where its run waits on a thread of its own; the shots are
// launched into its current sub-level and the game clock is stepped by 20 ms
// per update, on the benchmark's thread. The same update without projectiles
// is measured beside it.
#include "KovoBenchRun.h"

#include "MkWeaponProjectile.h"

#include "KovoClock.h"
#include "KovoGame.h"
#include "KovoSubLevel.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace
{
constexpr int c_Projectiles = 200;
// The demo's west hall (x and z 0..512, y 0..256): a 20 x 10 grid of shots
// across its middle, slow enough to stay clear of the walls for a long run.
constexpr float c_Speed = 2.0f;

uint32_t g_Now = 0;
DWORD Now()
{
    return g_Now;
}

// Long-lived, slow and level shots, in the copy of the demo data.
bool WriteSettings(std::string& a_Error)
{
    std::ofstream file("Settings/ProjectileNormal.ini", std::ios::trunc);
    file << "[MkEnemyShot]\nGravity=0\nInitialSpeed=" << c_Speed
         << "\nMinimumLifeTimeInSeconds=3600\nMaximumLifeTimeInSeconds=3600\n";
    if (!file)
        a_Error = "cannot write the projectile settings";
    return static_cast<bool>(file);
}

// The current sub-level of the program's game, waiting at its first pass
// after the first frame of play (the run is never stepped on: the benchmark
// updates the sub-level itself); null, with the reason, when the program did
// not get there.
CNaloRCPointer<CKovoSubLevel> ProgramSubLevel(std::string& a_Error)
{
    const CDemoBenchSteppedProgram* program =
        CDemoBenchSteppedProgram::Start("mk-projectile-bench", a_Error, nullptr, WriteSettings);
    CKovoGame* game = program != nullptr ? CKovoGame::Find() : nullptr;
    CNaloRCPointer<CKovoSubLevel> subLevel =
        game != nullptr ? game->GetCurrentSubLevel() : CNaloRCPointer<CKovoSubLevel>();
    if (program != nullptr && subLevel.IsNull())
        a_Error = "the program's game has no current sub-level";
    if (subLevel.IsNotNull() && g_Now == 0)
    {
        // From here on the benchmark drives the game clock.
        g_Now = static_cast<uint32_t>(CKovoClock::GetSystemTime());
        CKovoClock::SetTimeSource(Now);
    }
    return subLevel;
}

Vec3d GridPosition(int a_Index)
{
    return Vec3d{56.0f + 20.0f * static_cast<float>(a_Index % 20), 100.0f,
                 156.0f + 20.0f * static_cast<float>(a_Index / 20)};
}

// Each shot heads along +x or -x by its row, so none reaches a wall soon.
Vec3d GridDirection(int a_Index)
{
    return Vec3d{(a_Index / 20) % 2 == 0 ? 1.0f : -1.0f, 0.0f, 0.0f};
}

void Update(const CNaloRCPointer<CKovoSubLevel>& a_SubLevel)
{
    g_Now += 20;
    a_SubLevel->OnFrameCall();
}

void BM_SubLevelUpdateWith200Projectiles(benchmark::State& a_State)
{
    std::string error;
    CNaloRCPointer<CKovoSubLevel> subLevel = ProgramSubLevel(error);
    if (subLevel.IsNull())
    {
        a_State.SkipWithError(error.c_str());
        return;
    }
    std::vector<CMkWeaponProjectile*> shots(c_Projectiles, nullptr);
    for (int i = 0; i < c_Projectiles; ++i)
        CMkWeaponProjectile::CreateInstance(subLevel, 2, GridPosition(i), GridDirection(i), false,
                                            shots[static_cast<size_t>(i)]);
    Update(subLevel);
    int relaunched = 0;
    for (auto _ : a_State)
    {
        Update(subLevel);
        // A shot that met something is replaced outside the timing, so 200
        // are always in flight.
        for (int i = 0; i < c_Projectiles; ++i)
        {
            CMkWeaponProjectile*& shot = shots[static_cast<size_t>(i)];
            if (!shot->HasExploded())
                continue;
            a_State.PauseTiming();
            CMkWeaponProjectile::CreateInstance(subLevel, 2, GridPosition(i), GridDirection(i), false, shot);
            ++relaunched;
            a_State.ResumeTiming();
        }
    }
    a_State.counters["relaunched"] = static_cast<double>(relaunched);
    for (CMkWeaponProjectile* shot : shots)
        shot->Destroy();
    Update(subLevel);
}
BENCHMARK(BM_SubLevelUpdateWith200Projectiles)->Unit(benchmark::kMicrosecond);

void BM_SubLevelUpdateWithoutProjectiles(benchmark::State& a_State)
{
    std::string error;
    CNaloRCPointer<CKovoSubLevel> subLevel = ProgramSubLevel(error);
    if (subLevel.IsNull())
    {
        a_State.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : a_State)
        Update(subLevel);
}
BENCHMARK(BM_SubLevelUpdateWithoutProjectiles)->Unit(benchmark::kMicrosecond);
} // namespace
