// The intro's typing and timing.
#include "KovoGameState_GS_INTRO.h"

#include "KovoGameResources.h"
#include "KovoStatesApplicationLink.h"
#include "KovoStatesGameLink.h"
#include "KovoStatesTextLink.h"
#include "KovoSubLevel.h"

#include "KovoClock.h"
#include "KovoDebugSwitches.h"
#include "KovoEngine.h"

#include "NaloAssert.h"
#include "NaloFloatSetting.h"
#include "NaloFormat.h"
#include "NaloSetting.h"
#include "NaloTrace.h"

#include <algorithm>
#include <cmath>

// Writable, and shared by every intro instance.
int CKovoGameState_GS_INTRO::s_IntroMaxStep = 100;

CKovoGameState_GS_INTRO::CKovoGameState_GS_INTRO(CKovoStatesGameLink& a_Game, int a_State, const std::string& a_Name)
    : CKovoGameState(a_Game, a_State, a_Name)
{
    ReadFadeTimes(2.0f, 2.0f);
}

CKovoGameState_GS_INTRO::~CKovoGameState_GS_INTRO() = default;

bool CKovoGameState_GS_INTRO::IsFinished()
{
    if (GET_GLOBAL_SETTING_DebugGameState().GetBool())
        NaloTrace("GS_INRO has%s finished", m_Finished ? "" : "n't");
    return m_Finished;
}

// For 250 ms at 0.1 s per character, 2.5 rounds up to 3 and is then clamped to the range. Rounding
// up shows the first character from the first millisecond. A zero print time returns a_Max before
// the time is checked.
int CKovoGameState_GS_INTRO::CharsForTime(int a_Time, float a_CharPrintTime, int a_Min, int a_Max)
{
    NALO_ASSERT_MSG(a_Min<=a_Max, NaloFormat("a_Min (%i) > a_Max (%i)", a_Min, a_Max));
    if (a_CharPrintTime == 0.0f)
        return a_Max;
    NALO_ASSERT(a_Time != KOVOTIME_NONE);
    const double chars = std::ceil(static_cast<double>(a_Time) * 0.001 / static_cast<double>(a_CharPrintTime));
    if (chars <= a_Min)
        return a_Min;
    if (chars >= a_Max)
        return a_Max;
    return static_cast<int>(chars);
}

void CKovoGameState_GS_INTRO::DoHandle(bool a_FirstFrame)
{
    int32_t now = GetWallClock();
    if (a_FirstFrame)
    {
        m_Finished = false;
        if (GET_GLOBAL_SETTING_DebugSkipFonts().GetBool())
        {
            if (GET_GLOBAL_SETTING_DebugFont().GetBool())
                NaloTrace("CKovoGameState_GS_INTRO::DoHandle(): don't create font");
        }
        else if (m_Font.IsNull())
        {
            CKovoEngine& engine = CKovoEngine::Instance();
            NALO_ASSERT_TEXT(engine.GetInitialized(), "m_Initialized", std::string());
            // The font height is a fixed share of the screen height, truncated to whole pixels,
            // and the font is made only once per state object.
            const int size = static_cast<int>(static_cast<float>(engine.GetScreenHeight()) * 0.052083332f);
            m_Font = CKovoStatesTextLink::Get().CreateFontAlways(GetFont1Name(), size, 0, true);
        }

        // Both settings are read from the section named after the state. ShowTextTime defaults to
        // 1 s within 0..10 s and is kept in ms; CharPrintTime defaults to 0.1 s within 0..1 s.
        CNaloFloatSetting showTextTime("ShowTextTime", m_Name, 1.0f, 0.0f, 10.0f);
        m_ShowTextTime = static_cast<int32_t>(showTextTime.GetFloat() * 1000.0f);
        CNaloFloatSetting charPrintTime("CharPrintTime", m_Name, 0.1f, 0.0f, 1.0f);
        m_CharPrintTime = charPrintTime.GetFloat();
        const CNaloRCPointer<CKovoSubLevel> subLevel = GetGame().GetCurrentSubLevel();
        NALO_ASSERT_TEXT(subLevel.IsNotNull(), "m_Pointer", std::string());
        CNaloSetting description("Description", subLevel->GetName(), subLevel->GetName(), GetGameIniFileName());
        m_Text = description.GetValue();

        m_TextX = 0.034375f;
        // Position as fractions of the screen.
        m_TextY = 0.7f;
        m_CharsShown = 0;
        m_TimeShown = 0;
        // The clock is read again after the font and settings, so their time doesn't count as the
        // first step, which comes out 0.
        now = GetWallClock();
        m_PrevCallTime = now;
        m_Elapsed = 0;
    }

    CKovoStatesApplicationLink::Get().ProcessMessages(false);

    int32_t step = 0;
    // A step is 0 when either clock reading is KOVOTIME_NONE, and a 2 s stall still counts only
    // s_IntroMaxStep ms.
    if (now != KOVOTIME_NONE && m_PrevCallTime != KOVOTIME_NONE)
    {
        step = CKovoClock::TimeDiff(now, m_PrevCallTime);
        NALO_ASSERT(CKovoClock::TimeDiff( now, m_PrevCallTime ) >= 0);
    }
    step = std::min(step, s_IntroMaxStep);
    m_PrevCallTime = now;

    DoFrameHook(a_FirstFrame);

    const int length = static_cast<int>(m_Text.size());
    // Typing uses m_Elapsed from before this frame's step. Once every character is up, the hold
    // time starts to add up, and the intro finishes only when it exceeds ShowTextTime. An empty
    // text goes straight to the hold.
    if (m_CharsShown < length)
    {
        m_CharsShown = CharsForTime(m_Elapsed, m_CharPrintTime, 0, length);
    }
    else
    {
        m_TimeShown += step;
        if (m_TimeShown > m_ShowTextTime)
            m_Finished = true;
    }

    CKovoEngine& engine = CKovoEngine::Instance();
    engine.BeginFrame();
    // Without a font (DebugSkipFonts) nothing is printed, but time still runs and the intro still
    // finishes.
    if (m_Font.IsNotNull())
        m_Font->PrintTextAt(m_Text.substr(0, static_cast<size_t>(m_CharsShown)), m_TextX, m_TextY, 255.0f, 255.0f,
                            255.0f, 255.0f);
    DoFade(GetGame().GetEmptySubLevel());
    engine.EndFrame();

    m_Elapsed += step;
}
