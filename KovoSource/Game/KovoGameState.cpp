// The game-state base: entry and leaving, the per-frame entry and the fades.
#include "KovoGameState.h"

#include "KovoGameResources.h"
#include "KovoStatesApplicationLink.h"
#include "KovoStatesGameLink.h"

#include "KovoBitmapMgr.h"
#include "KovoClock.h"
#include "KovoDebugSwitches.h"
#include "KovoEngine.h"

#include "NaloAssert.h"
#include "NaloFloatSetting.h"
#include "NaloFormat.h"
#include "NaloReportError.h"
#include "NaloTrace.h"
#include "NaloTraceScope.h"

#include "Engine/Engine.h"

namespace
{
bool TraceGameState()
{
    // The setting is read on every call, so changing it takes effect at once.
    return GET_GLOBAL_SETTING_DebugGameState().GetBool();
}

int32_t ReadFadeTime(const char* a_Key, const std::string& a_Section, float a_Default)
{
    CNaloFloatSetting setting(a_Key, a_Section, a_Default, 0.0f, 10.0f);
    // Seconds become whole milliseconds by truncation: 1.5 gives 1500, and the header's default
    // 2000 corresponds to 2.0.
    return static_cast<int32_t>(setting.GetFloat() * 1000.0f);
}
} // namespace

const char* GetGameStateName(int a_State)
{
    static const char* const s_Names[GS_NR_STATES] = {"GS_NONE",    "GS_LOADING", "GS_INTRO", "GS_GAME",
                                                      "GS_RESULTS", "GS_MENU",    "GS_PAUSE", "GS_RESTART"};
    // Ids outside 0 to GS_NR_STATES-1, such as -1 or 8, give "?".
    return a_State >= 0 && a_State < GS_NR_STATES ? s_Names[a_State] : "?";
}

CKovoGameState::CKovoGameState(CKovoStatesGameLink& a_Game, int a_State, const std::string& a_Name)
    : m_Name(a_Name), m_State(a_State), m_Game(a_Game)
{
}

CKovoGameState::~CKovoGameState()
{
    // A derived state's hook is gone by now: only the base's own leaving runs.
    m_Entered = false;
}

int32_t CKovoGameState::GetWallClock()
{
    // Times are compared by their difference, so the counter's wrap does not
    // stop a fade.
    return static_cast<int32_t>(CKovoClock::GetSystemTime());
}

void CKovoGameState::BeginFrameOver(CKovoGameState* a_Underlying)
{
    // Objects are put into the world before BeginFrame and the overlay is drawn after it. This
    // keeps to the before-frame and inside-frame rules of the two hooks.
    if (a_Underlying != nullptr)
        a_Underlying->DoRenderGameObjects();
    CKovoEngine::Instance().BeginFrame();
    if (a_Underlying != nullptr)
        a_Underlying->DoRenderOverlay();
}

void CKovoGameState::ReadFadeTimes(float a_DefaultFadeIn, float a_DefaultFadeOut)
{
    m_FadeInTime = ReadFadeTime("FadeInTime", m_Name, a_DefaultFadeIn);
    m_FadeOutTime = ReadFadeTime("FadeOutTime", m_Name, a_DefaultFadeOut);
}

void CKovoGameState::Enter()
{
    // The flags are set only after DoEnter returns, so a throwing DoEnter leaves the state not
    // entered. The next Handle passes a_FirstFrame as true.
    DoEnter();
    m_FirstFrame = true;
    m_Entered = true;
}

void CKovoGameState::Leave()
{
    // The guard makes DoLeave run at most once per Enter.
    if (!m_Entered)
        return;
    DoLeave();
    m_Entered = false;
}

void CKovoGameState::Handle()
{
    NALO_TRACE_SCOPE();
    CKovoStatesApplicationLink& application = CKovoStatesApplicationLink::Get();
    if (application.IsMainWindowActive())
    {
        if (TraceGameState())
            NaloTrace("CKovoGameState::Handle() : before DoHandle( %s )", m_Name.c_str());
        DoHandle(m_FirstFrame);
        // Cleared only after an active frame, so frames spent inactive do not use up the
        // first-frame flag.
        m_FirstFrame = false;
        if (TraceGameState())
            NaloTrace("CKovoGameState::Handle() : after DoHandle( %s )", m_Name.c_str());
    }
    else
    {
        // Nothing is drawn while inactive: the loops that call this wait
        // for a message (the activation comes as one) instead of spinning.
        application.WaitForMessage();
        // In GS_GAME no messages are processed here after the wait.
        if (m_State != GS_GAME)
            application.ProcessMessages(false);
    }
}

// The default frame draws only the fade, over the game's empty sub-level.
void CKovoGameState::DoHandle(bool)
{
    CKovoEngine& engine = CKovoEngine::Instance();
    engine.BeginFrame();
    DoFade(GetGame().GetEmptySubLevel());
    engine.EndFrame();
}

void CKovoGameState::SetFadeState(int a_FadeState)
{
    m_FadeState = a_FadeState;
    // For example, FS_FADING_OUT with m_FadeOutTime 2000 gives a 2000 ms timer. FS_SHOWN, FS_NONE
    // and FS_FADED_OUT give KOVOTIME_NONE.
    const int lifeTime = a_FadeState == FS_FADING_IN    ? m_FadeInTime
                         : a_FadeState == FS_FADING_OUT ? m_FadeOutTime
                                                        : KOVOTIME_NONE;
    m_FadeTimer = CKovoLifeTime(lifeTime);
}

