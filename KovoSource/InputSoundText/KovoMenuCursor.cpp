/*
 * Drives the open menus: a stack of menus, each with the index of the item it looks at. Key
 * messages either close the top menu, move its look-at over selectable items, or go to the
 * looked-at item, which may push a sub-menu through this cursor. Each frame DrawMenu first repairs
 * the look-at, then paints a black background, the header and footer bands cut from the two menu
 * bitmaps, the centred title and every item of the top menu. While m_Busy is set, keys are refused
 * and everything is drawn dimmed.
 */
#include "KovoMenuCursor.h"

#include "KovoMenu.h"
#include "KovoMenuLink.h"

#include "KovoStatesGameLink.h"

#include "KovoBitmapMgr.h"
#include "KovoBitmapWithAlpha.h"
#include "KovoEngine.h"

#include "Camera.h"

#include "NaloAssert.h"

namespace
{
// Only the colour file of each pair (m_Bitmap) is loaded by the constructor.
const CKovoBitmapWithAlpha s_MenuBitmap1("menu_bitmap1.bmp", "menu_bitmap1_a.bmp");
const CKovoBitmapWithAlpha s_MenuBitmap2("menu_bitmap2.bmp", "menu_bitmap2_a.bmp");

// The header and footer bands of a 480-line screen: 46 and 34 lines.
constexpr float HEADER_BOTTOM = 0.09583333f;
constexpr float FOOTER_TOP = 0.9291667f;

// A slice of a menu bitmap, as left, right, top and bottom pixels like the whole-bitmap rect in
// DrawMenu, stretched over a horizontal span of screen fractions.
struct BandPiece
{
    geRect m_Source;
    float m_Left;
    float m_Right;
};
// Three 46-line strips taken 49 lines apart from menu_bitmap1, each covering about a third of the
// width; the second and third start just left of the previous piece's end.
const BandPiece s_Header[] = {
    {{0, 256, 0, 46}, 0.0f, 0.33f}, {{0, 256, 49, 95}, 0.3299f, 0.66f}, {{0, 256, 98, 144}, 0.6599f, 1.0f}};
// The same for the footer: 34-line strips taken 37 lines apart from menu_bitmap2.
const BandPiece s_Footer[] = {
    {{0, 256, 0, 34}, 0.0f, 0.33f}, {{0, 256, 37, 71}, 0.33f, 0.66f}, {{0, 256, 74, 108}, 0.66f, 1.0f}};
} // namespace

const char* const CKovoMenuCursor::WAIT_TEXT = "Even wachten...";

CKovoMenuCursor::CKovoMenuCursor()
{
    CKovoBitmapMgr* bitmapMgr = CKovoEngine::Instance().GetBitmapMgr();
    NALO_ASSERT_TEXT(bitmapMgr != nullptr, "m_BitmapMgr", "No bitmap manager.");
    m_MenuBitmap1Handle = bitmapMgr->GetOrCreateBitmapFromFileName(s_MenuBitmap1.m_Bitmap);
    m_MenuBitmap2Handle = bitmapMgr->GetOrCreateBitmapFromFileName(s_MenuBitmap2.m_Bitmap);
    NALO_ASSERT_TEXT(m_MenuBitmap1Handle.IsNotNull(), "m_MenuBitmap1Handle.IsNotNull( )", "No menu_bitmap1.bmp.");
    NALO_ASSERT_TEXT(m_MenuBitmap2Handle.IsNotNull(), "m_MenuBitmap2Handle.IsNotNull( )", "No menu_bitmap2.bmp.");
}

CKovoMenuCursor::~CKovoMenuCursor()
{
    m_MenuBitmap1Handle.Release();
    m_MenuBitmap2Handle.Release();
}

void CKovoMenuCursor::PushMenu(CKovoMenu* a_Menu)
{
    NALO_ASSERT(a_Menu != 0);
    m_Stack.push_back({a_Menu, 0});
}

void CKovoMenuCursor::PopMenu()
{
    NALO_ASSERT(m_Stack.size() > 0);
    m_Stack.pop_back();
}

// Clears the look-at first, so a menu with no selectable item, or no items at all (the loop never
// runs), ends at -1; each item is tried at most once.
void CKovoMenuCursor::SetLookAt(int a_Start, bool a_Forward)
{
    if (m_Stack.empty())
        return;
    CKovoMenuStackItem& current = m_Stack.back();
    const int count = current.m_Menu->GetItemCount();
    current.m_LookAt = -1;
    for (int attempt = 0; attempt < count; ++attempt)
    {
        const int candidate = a_Forward ? a_Start + attempt : a_Start - attempt;
        // Wraps negative and overlarge indices: with 5 items, -1 gives ((-1 % 5) + 5) % 5 = 4, and
        // 5 gives 0.
        const int lookAt = ((candidate % count) + count) % count;
        if (current.m_Menu->GetItem(lookAt)->IsSelectable())
        {
            current.m_LookAt = lookAt;
            return;
        }
    }
}

