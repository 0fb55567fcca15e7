/*
 * Slider items plus shared key and value helpers: a key becomes a step, the step moves the value
 * inside 0..max, the set function applies it and the get function is read again, so after a key
 * m_Value holds what the get function reports. Draw draws the text, then a bar and a knob cut from
 * the cursor bitmap.
 */
#include "KovoMenuItemSlider.h"

#include "KovoMenuCursor.h"
#include "KovoMenuLink.h"

#include "KovoEngine.h"

#include "Camera.h"

#include "NaloAssert.h"

void KovoMenuReadValue(KovoMenuGetValueFunc a_GetValueFunc, int a_MaxValue, int32_t& a_Value, bool& a_Selectable)
{
    int value = 0;
    bool selectable = a_Selectable;
    a_GetValueFunc(&value, &selectable, a_MaxValue);
    a_Value = value;
    NALO_ASSERT_TEXT(a_Value >= 0 && a_Value <= a_MaxValue, "m_Value >= 0 && m_Value <= m_MaxValue",
                     "The value function's value is out of range.");
    a_Selectable = selectable;
}

int KovoMenuValueStep(const MSG& a_Message, bool& a_Enter)
{
    const int key = GetKeyDownCode(a_Message);
    a_Enter = key == VK_RETURN;
    // Enter counts as +1 and is the only key that wraps, so on a slider at max it goes back to 0.
    if (a_Enter)
        return 1;
    if (key == VK_LEFT || key == VK_SUBTRACT || key == VK_NUMPAD4 || GetCharCode(a_Message) == '-')
        return -1;
    if (key == VK_RIGHT || key == VK_ADD || key == VK_NUMPAD6)
        return 1;
    return 0;
}

int KovoMenuStepValue(int a_Value, int a_Step, int a_MaxValue, bool a_Wrap)
{
    // Example with max 10: 10+1 gives 0 when wrapping and 10 when clamped; 0-1 gives 10 or 0.
    int value = a_Value + a_Step;
    if (value < 0)
        value = a_Wrap ? a_MaxValue : 0;
    if (value > a_MaxValue)
        value = a_Wrap ? 0 : a_MaxValue;
    return value;
}

CKovoMenuItemSlider::CKovoMenuItemSlider(const std::string& a_Text, KovoMenuGetValueFunc a_GetValueFunc,
                                         KovoMenuSetValueFunc a_SetValueFunc, int a_MaxValue, int a_SoundType)
    : CKovoMenuItem(a_Text, a_SoundType), m_GetValueFunc(a_GetValueFunc), m_SetValueFunc(a_SetValueFunc),
      m_MaxValue(a_MaxValue)
{
    NALO_ASSERT(m_GetValueFunc);
    NALO_ASSERT(m_SetValueFunc);
    // Range 2..10, so Draw's division by the max never sees zero.
    NALO_ASSERT(m_MaxValue >= MIN_MAX_VALUE && m_MaxValue <= MAX_MAX_VALUE);
    RefreshValue();
}

void CKovoMenuItemSlider::RefreshValue()
{
    KovoMenuReadValue(m_GetValueFunc, m_MaxValue, m_Value, m_Selectable);
}

bool CKovoMenuItemSlider::HandleKey(const MSG& a_Message, CKovoMenuCursor& a_Cursor)
{
    bool enter = false;
    const int step = KovoMenuValueStep(a_Message, enter);
    if (step == 0)
        return false;
    PlaySound();
    const int value = KovoMenuStepValue(m_Value, step, m_MaxValue, enter);
    // The cursor is marked busy and the menu state gets one frame before the slow set call, and
    // another once the flag is cleared again.
    if (m_BusyWhileSetting)
    {
        a_Cursor.m_Busy = true;
        CKovoMenuLink::Get().RunMenuFrame();
    }
    m_SetValueFunc(value, m_MaxValue);
    // Read back rather than kept from value, since the get function reports what the setting
    // became.
    RefreshValue();
    if (m_BusyWhileSetting)
    {
        a_Cursor.m_Busy = false;
        CKovoMenuLink::Get().RunMenuFrame();
    }
    return true;
}

void CKovoMenuItemSlider::Draw(float& a_X, float& a_Y, const KovoMenuFont& a_Font, bool a_LookedAt,
                               const KovoMenuColour& a_Colour, const KovoMenuColour& a_LookedAtColour,
                               const CNaloRCPointer<CKovoBitmap>& a_CursorBitmap)
{
    const float y0 = a_Y;
    CKovoMenuItem::Draw(a_X, a_Y, a_Font, a_LookedAt, a_Colour, a_LookedAtColour, a_CursorBitmap);
    const float height = a_Y - y0;
    // Centers a band of height 0.016666668 in the text's height; e.g. height 0.05 gives barY = y0
    // + 0.016667.
    const float barY = y0 + (height - 0.016666668f) * 0.5f;
    if (a_CursorBitmap.IsNull())
        return;

    int barTop = 152;
    int knobLeft = 122;
    if (a_LookedAt)
    {
        barTop = 162;
        knobLeft = 133;
    }
    else if (!m_Selectable)
    {
        barTop = 189;
        knobLeft = 144;
    }
    CKovoEngine& engine = CKovoEngine::Instance();
    const geRect bar{61, 190, barTop, barTop + 8};
    engine.DrawBitmapScaled(a_CursorBitmap, 0.53125f, 0.73125f, barY + 0.008333334f,
                            barY + 0.008333334f + 0.016666668f, &bar, 255.0f, nullptr);
    // Example: value 5 of max 10 gives (0.5*112+4)*0.0015625 = 0.09375, so knobX = 0.625; value 0
    // gives 0.5375 and max gives 0.7125.
    const float knobX = 0.53125f +
                        (static_cast<float>(m_Value) / static_cast<float>(m_MaxValue) * 112.0f + 4.0f) * 0.0015625f;
    const geRect knob{knobLeft, knobLeft + 8, 172, 187};
    engine.DrawBitmapScaled(a_CursorBitmap, knobX, knobX + 0.0125f, barY, barY + 0.03125f, &knob, 255.0f, nullptr);
}
