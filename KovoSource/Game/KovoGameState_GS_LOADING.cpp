// The loading screen, its refresh from the loaders and the stack of load
// step descriptions.
#include "KovoGameState_GS_LOADING.h"

#include "KovoGameResources.h"
#include "KovoStatesApplicationLink.h"
#include "KovoStatesGameLink.h"
#include "KovoStatesTextLink.h"

#include "KovoBitmapMgr.h"
#include "KovoClock.h"
#include "KovoDebugSwitches.h"
#include "KovoEngine.h"

#include "NaloAssert.h"
#include "NaloFormat.h"
#include "NaloGeometry.h"
#include "NaloSetting.h"
#include "NaloTrace.h"

#include <cmath>
#include <vector>

namespace
{
// Text id of "Please wait..".
constexpr int TEXT_ID_LOADING = 46;

// A function-local static, built on first use and shared by every loading state; pushed
// descriptions are kept as copies.
std::vector<std::string>& LoadDescriptions()
{
    static std::vector<std::string> s_LoadDescriptions;
    return s_LoadDescriptions;
}
} // namespace

void PushLoadDescription(const std::string& a_Description)
{
    LoadDescriptions().push_back(a_Description);
}

void PopLoadDescription()
{
    if (!LoadDescriptions().empty())
        LoadDescriptions().pop_back();
}

int GetStackSize()
{
    return static_cast<int>(LoadDescriptions().size());
}

const std::string& GetLoadDescription(int a_Index)
{
    NALO_ASSERT(a_Index>=0 && a_Index<GetStackSize());
    return LoadDescriptions()[static_cast<size_t>(a_Index)];
}

void UpdateLoadingScreen()
{
    CKovoStatesGameLink* game = CKovoStatesGameLink::Find();
    // Nothing happens before the game exists or while another state is current.
    if (game == nullptr || game->GetCurrentStateId() != GS_LOADING)
        return;
    auto* state = dynamic_cast<CKovoGameState_GS_LOADING*>(game->GetGameState(GS_LOADING));
    NALO_ASSERT_TEXT(state != nullptr, "dynamic_cast<CKovoGameState_GS_LOADING*>( state ) != 0", std::string());
    // A percentage never computed counts as long ago.
    const int32_t last = state->GetPercentTime();
    // The unsigned subtraction keeps the difference right across the clock's wraparound. With the
    // last percentage at 1000 ms, a call at 1050 returns and one at 1100 draws.
    if (last != KOVOTIME_NONE &&
        static_cast<int32_t>(static_cast<uint32_t>(CKovoGameState::GetWallClock()) - static_cast<uint32_t>(last)) <
            CKovoGameState_GS_LOADING::MIN_FRAME_INTERVAL)
        return;
    // The throttle reads m_PercentTime, which ComputePercent sets on every loading frame.
    if (state->GetEntered())
        state->Handle();
}

CKovoGameState_GS_LOADING::CKovoGameState_GS_LOADING(CKovoStatesGameLink& a_Game, int a_State,
                                                     const std::string& a_Name)
    : CKovoGameState(a_Game, a_State, a_Name)
{
    ReadFadeTimes(0.0f, 1.0f);
}

CKovoGameState_GS_LOADING::~CKovoGameState_GS_LOADING() = default;

void CKovoGameState_GS_LOADING::DoHandle(bool a_FirstFrame)
{
    // m_InFrame is also cleared when the frame throws, so a failed frame doesn't block every later
    // one.
    if (m_InFrame)
        return;
    m_InFrame = true;
    try
    {
        DoLoadingFrame(a_FirstFrame);
    }
    catch (...)
    {
        m_InFrame = false;
        throw;
    }
    m_InFrame = false;
}

void CKovoGameState_GS_LOADING::DoLoadingFrame(bool a_FirstFrame)
{
    if (a_FirstFrame)
    {
        // Each entry restarts the cycle at 0 and rebuilds the bar and the text.
        m_StartTime = GetWallClock();
        m_Percent = 0;
        m_DrawnPercent = 0;
        CreateProgressBar();
        HandleOneFrame(a_FirstFrame);
    }
    AddBitmapsToWorld();
    CKovoStatesApplicationLink::Get().ProcessMessages(false);
    m_Percent = ComputePercent();

    // The bar is drawn at the old percentage and at every multiple of 10 on
    // the way to the new one, wrapping from 99 to 0.
    int p = m_DrawnPercent;
    bool first = true;
    // From 5 to 27 it draws 5, 10 and 20 but not 27; from 95 to 3 it draws 95 and 0. When the
    // percentage hasn't moved, no frame is drawn. This includes the first frame if less than 50 ms
    // has passed.
    while (p != m_Percent)
    {
        if (first || p % 10 == 0)
            DrawOneFrame(p, a_FirstFrame);
        first = false;
        p = (p + 1) % 100;
    }
    m_DrawnPercent = m_Percent;
}

