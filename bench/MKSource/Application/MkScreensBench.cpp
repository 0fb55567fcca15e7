// Speed of one frame of the game's loading and results pages at 640 x 480
// through SoftDrv with the demo's layouts, pictures and wording, and the
// framework's real fonts: the pictures put into the world, the page drawn
// (background, logo, level picture and bar, or the score table) with its
// texts, the fade, the engine frame. The results page's frame reads its
// table's layout keys as it does every frame; its phase update (which
// needs a played sub-level) is left out.
#include "DemoScreens.h"
#include "MkGStateLOADING.h"
#include "MkGStateRESULTS.h"

#include "IKovoEngineParts.h"
#include "IKovoEngineSubLevel.h"
#include "KovoDriverDialog.h"
#include "KovoEngine.h"
#include "KovoFrameRateStatistics.h"
#include "KovoGameTexts.h"
#include "KovoStatesGameLink.h"
#include "KovoStatesTextLink.h"
#include "KovoSubLevel.h"

#include "NaloFileSystem.h"
#include "NaloMainWindow.h"

#include "BmpWriter/BmpWriter.h"
#include "Window/PlatformDialog.h"
#include "World/World.h"

#include "BenchPageStart.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using benchpages::CBenchParts;
using benchpages::CBenchSubLevel;

// The game as the pages see it: its empty sub-level, nothing played.
class CBenchGame : public CKovoStatesGameLink
{
public:
    int GetCurrentStateId() override { return GS_LOADING; }
    CKovoGameState* GetGameState(int) override { return nullptr; }
    CNaloRCPointer<IKovoEngineSubLevel> GetEmptySubLevel() override { return m_Empty; }
    CNaloRCPointer<CKovoSubLevel> GetCurrentSubLevel() override { return CNaloRCPointer<CKovoSubLevel>(); }
    CNaloRCPointer<IKovoEngineSubLevel> GetEngineSubLevel(const CNaloRCPointer<CKovoSubLevel>&) override
    {
        return m_Empty;
    }
    void ShowMessages() override {}
    CNaloRCPointer<IKovoStateFont> GetMenuFont() override { return CNaloRCPointer<IKovoStateFont>(); }
    CNaloRCPointer<IKovoStateFont> GetTextFont() override { return CNaloRCPointer<IKovoStateFont>(); }
    CNaloRCPointer<CKovoBitmap> GetBlackBitmap() override { return CNaloRCPointer<CKovoBitmap>(); }
    IKovoHUD* GetPlayerHUD(CKovoGO&) override { return nullptr; }
    IKovoStateCommunicator* GetPlayerCommunicator(CKovoGO&) override { return nullptr; }
    CKovoFrameRateStatistics& GetEngineFrameRate(CKovoSubLevel&) override { return m_Rate; }
    CKovoFrameRateStatistics& GetGameFrameRate(CKovoSubLevel&) override { return m_Rate; }

    CNaloRCPointer<IKovoEngineSubLevel> m_Empty;
    CKovoFrameRateStatistics m_Rate{"bench"};
};

// The program's start, once per process: a folder of its own with SoftDrv
// and the demo's pages, removed at exit; the two pages entered once.
struct Session
{
    std::filesystem::path m_Folder;
    CBenchParts m_Parts;
    CBenchGame m_Game;
    CKovoGameTexts m_Texts;
    std::string m_Error;
    CNaloRCPointer<CBenchSubLevel> m_SubLevel;
    std::unique_ptr<CMkGStateLOADING> m_Loading;
    std::unique_ptr<CMkGStateRESULTS> m_Results;

    Session()
    {
        m_Folder = benchpages::EnterPageFolder("mk_screens_bench");
        std::ofstream(m_Folder / "Settings" / "GAME.INI") << "[General]\r\nLanguage=EN\r\n";
        // The engine wrapper's own fog bitmap.
        if (!BmpWriter::WriteFile("Bitmaps/hidefog.bmp", BmpWriter::Solid24(8, 8, 0x808080)) ||
            !DemoScreens::WriteLayouts(m_Folder) || !DemoScreens::WritePictures(m_Folder) ||
            !DemoScreens::WriteTexts(m_Folder))
        {
            m_Error = "cannot write the data";
            return;
        }
        m_SubLevel = benchpages::StartAt640(m_Parts, "empty sublevel", m_Error);
        if (m_SubLevel.Get() == nullptr)
            return;
        m_Game.m_Empty = CNaloRCPointer<IKovoEngineSubLevel>(m_SubLevel.Get());
        CKovoStatesGameLink::Install(&m_Game);
        CKovoStatesTextLink::Install(&m_Texts);
        m_Loading = std::make_unique<CMkGStateLOADING>(m_Game, GS_LOADING, "GS_LOADING");
        m_Loading->CreateProgressBar();
        m_Loading->HandleOneFrame(true);
        m_Results = std::make_unique<CMkGStateRESULTS>(m_Game, GS_RESULTS, "GS_RESULTS");
        m_Results->CreateProgressBar();
        m_Results->HandleOneFrame(true);
    }
    static Session& Get()
    {
        static Session* s_Session = new Session();
        return *s_Session;
    }
};

template <class TPage>
void PageFrame(TPage& a_Page, int a_Percent)
{
    CKovoEngine& engine = CKovoEngine::Instance();
    a_Page.AddBitmapsToWorld();
    engine.BeginFrame();
    a_Page.DrawProgressBar(a_Percent);
    a_Page.DrawTexts();
    a_Page.DoFade(Session::Get().m_Game.GetEmptySubLevel());
    engine.EndFrame();
}

void BM_LoadingPageFrame(benchmark::State& a_State)
{
    Session& session = Session::Get();
    if (!session.m_Error.empty())
    {
        a_State.SkipWithError(session.m_Error.c_str());
        return;
    }
    for (auto _ : a_State)
        PageFrame(*session.m_Loading, 50);
}

void BM_ResultsPageFrame(benchmark::State& a_State)
{
    Session& session = Session::Get();
    if (!session.m_Error.empty())
    {
        a_State.SkipWithError(session.m_Error.c_str());
        return;
    }
    for (auto _ : a_State)
        PageFrame(*session.m_Results, 0);
}
} // namespace

BENCHMARK(BM_LoadingPageFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ResultsPageFrame)->Unit(benchmark::kMicrosecond);
