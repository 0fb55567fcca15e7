// The level effects on the running engine wrapper: each case runs in a child
// process (the wrapper lives once per run) over SoftDrv and the real sound
// system with its null sink, in a folder holding a generated level, every
// registered bitmap and the test's WAVs. The game clock is driven by hand,
// the user polygons the effects hand to the world are recorded, and the
// objects' error reports are collected.
#pragma once

#include "KovoEffectUserPoly.h"

#include "KovoClock.h"
#include "KovoEngine.h"
#include "KovoEngineParts.h"
#include "KovoSoundSystem.h"
#include "KovoSubLevel.h"

#include "EngineTestSupport.h"
#include "GameTestSupport.h"
#include "RealEngineTestSupport.h"
#include "SoundTestSupport.h"
#include "WorldTestSupport.h"

#include "Sound/PlatformSound.h"
#include "WavWriter/WavWriter.h"
#include "World/User.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace effectstest
{
// A room 512 wide and deep, 256 high, floor at y 0, beside a raised room
// (x 512..768, floor at y 64), and a sun over the middle.
inline const char* const c_Level = "room 0 0 0 512 256 512\n"
                                   "room 512 64 0 768 256 512\n"
                                   "start 256 40 256 0\n"
                                   "class Sun Origin:point Unused12:int Color:color Brightness:int RangeKind:int "
                                   "Range:float InnerRange:float Unused48:int Index:int\n"
                                   "entity Sun Origin=\"256 200 256\" Color=\"255 255 255\" Brightness=200 Index=77\n";

struct Poly
{
    std::vector<geUserPolyVertex> Verts;
    geBitmap* Bitmap = nullptr;
    geUserPoly_Type Type = GE_TEXTURED_POLY;
    uint32_t Flags = 0;
    float Scale = 0.0f;
};

inline std::vector<Poly> g_Polys;

inline void RecordPolys()
{
    g_Polys.clear();
    SetKovoEffectUserPolyObserver([](const geUserPolyVertex* a_Verts, int32_t a_NumVerts, geBitmap* a_Bitmap,
                                     geUserPoly_Type a_Type, uint32_t a_Flags, float a_Scale) {
        g_Polys.push_back({std::vector<geUserPolyVertex>(a_Verts, a_Verts + a_NumVerts), a_Bitmap, a_Type, a_Flags,
                           a_Scale});
    });
}

// One start of the program inside a child: the wrapper over SoftDrv with
// its real parts, the level loaded as a sub-level (with the test's
// factories), the sub-level's clock started; failed checks and traces
// collected and the effects' user polygons recorded.
class Start : public worldtest::CRealEngineLevel
{
public:
    explicit Start(const std::string& a_Level = c_Level,
                   const std::function<void(gametest::CRecordingGame&)>& a_Factories = [](gametest::CRecordingGame&) {})
        : CRealEngineLevel((enginetest::RecordChecks(), std::string("Effects.bsp")), a_Level, a_Factories)
    {
        // The sub-level's first update only starts its clock.
        m_SubLevel->OnFrameCall();
        RecordPolys();
    }
    ~Start() { SetKovoEffectUserPolyObserver(nullptr); }
    // Places the current camera, turned by yaw about +y (0 looks along -z)
    // and then by pitch.
    void Look(float a_X, float a_Y, float a_Z, float a_Pitch = 0.0f, float a_Yaw = 0.0f)
    {
        CNaloRCPointer<CKovoCamera> camera = CKovoEngine::Instance().GetCurrentCamera();
        camera->SetPosition(a_X, a_Y, a_Z);
        camera->SetRotation({a_Pitch, a_Yaw, 0.0f});
        camera->UpdateTransform();
    }
    // Moves the game clock on and runs the sub-level's objects up to it.
    void Run(int32_t a_Milliseconds) { Step(a_Milliseconds); }
    // One drawn frame as the in-game state draws it, through the engine
    // wrapper's current camera (which the effects face): the objects hand
    // their polygons to the world, then the frame renders it; the picture.
    std::vector<uint32_t> Render()
    {
        CKovoEngine& engine = CKovoEngine::Instance();
        g_Polys.clear();
        m_SubLevel->OnRender();
        EXPECT_TRUE(engine.BeginFrame());
        EXPECT_TRUE(engine.RenderSubLevel(CNaloRCPointer<IKovoEngineSubLevel>(m_SubLevel.Get())));
        EXPECT_TRUE(engine.EndFrame());
        std::vector<uint32_t> pixels;
        EXPECT_TRUE(enginetest::ReadShownPicture(pixels, m_Width, m_Height));
        return pixels;
    }
    bool HasError(const std::string& a_Text) const { return Reported(a_Text); }

    int32_t m_Width = 0;
    int32_t m_Height = 0;
};

// The loudest sample of the null sink over a_Frames frames.
inline int Loudness(DWORD a_Frames = 2000)
{
    const soundtest::Peak peak = soundtest::Mix(a_Frames);
    return std::max(peak.Left, peak.Right);
}

class EffectsTest : public enginetest::EngineFolder
{
protected:
    void SetUp() override
    {
        EngineFolder::SetUp();
        PutDrivers(enginetest::SOFTWARE);
        std::filesystem::create_directories(m_Folder / "Sounds");
    }
    // A WAV of constant level in the sounds folder, a_Seconds long.
    void WriteWav(const std::string& a_Name, double a_Seconds = 1.0, int a_Level = 20000) const
    {
        ASSERT_TRUE(WavWriter::WriteFile((m_Folder / "Sounds" / a_Name).string(),
                                         WavWriter::ConstantLevel(1, PLATFORM_SOUND_NULL_RATE, 16,
                                                                  static_cast<int>(PLATFORM_SOUND_NULL_RATE * a_Seconds),
                                                                  a_Level)));
    }
    // A bitmap of one colour in the bitmaps folder.
    void WriteBitmap(const std::string& a_Name, uint32_t a_Color, int a_Size = 8) const
    {
        enginetest::WriteBitmap(m_Folder, a_Name, a_Size, a_Size, a_Color);
    }
    void Run(const std::function<void()>& a_Body) { ASSERT_EQ(kovotest::RunInChild(m_Folder, a_Body), 0); }
};
} // namespace effectstest
