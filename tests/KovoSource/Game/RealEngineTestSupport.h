// Inside a child process: the engine wrapper with its real parts (sound
// system over the null sink, actor definitions) on the software driver, the
// recording links, a driven game clock, and a level from a description
// loaded as a sub-level. Tests that use it link kovo_engine_parts.
#pragma once

#include "KovoEngineParts.h"
#include "KovoSoundSystem.h"

#include "EngineTestSupport.h"
#include "WorldTestSupport.h"

#include <functional>
#include <string>

namespace worldtest
{
class CRealEngineLevel
{
public:
    // a_Factories adds the test's factories to the recording game.
    CRealEngineLevel(KovoTimeSourceFunc a_Clock, const std::string& a_WorldName, const std::string& a_Description,
                     const std::function<void(gametest::CRecordingGame&)>& a_Factories)
    {
        SetNaloAssertHandler(kovotest::RecordingHandler);
        CKovoApplicationLink::Install(&m_Application);
        CKovoGameLink::Install(&m_Game);
        CNaloFileSystem::Instance()->SetBaseFolder(".");
        a_Factories(m_Game);
        CKovoClock::SetTimeSource(a_Clock);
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
    }
    ~CRealEngineLevel()
    {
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
};
} // namespace worldtest
