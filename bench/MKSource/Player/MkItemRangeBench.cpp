// Speed of one sub-level update with 500 pick-up items far from the camera
// in the demo level (SoftDrv): each item only counts down to its next range
// test. The engine wrapper and the items are made once, outside the timing.
#include "MkItemCoin.h"
#include "MkItemSettings.h"

#include "Kovo3DBitmapFileName.h"
#include "KovoClock.h"
#include "KovoEngine.h"
#include "KovoEngineParts.h"
#include "KovoGameLink.h"
#include "KovoItemSettings.h"
#include "KovoSubLevel.h"

#include "NaloFileSystem.h"
#include "NaloMainWindow.h"

#include "ActorWriter/DemoActors.h"
#include "BmpWriter/BmpWriter.h"
#include "LevelWriter.h"
#include "NSLinkTable.h"

#include "BenchEngine.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
using benchengine::g_Now;

constexpr int c_Items = 500;

struct Session
{
    benchengine::CBenchGame m_Game;
    CKovoEngineParts m_Parts;
    CNaloRCPointer<CKovoSubLevel> m_SubLevel;
    std::string m_Error;

    Session()
    {
        g_Now = 5000;
        benchengine::EnterBenchFolder("mk_items_bench");
        if (!LevelWriter::CompileLevelFile(KOVO_DEMO_LEVEL, "Levels/Demo.bsp", m_Error))
            return;
        ActorWriter::BuildBoxActor().WriteToPath("Actors/IMoneyM.act");
        if (!benchengine::WriteWorldBitmaps(m_Error) ||
            !benchengine::StartEngine(m_Parts, m_Game, 400, 300, m_Error))
            return;
        m_SubLevel = CNaloRCPointer<CKovoSubLevel>(new CKovoSubLevel("SubLevel1_1", "Demo.bsp"));
        m_SubLevel->Load();
        CKovoEngine::Instance().GetCurrentCamera()->SetPosition(128.0f, 40.0f, 256.0f);
        // Far beyond the range of the camera, which stands at the level's start.
        for (int i = 0; i < c_Items; ++i)
        {
            auto* coin = new CMkItemCoin(CMkItem::Medium, "");
            coin->SetPositionXYZ(50000.0f + static_cast<float>(i) * 10.0f, 20.0f, 256.0f);
            coin->SetActive(true);
            m_SubLevel->AddGameObject(coin);
        }
        m_SubLevel->OnFrameCall();
    }
    static Session& Get()
    {
        static Session* s_Session = new Session();
        return *s_Session;
    }
};

void BM_ItemsOutOfRange(benchmark::State& a_State)
{
    Session& session = Session::Get();
    if (!session.m_Error.empty())
    {
        a_State.SkipWithError(session.m_Error.c_str());
        return;
    }
    for (auto _ : a_State)
    {
        g_Now += 20;
        session.m_SubLevel->OnFrameCall();
    }
}
} // namespace

BENCHMARK(BM_ItemsOutOfRange)->Unit(benchmark::kMicrosecond);
