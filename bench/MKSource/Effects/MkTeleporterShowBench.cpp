// Speed of one frame of the teleporter's show in a generated room through
// SoftDrv at 640 x 480: its 250 whirling sparks, five beams and the ring on
// the floor, updated, drawn and rendered; then the same with the flash on.
// The clock stands still while timed, so the frame's content stays. The
// engine wrapper starts once, outside the timing.
#include "MkTeleporterFX.h"

#include "Kovo3DBitmapFileName.h"
#include "KovoActorDefMgr.h"
#include "KovoCamera.h"
#include "KovoClock.h"
#include "KovoEngine.h"
#include "KovoGameLink.h"
#include "KovoGameObject.h"
#include "KovoSubLevel.h"

#include "NaloFileSystem.h"
#include "NaloMainWindow.h"

#include "BmpWriter/BmpWriter.h"
#include "Engine/Engine.h"
#include "Engine/Xform.h"
#include "LevelWriter.h"
#include "NSCallable.h"
#include "NSLinkTable.h"

#include "BenchEngine.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using benchengine::g_Now;
constexpr float c_CameraZ = benchengine::CBenchRoom::c_CameraZ;

// The program's start, once per process: the room and the teleporter's
// pictures.
struct Session : benchengine::CBenchRoom
{
    Session()
        : CBenchRoom("mk_teleporter_bench",
                     {{"blast", 0xFFD080}, {"fleuri", 0xFFFFFF}, {"EnergyBeam", 0xC0F0FF}, {"spark8", 0xA0FFFF}})
    {
        Start();
    }
    static Session& Get()
    {
        static Session* s_Session = new Session();
        return *s_Session;
    }
};

// The show started 400 ahead of the camera and run on in 10 ms frames (a
// spark joins per frame) to
// a_Ms after "Show".
CMkTeleporterFX* StartShow(Session& a_Session, MkTeleporterFXEntity& a_Record, int a_Ms)
{
    auto* fx = static_cast<CMkTeleporterFX*>(CMkTeleporterFX::CreateFromEntity(&a_Record));
    a_Session.m_SubLevel->AddGameObject(fx);
    // Past the camera range test's first calls.
    for (int i = 0; i < 14; ++i)
        a_Session.Frame(20);
    fx->OnCommand("Show", nullptr, CNSArgList());
    for (int t = 0; t < a_Ms; t += 10)
        a_Session.Frame(10);
    return fx;
}

// Argument: the time into the show (5600: sparks, beams and ring; 6900:
// the flash after the ring).
void BM_TeleporterShowFrame(benchmark::State& a_State)
{
    Session& session = Session::Get();
    if (!session.m_Error.empty())
    {
        a_State.SkipWithError(session.m_Error.c_str());
        return;
    }
    MkTeleporterFXEntity record{{512.0f, 40.0f, c_CameraZ - 400.0f}, "tele", nullptr, 1, 8.0f, 0, 0, {}};
    CMkTeleporterFX* fx = StartShow(session, record, static_cast<int>(a_State.range(0)));
    for (auto _ : a_State)
        session.Frame(0);
    a_State.counters["sparks"] = fx->GetActiveSwarm();
    a_State.counters["ring"] = fx->GetRingOn();
    a_State.counters["flash"] = fx->GetFlashOn();
    fx->Destroy();
    session.Frame(0);
}
} // namespace

BENCHMARK(BM_TeleporterShowFrame)->ArgNames({"ms"})->Arg(5600)->Arg(6900)->Unit(benchmark::kMicrosecond);
