// The in-game state's frame, overlay and debug figures.
#include "KovoGameState_GS_GAME.h"

#include "IKovoProgramHook.h"
#include "IKovoStateCommunicator.h"
#include "IKovoHUD.h"
#include "KovoStatesApplicationLink.h"
#include "KovoStatesGameLink.h"
#include "KovoSubLevel.h"

#include "KovoClock.h"
#include "KovoDebugSwitches.h"
#include "KovoEngine.h"
#include "KovoFrameRateStatistics.h"

#include "NaloAssert.h"
#include "NaloFormat.h"
#include "NaloSetting.h"

#include "Engine/Engine.h"

CKovoGameState_GS_GAME::CKovoGameState_GS_GAME(CKovoStatesGameLink& a_Game, int a_State, const std::string& a_Name)
    : CKovoGameState(a_Game, a_State, a_Name)
{
    ReadFadeTimes(3.0f, 3.0f);
}

CKovoGameState_GS_GAME::~CKovoGameState_GS_GAME() = default;

// The first frame after each entry caches the current sub-level and its engine view, and records
// no timings. Later frames stamp the frame start and the render start, then call Update, so they
// rely on the m_Info made here.
void CKovoGameState_GS_GAME::DoHandle(bool a_FirstFrame)
{
    KovoProgramHooksPlayFrameBegin();
    if (a_FirstFrame)
    {
        m_Info = std::make_unique<CKovoFrameInfo>();
        m_SubLevel = GetGame().GetCurrentSubLevel();
        // The sub-level is captured only here, so a sub-level changed while the state runs is
        // picked up at the next entry. Without a sub-level the engine view stays null and no world
        // is rendered.
        m_EngineSubLevel = m_SubLevel.IsNotNull() ? GetGame().GetEngineSubLevel(m_SubLevel)
                                                  : CNaloRCPointer<IKovoEngineSubLevel>();
    }
    else
    {
        NALO_ASSERT(m_Info);
        m_Info->m_FrameStart = GetWallClock();
    }

    CKovoStatesApplicationLink& application = CKovoStatesApplicationLink::Get();
    // Advancing the sub-level and letting its objects add themselves both happen before the render
    // stamp and BeginFrame. Each runs under its own application switch.
    if (application.GetFrameCalling() && m_SubLevel.IsNotNull())
        m_SubLevel->OnFrameCall();

    if (application.GetAddPolyCalls())
        DoRenderGameObjects();

    if (!a_FirstFrame)
    {
        NALO_ASSERT(m_Info);
        m_Info->m_RenderStart = GetWallClock();
    }

    CKovoEngine& engine = CKovoEngine::Instance();
    // Inside the engine frame the world and overlay come first, then the console or the debug
    // line, and the fade last so it covers all of them.
    engine.BeginFrame();
    DoRenderOverlay();
    // The debug line is skipped under the console and on the first frame, whose m_Info holds no
    // timings yet.
    if (application.IsConsoleActive())
        application.RenderConsole();
    else if (!a_FirstFrame && GET_GLOBAL_SETTING_DebugPrintInfo().GetBool())
        PrintDebugLines();
    DoFade(m_EngineSubLevel);
    engine.EndFrame();

    if (!a_FirstFrame)
    {
        NALO_ASSERT(m_Info);
        m_Info->Update();
    }
    KovoProgramHooksPlayFrameEnd();
}

void CKovoGameState_GS_GAME::DoRenderOverlay()
{
    CKovoEngine& engine = CKovoEngine::Instance();
    if (m_EngineSubLevel.IsNotNull())
        engine.RenderSubLevel(m_EngineSubLevel);
    // The player overlay is drawn only when the sub-level has a player.
    if (m_SubLevel.IsNotNull() && m_SubLevel->GetPlayer() != nullptr)
        DoRenderPlayerOverlay(*m_SubLevel->GetPlayer(), engine);
    GetGame().ShowMessages();
}

void CKovoGameState_GS_GAME::DoRenderPlayerOverlay(CKovoGO& a_Player, CKovoEngine& a_Engine)
{
    DrawHUDAndCommunicator(a_Player, a_Engine);
}

void CKovoGameState_GS_GAME::DrawHUDAndCommunicator(CKovoGO& a_Player, CKovoEngine& a_Engine)
{
    IKovoHUD* hud = GetGame().GetPlayerHUD(a_Player);
    NALO_ASSERT_TEXT(hud != nullptr, "m_HUD != 0", std::string());
    hud->Draw(a_Engine);
    IKovoStateCommunicator* communicator = GetGame().GetPlayerCommunicator(a_Player);
    NALO_ASSERT_TEXT(communicator != nullptr, "m_Communicator != 0", std::string());
    communicator->Draw(a_Engine);
}

void CKovoGameState_GS_GAME::DoRenderGameObjects()
{
    if (m_SubLevel.IsNotNull())
        m_SubLevel->OnRender();
}

void CKovoGameState_GS_GAME::PrintDebugLines()
{
    CKovoEngine& engine = CKovoEngine::Instance();
    CNaloRCPointer<CKovoSubLevel> current = GetGame().GetCurrentSubLevel();
    NALO_ASSERT_TEXT(current.IsNotNull(), "m_Pointer", std::string());

    // Each call adds this frame's time to the sub-level's statistics and returns a rate. The line
    // shows the game rate, the render rate, then m_Info->m_Fps.
    const float renderRate = GetGame().GetEngineFrameRate(*current).AddFrameTime(m_Info->m_RenderTime);
    const float frameRate = GetGame().GetGameFrameRate(*current).AddFrameTime(m_Info->m_FrameTime);

    std::string line = "F1=Help; " + engine.GetDriverModeName() + "; ";
    if (engine.GetDriverIsGlide())
        line += NaloFormat("Cache: %03d; ", geEngine_GetTextureCacheUsage(engine.GetEngine()));
    // A trailing ! marks a frame in which the sub-level took more than one step.
    line += NaloFormat("FPS %-2.1f (%-2.1f) (%-2.1f) %s; ", frameRate, renderRate, m_Info->m_Fps,
                       current->GetNrOfFrameSteps() > 1 ? "!" : " ");
    line += NaloFormat("DL %02d; Spr %03d; ", GetGame().GetDynamicLightCount(), GetGame().GetSpriteCount());
    engine.PrintText(20, 12, line, false);

    const int32_t mirrors = *geEngine_GetMirrorCount();
    if (mirrors > 0)
        engine.PrintText(20, 48, NaloFormat("MIRRORS %02d (!!!)", mirrors), false);

    // A new message starts a fresh MESSAGE_LIFE and is taken out of m_Message. A message equal to
    // the text on screen waits there until that text expires, then shows again.
    if (!m_Message.empty() && m_Message != m_Info->m_Message)
    {
        m_Info->m_MessageLife = CKovoLifeTime(MESSAGE_LIFE);
        m_Info->m_Message = m_Message;
        m_Message.clear();
    }
    engine.PrintText(20, 24, m_Info->m_Message, false);
    // Once the life runs out the text is cleared, so later frames print an empty line.
    if (!m_Info->m_MessageLife.Update(GetWallClock()))
        m_Info->m_Message.clear();
}