bool CKovoGameState::IsFadedIn()
{
    return !UsesFade() || m_FadeState == FS_NONE || m_FadeState == FS_SHOWN;
}

void CKovoGameState::UpdateFadeTimer(int32_t a_Now)
{
    CKovoLifeTime& timer = m_FadeTimer;
    // A timer without a lifetime counts as running for good and its fraction is left as it was.
    if (timer.m_LifeTime == KOVOTIME_NONE)
    {
        timer.m_Running = true;
        return;
    }
    // The first update fixes the end time. The sum is taken unsigned so that it wraps instead of
    // overflowing.
    if (timer.m_EndTime == KOVOTIME_NONE)
    {
        timer.m_EndTime = static_cast<int32_t>(static_cast<uint32_t>(a_Now) + static_cast<uint32_t>(timer.m_LifeTime));
        timer.m_Fraction = 1.0f;
        timer.m_Running = true;
        return;
    }
    // The unsigned difference cast back to signed stays right across the counter's wrap, as long
    // as the ends lie less than 2^31 ms apart. For example, lifetime 2000 started at 10000 ends at
    // 12000: at 11500 remaining is 500 and the fraction 0.25, and at 12001 remaining is -1, which
    // stops the timer.
    const int32_t remaining = static_cast<int32_t>(static_cast<uint32_t>(timer.m_EndTime) - static_cast<uint32_t>(a_Now));
    if (remaining < 0 || timer.m_LifeTime <= 0)
    {
        timer.m_Fraction = 0.0f;
        timer.m_Running = false;
        return;
    }
    timer.m_Fraction = static_cast<float>(remaining) / static_cast<float>(timer.m_LifeTime);
    timer.m_Running = true;
}

void CKovoGameState::DoFade(const CNaloRCPointer<IKovoEngineSubLevel>& a_SubLevel)
{
    if (IsFadedIn())
        return;

    UpdateFadeTimer(GetWallClock());
    // x rises from 0 to 255 as the fraction falls from 1 to 0. At a fraction of 0.25, x is 191.25,
    // so fading in draws alpha 63.75 and fading out draws 191.25.
    const float x = (1.0f - m_FadeTimer.m_Fraction) * 255.0f;
    float alpha = 255.0f;
    switch (m_FadeState)
    {
    case FS_FADING_IN:
        alpha = 255.0f - x;
        // The switch happens on the frame the timer stops, and that frame is still drawn with a
        // fraction of 0.
        if (!m_FadeTimer.m_Running)
            m_FadeState = FS_SHOWN;
        break;
    case FS_FADING_OUT:
        alpha = x;
        if (!m_FadeTimer.m_Running)
            m_FadeState = FS_FADED_OUT;
        break;
    // FS_FADED_OUT keeps covering the screen fully, because IsFadedIn stays false for it. FS_SHOWN
    // and FS_NONE returned earlier.
    case FS_FADED_OUT:
        alpha = 255.0f;
        break;
    default:
        NALO_ASSERT_TEXT(false, "false", NaloFormat("Invalid fadestate %d for state %s", m_FadeState, m_Name.c_str()));
    }

    CKovoEngine& engine = CKovoEngine::Instance();
    NALO_ASSERT_TEXT(engine.GetInFrame(), "engine.GetInFrame()", std::string());

    const CNaloRCPointer<CKovoBitmap> bitmap = engine.GetBitmapMgr()->FindBitmapByFileName(GetFadeBitmapFileName());
    // The fade state was already advanced above, so loops waiting for FS_FADED_OUT or FS_SHOWN
    // still end when the bitmap is missing, only without anything drawn.
    if (bitmap.IsNull())
    {
        NaloReportErrorAt(__FILE__, __LINE__, "CKovoGameState::DoFade() : bitmap not loaded");
        return;
    }
    // The bitmap must have been added to this sub-level with AddFadeBitmap beforehand.
    if (a_SubLevel.IsNull() || !a_SubLevel->GetBitmapHasBeenAdded(bitmap))
    {
        NaloReportErrorAt(__FILE__, __LINE__, "CKovoGameState::DoFade() : bitmap not added to world");
        return;
    }
    Engine_DrawPrintedText(engine.GetEngine());
    // The bitmap is stretched over the whole screen, 0 to 1 on both axes.
    engine.DrawBitmapScaled(bitmap, 0.0f, 1.0f, 0.0f, 1.0f, nullptr, alpha, nullptr);
}

const CKovo3DBitmapFileName& CKovoGameState::GetFadeBitmapFileName()
{
    return ::GetFadeBitmapFileName();
}

void CKovoGameState::AddFadeBitmap(const CNaloRCPointer<IKovoEngineSubLevel>& a_SubLevel)
{
    // The wrapper asserts "m_BitmapMgr".
    const CNaloRCPointer<CKovoBitmap> bitmap =
        CKovoEngine::Instance().GetBitmapMgr()->GetOrCreateBitmapFromFileName(GetFadeBitmapFileName());
    NALO_ASSERT(bitmap.IsNotNull());
    // a_SubLevel is used without a null check. Calling this again for the same sub-level adds
    // nothing.
    if (!a_SubLevel->GetBitmapHasBeenAdded(bitmap))
        a_SubLevel->AddBitmap(bitmap);
}
