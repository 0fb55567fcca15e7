// One line of a menu: the base of the menu item kinds. Every item handles a
// key message with the help of the menu cursor and draws itself on a running
// screen position (fractions of the screen); items also play the menu sounds.
#pragma once

#include "IKovoStateFont.h"

#include "NaloObject.h"
#include "NaloRCPointer.h"

#include "Window/PlatformWindow.h"

#include <cstdint>
#include <string>

class CKovoBitmap;
class CKovoMenu;
class CKovoMenuCursor;

using KovoMenuFont = CNaloRCPointer<IKovoStateFont>;

// Red, green, blue and alpha, each 0..255.
struct KovoMenuColour
{
    float m_R = 255.0f;
    float m_G = 255.0f;
    float m_B = 255.0f;
    float m_A = 255.0f;
};

// Every line is measured with this text, whatever it holds.
extern const char* const KOVO_MENU_LINE_PROBE;

// Readers of a key message.
bool IsKeyDownMessage(const MSG& a_Message);
// The virtual-key code of a key-down message, 0 for any other message.
int GetKeyDownCode(const MSG& a_Message);
bool IsCharMessage(const MSG& a_Message);
// The character of a character message, 0 for any other message.
int GetCharCode(const MSG& a_Message);

// Menu sounds: 0 and 4 are silent, 1 opens, 2 closes, 3 ticks.
enum
{
    MENU_SOUND_NONE = 0,
    MENU_SOUND_OPEN = 1,
    MENU_SOUND_CLOSE = 2,
    MENU_SOUND_TICK = 3,
    MENU_SOUND_MOVE = 4
};
// Asserts on an unknown type.
void PlayMenuSound(int a_Type);

class CKovoMenuItem : public CNaloObject
{
    friend class CKovoMenu;

public:
    CKovoMenuItem(const std::string& a_Text, int a_SoundType);
    ~CKovoMenuItem() override = default;

    virtual bool HandleKey(const MSG& a_Message, CKovoMenuCursor& a_Cursor);
    virtual void Draw(float& a_X, float& a_Y, const KovoMenuFont& a_Font, bool a_LookedAt,
                      const KovoMenuColour& a_Colour, const KovoMenuColour& a_LookedAtColour,
                      const CNaloRCPointer<CKovoBitmap>& a_CursorBitmap);

    void PlaySound() { PlayMenuSound(m_SoundType); }

    CKovoMenu* GetParentMenu() const { return m_ParentMenu; }
    bool IsSelectable() const { return m_Selectable; }
    int GetSoundType() const { return m_SoundType; }
    const std::string& GetText() const { return m_Text; }

    static float LineHeight(const KovoMenuFont& a_Font);

protected:
    CKovoMenu* m_ParentMenu = nullptr;
    bool m_Selectable = true;
    int32_t m_SoundType = 0;
    std::string m_Text;
};