// The console goes under the bar and texts, and the fade over everything.
void CKovoGameState_GS_LOADING::DrawOneFrame(int a_Percent, bool a_FirstFrame)
{
    CKovoEngine& engine = CKovoEngine::Instance();
    CKovoStatesApplicationLink& application = CKovoStatesApplicationLink::Get();
    engine.BeginFrame();
    if (application.IsConsoleActive())
        application.RenderConsole();
    DrawProgressBar(a_Percent);
    try
    {
        DrawTexts();
    }
    catch (...)
    {
        NaloTrace("\nException! CKovoGameState_GS_LOADING::HandleOneFrame(%d).\n\n", a_FirstFrame ? 1 : 0);
        throw;
    }
    if (GET_GLOBAL_SETTING_DebugLoading().GetBool())
    {
        // Seconds from the cycle's start to the last computed percentage. The descriptions stack
        // up from the screen's bottom, 20 px a line, with the outermost at the bottom carrying the
        // time.
        const float seconds = CKovoClock::ToSeconds(CKovoClock::TimeDiff(m_PercentTime, m_StartTime));
        for (int i = 0; i < GetStackSize(); ++i)
        {
            const std::string text =
                i == 0 ? NaloFormat("%s; %.2f seconds", GetLoadDescription(i).c_str(), seconds) : GetLoadDescription(i);
            engine.PrintText(0, engine.GetScreenHeight() - 20 * (i + 1), text, true);
        }
    }
    DoFade(GetGame().GetEmptySubLevel());
    engine.EndFrame();
}

int CKovoGameState_GS_LOADING::ComputePercent()
{
    const int32_t now = GetWallClock();
    m_PercentTime = now;
    const double seconds = CKovoClock::ToSeconds(CKovoClock::TimeDiff(now, m_StartTime));
    // At 7.3 s after the start, 7.3 mod 5 = 2.3 s, which gives 46%. The clamp keeps a negative
    // clock difference at 0.
    const int percent = static_cast<int>(std::fmod(seconds, CYCLE_TIME * 0.001) / (CYCLE_TIME * 0.001) * 100.0);
    return percent < 0 ? 0 : percent > 99 ? 99 : percent;
}

void CKovoGameState_GS_LOADING::HandleOneFrame(bool)
{
    if (GET_GLOBAL_SETTING_DebugSkipFonts().GetBool())
    {
        if (GET_GLOBAL_SETTING_DebugFont().GetBool())
            NaloTrace("CKovoGameState_GS_LOADING::HandleOneFrame(): don't create font");
        return;
    }
    CKovoEngine& engine = CKovoEngine::Instance();
    if (m_Font.IsNull())
    {
        NALO_ASSERT_TEXT(engine.GetInitialized(), "m_Initialized", std::string());
        // Twice the intro's share of the screen height.
        const int size = static_cast<int>(static_cast<float>(engine.GetScreenHeight()) * 0.104166664f);
        m_Font = CKovoStatesTextLink::Get().CreateFontAlways(GetFont1Name(), size, 0, true);
    }
    m_Text = CKovoStatesTextLink::Get().GetText(TEXT_ID_LOADING);
    NALO_ASSERT_TEXT(m_Font.IsNotNull(), "m_Pointer", std::string());
    // Text sizes are screen fractions, so a text 0.3 wide starts at x 0.35.
    m_TextX = (1.0f - m_Font->GetTextWidth(m_Text)) * 0.5f;
    m_TextY = (1.0f - m_Font->GetTextHeight(m_Text)) * 0.5f;
}

void CKovoGameState_GS_LOADING::DrawTexts()
{
    if (m_Font.IsNotNull())
        m_Font->PrintTextAt(m_Text, m_TextX, m_TextY, 255.0f, 255.0f, 255.0f, 255.0f);
}

void CKovoGameState_GS_LOADING::CreateProgressBar()
{
    CKovoBitmapMgr* bitmapMgr = CKovoEngine::Instance().GetBitmapMgr();
    m_BarBitmap = bitmapMgr->GetOrCreateBitmap("progress.bmp");
    m_BarAlphaBitmap = bitmapMgr->GetOrCreateBitmap("progress_a.bmp");
    // The alpha map is attached only when both bitmaps loaded.
    if (m_BarBitmap.IsNotNull() && m_BarAlphaBitmap.IsNotNull())
        m_BarBitmap->SetAlphaBitmap(m_BarAlphaBitmap);
    // The bar spans x 0.3..0.7 and y 0.8..0.82 at full length.
    m_BarLength = 0.4f;
    m_BarLeft = 0.3f;
    m_BarRight = 0.7f;
    m_BarTop = 0.8f;
    m_BarBottom = 0.82f;
}

void CKovoGameState_GS_LOADING::AddBitmapsToWorld()
{
    if (m_BarBitmap.IsNull())
        return;
    const CNaloRCPointer<IKovoEngineSubLevel> emptySubLevel = GetGame().GetEmptySubLevel();
    // Added once to the empty sub-level; later frames find it there.
    if (!emptySubLevel->GetBitmapHasBeenAdded(m_BarBitmap))
        emptySubLevel->AddBitmap(m_BarBitmap);
}

void CKovoGameState_GS_LOADING::DrawProgressBar(int a_Percent)
{
    if (m_BarBitmap.IsNull())
        return;
    // At 50% the right edge is 0.3 + 0.5 × 0.4 = 0.5; at 99% it is 0.696.
    m_BarRight = m_BarLeft + static_cast<float>(a_Percent) * 0.01f * m_BarLength;
    // The bar flickers.
    const float alpha = RandomFloat(180.0f, 255.0f);
    CKovoEngine::Instance().DrawBitmapScaled(m_BarBitmap, m_BarLeft, m_BarRight, m_BarTop, m_BarBottom, nullptr, alpha,
                                             nullptr);
}