bool CKovoMenuCursor::HandleKey(const MSG& a_Message)
{
    if (m_Busy || m_Stack.empty())
        return false;
    // Escape is read from the menu link, not from a_Message, and checked first; it pops even the
    // last menu, after which the empty stack refuses every key.
    if (CKovoMenuLink::Get().IsMenuPressed(VK_ESCAPE))
    {
        PlayMenuSound(MENU_SOUND_CLOSE);
        PopMenu();
        return true;
    }
    const int key = GetKeyDownCode(a_Message);
    if (key == VK_UP || key == VK_DOWN)
    {
        // Up from item 0 of four tries 3, 2, 1, 0 in that order. MENU_SOUND_MOVE has no file, so
        // this plays nothing.
        const int lookAt = m_Stack.back().m_LookAt;
        if (key == VK_UP)
            SetLookAt(lookAt - 1, false);
        else
            SetLookAt(lookAt + 1, true);
        PlayMenuSound(MENU_SOUND_MOVE);
        return true;
    }
    const CKovoMenuStackItem top = m_Stack.back();
    // Other keys go to the looked-at item; with no valid look-at they stay unhandled.
    if (top.m_LookAt < 0 || top.m_LookAt >= top.m_Menu->GetItemCount())
        return false;
    return top.m_Menu->GetItem(top.m_LookAt)->HandleKey(a_Message, *this);
}

void CKovoMenuCursor::DrawMenu(float a_X, float a_Y, const KovoMenuFont& a_Font)
{
    if (m_Stack.empty() || m_MenuBitmap1Handle.IsNull() || m_MenuBitmap2Handle.IsNull())
        return;
    CKovoStatesGameLink* game = CKovoStatesGameLink::Find();
    NALO_ASSERT_TEXT(game != nullptr, "m_Game", "The menu needs a game.");
    const KovoMenuFont titleFont = CKovoMenuLink::Get().GetMenuTitleFont();
    NALO_ASSERT_TEXT(titleFont.IsNotNull(), "m_Pointer", "No menu title font.");

    // Repairs the look-at every frame: after a push it is 0, and when item 0 is a dummy and item 1
    // is selectable, it becomes 1.
    SetLookAt(m_Stack.back().m_LookAt, true);
    const CKovoMenuStackItem top = m_Stack.back();

    CKovoEngine& engine = CKovoEngine::Instance();
    const CNaloRCPointer<CKovoBitmap> black = game->GetBlackBitmap();
    if (black.IsNotNull())
    {
        const geRect whole{0, black->GetWidth(), 0, black->GetHeight()};
        // The black bitmap is stretched over the whole screen as the menu's background.
        engine.DrawBitmapScaled(black, 0.0f, 1.0f, 0.0f, 1.0f, &whole, 255.0f, nullptr);
    }
    for (const BandPiece& piece : s_Header)
        engine.DrawBitmapScaled(m_MenuBitmap1Handle, piece.m_Left, piece.m_Right, 0.0f, HEADER_BOTTOM, &piece.m_Source,
                                255.0f, nullptr);
    for (const BandPiece& piece : s_Footer)
        engine.DrawBitmapScaled(m_MenuBitmap2Handle, piece.m_Left, piece.m_Right, FOOTER_TOP, 1.0f, &piece.m_Source,
                                255.0f, nullptr);

    const std::string title = m_Busy ? std::string(WAIT_TEXT) : top.m_Menu->GetTitle();
    const KovoMenuColour& titleColour = m_Busy ? m_DimColour : m_TitleColour;
    const float titleX = (1.0f - titleFont->GetTextWidth(title)) * 0.5f;
    // Centres the probe-line height inside the header band, then raises it slightly.
    const float titleY = (HEADER_BOTTOM - titleFont->GetTextHeight(KOVO_MENU_LINE_PROBE)) * 0.5f - 0.010416667f;
    titleFont->PrintOutlinedText(title, titleX, titleY, titleColour.m_R, titleColour.m_G, titleColour.m_B,
                                 titleColour.m_A, false);

    // Items start two lines below a_Y; x is reset for each item because Draw moves it, while y
    // carries on down one line per item.
    float y = a_Y + 2.0f * CKovoMenuItem::LineHeight(a_Font);
    for (int i = 0; i < top.m_Menu->GetItemCount(); ++i)
    {
        CKovoMenuItem* item = top.m_Menu->GetItem(i);
        // While busy every item is dimmed, selectable or not.
        const KovoMenuColour& colour = item->IsSelectable() && !m_Busy ? m_ItemColour : m_DimColour;
        float x = a_X;
        item->Draw(x, y, a_Font, i == top.m_LookAt, colour, m_LookedAtColour, m_MenuBitmap1Handle);
    }
}
