// The menu item base, the key-message readers and the menu sounds.
#include "KovoMenuItem.h"

#include "KovoMenuLink.h"
#include "KovoSoundFileName.h"

#include "NaloAssert.h"
#include "NaloFormat.h"

// Measuring one fixed text gives every line the same height, whatever text it holds.
const char* const KOVO_MENU_LINE_PROBE = "y9jkl_|1!NJY";

bool IsKeyDownMessage(const MSG& a_Message)
{
    return a_Message.message == WM_KEYDOWN;
}

int GetKeyDownCode(const MSG& a_Message)
{
    return IsKeyDownMessage(a_Message) ? static_cast<int>(a_Message.wParam) : 0;
}

bool IsCharMessage(const MSG& a_Message)
{
    return a_Message.message == WM_CHAR;
}

int GetCharCode(const MSG& a_Message)
{
    return IsCharMessage(a_Message) ? static_cast<int>(a_Message.wParam) : 0;
}

void PlayMenuSound(int a_Type)
{
    // Indexed by menu sound type; a null entry plays nothing.
    static const char* const files[] = {nullptr, "OpenenRequestor.wav", "SluitenRequestor.wav", "Trin.wav", nullptr};
    // The unsigned cast turns negative types into huge values, so one compare rejects both ends:
    // -1 is refused like 5.
    if (static_cast<unsigned>(a_Type) >= sizeof(files) / sizeof(files[0]))
    {
        NALO_ASSERT_TEXT(false, "false", NaloFormat("No such menu sound type '%i'.", a_Type));
        return;
    }
    if (files[a_Type] != nullptr)
        CKovoMenuLink::Get().PlayMenuSoundFile(CKovoSoundFileName(files[a_Type]));
}

CKovoMenuItem::CKovoMenuItem(const std::string& a_Text, int a_SoundType) : m_SoundType(a_SoundType), m_Text(a_Text)
{
}

bool CKovoMenuItem::HandleKey(const MSG&, CKovoMenuCursor&)
{
    // Plain items take no keys, so the cursor reports the key as unhandled.
    return false;
}

float CKovoMenuItem::LineHeight(const KovoMenuFont& a_Font)
{
    NALO_ASSERT_TEXT(a_Font.IsNotNull(), "m_Pointer", "No font.");
    return a_Font->GetTextHeight(KOVO_MENU_LINE_PROBE);
}

void CKovoMenuItem::Draw(float& a_X, float& a_Y, const KovoMenuFont& a_Font, bool a_LookedAt,
                         const KovoMenuColour& a_Colour, const KovoMenuColour& a_LookedAtColour,
                         const CNaloRCPointer<CKovoBitmap>&)
{
    const float height = LineHeight(a_Font);
    const KovoMenuColour& colour = a_LookedAt ? a_LookedAtColour : a_Colour;
    // Prints at the given position, then moves a_Y down one line and a_X past the text, so derived
    // items can print their value after the label on the label's own row.
    a_Font->PrintOutlinedText(m_Text, a_X, a_Y, colour.m_R, colour.m_G, colour.m_B, colour.m_A, false);
    a_Y += height;
    a_X += a_Font->GetTextWidth(m_Text);
}
