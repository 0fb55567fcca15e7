// The loading screen: a centred waiting text, a progress bar running through
// a 5-second cycle, and under DebugLoading the stack of load steps in
// progress. Loading runs in long single calls elsewhere; the loaders keep the
// screen alive by calling UpdateLoadingScreen between their steps, which
// draws one loading frame at most every 100 ms. The game layer's loading and
// results screens derive from this class and replace the operations it adds.
#pragma once

#include "IKovoStateFont.h"
#include "KovoGameState.h"

#include "KovoBitmap.h"

#include "NaloRCPointer.h"

#include <string>

class CKovoGameState_GS_LOADING : public CKovoGameState
{
public:
    // Fades in at once (0 s) and out in 1 s by default.
    CKovoGameState_GS_LOADING(CKovoStatesGameLink& a_Game, int a_State, const std::string& a_Name);
    ~CKovoGameState_GS_LOADING() override;

    // One loading frame, unless one is running already (a loader called back
    // into the screen from inside it).
    void DoHandle(bool a_FirstFrame) override;

    // The share of the 5-second cycle reached now, 0 .. 99; notes the time.
    int ComputePercent();
    int32_t GetPercentTime() const { return m_PercentTime; }
    int GetPercent() const { return m_Percent; }
    int GetDrawnPercent() const { return m_DrawnPercent; }

    // ----- Operations the game layer's screens replace
    // First frame after each entry: the font (unless made), the text, centred.
    virtual void HandleOneFrame(bool a_FirstFrame);
    virtual void DrawTexts();
    // First frame after each entry: the bar's bitmaps and rectangle.
    virtual void CreateProgressBar();
    // Every frame, before the engine frame: the bar bitmap into the empty sub-level.
    virtual void AddBitmapsToWorld();
    virtual void DrawProgressBar(int a_Percent);

    // Length of the progress cycle, and the least time between two frames
    // drawn through UpdateLoadingScreen, ms.
    static constexpr int32_t CYCLE_TIME = 5000;
    static constexpr int32_t MIN_FRAME_INTERVAL = 100;

protected:
    void DoLoadingFrame(bool a_FirstFrame);
    void DrawOneFrame(int a_Percent, bool a_FirstFrame);

    bool m_InFrame = false;
    int32_t m_StartTime = -1;
    int32_t m_PercentTime = -1;
    int m_Percent = 0;
    int m_DrawnPercent = 0;
    std::string m_Text;
    CNaloRCPointer<IKovoStateFont> m_Font;
    float m_TextX = 0.0f;
    float m_TextY = 0.0f;
    float m_BarLeft = 0.0f;
    float m_BarRight = 0.0f;
    float m_BarTop = 0.0f;
    float m_BarBottom = 0.0f;
    float m_BarLength = 0.0f;
    CNaloRCPointer<CKovoBitmap> m_BarBitmap;
    CNaloRCPointer<CKovoBitmap> m_BarAlphaBitmap;
};

// Lets the loading screen draw a frame when GS_LOADING is current, entered,
// and the last frame's percentage was computed at least 100 ms ago.
void UpdateLoadingScreen();

// The stack of load steps in progress, outermost first: each running step
// (CKovoLoadUpdater) pushes its description when it starts and pops it when
// it ends.
void PushLoadDescription(const std::string& a_Description);
// Nothing when empty.
void PopLoadDescription();
int GetStackSize();
// Asserts "a_Index>=0 && a_Index<GetStackSize()".
const std::string& GetLoadDescription(int a_Index);
