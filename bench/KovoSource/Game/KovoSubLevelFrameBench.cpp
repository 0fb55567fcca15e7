// Speed of one frame of play: OnFrameCall and OnRender of a sub-level with
// 1,000 active game objects, the clock 125 ms on each time (one step).
// Each object does a little arithmetic in its frame call and counts renders.
#include "KovoClock.h"
#include "KovoGameObject.h"
#include "KovoSubLevel.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
DWORD g_Now = 1000;

DWORD BenchTime()
{
    return g_Now;
}

class CBenchGO : public CKovoGO
{
public:
    using CKovoGO::CKovoGO;
    Vec3d GetPosition() override { return m_Position; }
    bool SetPosition(const Vec3d& a_Position) override
    {
        m_Position = a_Position;
        return true;
    }

    Vec3d m_Position = {0.0f, 0.0f, 0.0f};
    int m_Renders = 0;

protected:
    void DoOnFrameCall(int32_t, int32_t a_Step) override { m_Position.x += 0.001f * static_cast<float>(a_Step); }
    void DoOnRender() override { ++m_Renders; }
};

void BM_SubLevelFrame(benchmark::State& a_State)
{
    // Settings files read on the way are written in a folder of its own.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kovo_sublevel_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    CKovoClock::SetTimeSource(BenchTime);

    const int count = static_cast<int>(a_State.range(0));
    {
        CNaloRCPointer<CKovoSubLevel> subLevel(new CKovoSubLevel("BenchLevel"));
        for (int i = 0; i < count; ++i)
        {
            auto* go = new CBenchGO("object#" + std::to_string(i));
            go->SetActive(true);
            subLevel->AddGameObject(go);
        }
        subLevel->OnFrameCall();
        for (auto _ : a_State)
        {
            g_Now += CKovoSubLevel::MAX_FRAME_STEP;
            subLevel->OnFrameCall();
            subLevel->OnRender();
        }
        a_State.counters["objects"] = count;
        a_State.SetItemsProcessed(a_State.iterations() * count);
        subLevel->Exit();
    }

    CKovoClock::SetTimeSource(nullptr);
    std::filesystem::current_path(old);
    std::filesystem::remove_all(folder);
}
} // namespace

BENCHMARK(BM_SubLevelFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);
