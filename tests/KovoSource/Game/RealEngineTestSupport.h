// Inside a child process: the engine wrapper with its real parts (sound
// system over the null sink, actor definitions) on the software driver, the
// recording links, a driven game clock, a level from a description loaded as
// a sub-level, and a camera to show its frames. Tests that use it link
// kovo_engine_parts and ge_camera.
#pragma once

#include "KovoEngineParts.h"
#include "KovoSoundSystem.h"

#include "EngineTestSupport.h"
#include "WorldTestSupport.h"

#include "Camera.h"
#include "Engine/Engine.h"

#include <functional>
#include <string>

namespace worldtest
{
class CRealEngineLevel
{
public:
    // a_Factories adds the test's factories to the recording game. The
    // camera stands at (128, 40, 230) looking along -z.
    CRealEngineLevel(const std::string& a_WorldName, const std::string& a_Description,
                     const std::function<void(gametest::CRecordingGame&)>& a_Factories)
    {
        SetNaloAssertHandler(kovotest::RecordingHandler);
        CKovoApplicationLink::Install(&m_Application);
        CKovoGameLink::Install(&m_Game);
        CNaloFileSystem::Instance()->SetBaseFolder(".");
        a_Factories(m_Game);
        CKovoClock::SetTimeSource(Now);
        CKovoEngine::SetParts(&m_Parts);
        CNaloMainWindow& window = CNaloMainWindow::CreateInstance();
        window.Create(nullptr, "Mirkel", 400, 300, false);
        bool userAbort = false;
        m_Ready = CKovoEngine::Instance().Init(nullptr, window, userAbort);
        if (!m_Ready)
            return;
        enginetest::WriteRegisteredWorldBitmaps();
        WriteLevel(a_WorldName, a_Description);
        m_SubLevel = new CKovoSubLevel("SubLevel1_1", a_WorldName);
        m_SubLevel->Load();
        CKovoEngine& engine = CKovoEngine::Instance();
        const geRect rect{0, engine.GetScreenWidth() - 1, 0, engine.GetScreenHeight() - 1};
        m_Camera = geCamera_Create(2.0f, &rect);
        Xform look;
        Xform_SetIdentity(&look);
        Xform_SetTranslation(&look, 128.0f, 40.0f, 230.0f);
        geCamera_SetWorldSpaceXForm(m_Camera, &look);
    }
    ~CRealEngineLevel()
    {
        if (m_Camera != nullptr)
            geCamera_Destroy(&m_Camera);
        if (m_SubLevel.IsNotNull())
            m_SubLevel->Exit();
        m_SubLevel.Release();
        CKovoEngine::FreeInstance(CKovoEngine::Instance());
        CKovoEngine::SetParts(nullptr);
        CKovoClock::SetTimeSource(nullptr);
        CKovoGameLink::Install(nullptr);
        CKovoApplicationLink::Install(nullptr);
    }
    CRealEngineLevel(const CRealEngineLevel&) = delete;
    CRealEngineLevel& operator=(const CRealEngineLevel&) = delete;

    // The game clock moves a_Step on and the sub-level updates.
    void Step(int32_t a_Step = 20)
    {
        s_Now += static_cast<DWORD>(a_Step);
        m_SubLevel->OnFrameCall();
    }
    // Steps until the predicate holds or a_Max steps passed; whether it holds.
    template <class Pred>
    bool StepUntil(Pred a_Pred, int a_Max = 1000, int32_t a_Step = 20)
    {
        for (int i = 0; i < a_Max; ++i)
        {
            if (a_Pred())
                return true;
            Step(a_Step);
        }
        return a_Pred();
    }
    // A step, then the sub-level's render pass (and a_BeforeWorld's drawing)
    // and the world through the camera; the centre pixel SoftDrv shows.
    uint32_t Frame(const std::function<void()>& a_BeforeWorld = nullptr)
    {
        Step();
        geEngine* engine = CKovoEngine::Instance().GetEngine();
        EXPECT_TRUE(geEngine_BeginFrame(engine, m_Camera, 1));
        m_SubLevel->OnRender();
        if (a_BeforeWorld)
            a_BeforeWorld();
        EXPECT_TRUE(geEngine_RenderWorld(engine, m_SubLevel->GetEngineWorld(), m_Camera));
        EXPECT_TRUE(geEngine_EndFrame(engine));
        std::vector<uint32_t> pixels;
        int32_t width = 0, height = 0;
        EXPECT_TRUE(enginetest::ReadShownPicture(pixels, width, height));
        return pixels.empty() ? 0u : pixels[static_cast<size_t>(height / 2 * width + width / 2)];
    }

    CKovoSoundSystem* Sound() const { return dynamic_cast<CKovoSoundSystem*>(CKovoEngine::Instance().GetSoundSystem()); }
    bool Reported(const std::string& a_Text) const
    {
        for (const std::string& error : m_Application.m_Errors)
            if (error.find(a_Text) != std::string::npos)
                return true;
        return false;
    }

    gametest::CRecordingApplication m_Application;
    gametest::CRecordingGame m_Game;
    CKovoEngineParts m_Parts;
    bool m_Ready = false;
    CNaloRCPointer<CKovoSubLevel> m_SubLevel;
    geCamera* m_Camera = nullptr;

private:
    static DWORD Now() { return s_Now; }
    static inline DWORD s_Now = 5000;
};
} // namespace worldtest
