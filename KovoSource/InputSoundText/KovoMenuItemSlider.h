// A slider over the integers 0..max, read and applied through two value
// functions.
#pragma once

#include "KovoMenuItem.h"

// Writes the current value and may change the selectable flag it is handed.
using KovoMenuGetValueFunc = void (*)(int* a_Value, bool* a_Selectable, int a_MaxValue);
// Applies a new value.
using KovoMenuSetValueFunc = void (*)(int a_Value, int a_MaxValue);

class CKovoMenuItemSlider : public CKovoMenuItem
{
public:
    static constexpr int MIN_MAX_VALUE = 2;
    static constexpr int MAX_MAX_VALUE = 10;

    CKovoMenuItemSlider(const std::string& a_Text, KovoMenuGetValueFunc a_GetValueFunc,
                        KovoMenuSetValueFunc a_SetValueFunc, int a_MaxValue, int a_SoundType);

    bool HandleKey(const MSG& a_Message, CKovoMenuCursor& a_Cursor) override;
    void Draw(float& a_X, float& a_Y, const KovoMenuFont& a_Font, bool a_LookedAt, const KovoMenuColour& a_Colour,
              const KovoMenuColour& a_LookedAtColour, const CNaloRCPointer<CKovoBitmap>& a_CursorBitmap) override;

    void RefreshValue();
    int GetValue() const { return m_Value; }

    // Set by the owner: the set call takes long, so the menu shows its wait
    // text for it.
    bool m_BusyWhileSetting = false;

protected:
    KovoMenuGetValueFunc m_GetValueFunc = nullptr;
    KovoMenuSetValueFunc m_SetValueFunc = nullptr;
    int32_t m_MaxValue = 0;
    int32_t m_Value = 0;
};

// Reads a value through a get function: the value must lie in 0..max; the
// selectable flag is handed in and taken back.
void KovoMenuReadValue(KovoMenuGetValueFunc a_GetValueFunc, int a_MaxValue, int32_t& a_Value, bool& a_Selectable);
// The step of a slider or list key: -1, +1, or 0 for a key that is not one;
// a_Enter tells Enter (which always wraps) from the arrows.
int KovoMenuValueStep(const MSG& a_Message, bool& a_Enter);
// The value after a step, clamped or wrapped into 0..max.
int KovoMenuStepValue(int a_Value, int a_Step, int a_MaxValue, bool a_Wrap);
