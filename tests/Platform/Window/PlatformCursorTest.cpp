// Cursor placement, clipping and visibility.
#include "WindowFixture.h"

namespace
{
using PlatformCursor = WindowFixture;

// The clip rectangle's right and bottom edges are exclusive. With {100,100,200,150}, a placement
// at (300,300) lands on (199,149), and one at (50,50) lands on (100,100).
TEST_F(PlatformCursor, ClipRectangleHoldsTheCursor)
{
    ShowActive();
    const RECT clip{100, 100, 200, 150};
    ASSERT_TRUE(ClipCursor(&clip));
    RECT current;
    ASSERT_TRUE(GetClipCursor(&current));
    EXPECT_EQ(current.left, 100);
    EXPECT_EQ(current.bottom, 150);

    POINT cursor;
    SetCursorPos(50, 50);
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, 100);
    EXPECT_EQ(cursor.y, 100);
    SetCursorPos(300, 300);
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, 199);
    EXPECT_EQ(cursor.y, 149);
    // Pointer motion stays inside too.
    PlatformInjectMouseMove(m_Window, 5, 5, -300, -300);
    // The injected move of -300,-300 from (5,5) would leave the rectangle. Once the move is
    // drained, the cursor sits at the clip's top-left corner.
    Drain();
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, 100);
    EXPECT_EQ(cursor.y, 100);

    // A null clip frees placement again. The clip reported afterwards spans the screen, with its
    // right edge equal to the screen width.
    ASSERT_TRUE(ClipCursor(nullptr));
    SetCursorPos(10, 20);
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, 10);
    EXPECT_EQ(cursor.y, 20);
    ASSERT_TRUE(GetClipCursor(&current));
    EXPECT_EQ(current.right, GetSystemMetrics(SM_CXSCREEN));
}

TEST_F(PlatformCursor, SetCursorPosOverTheWindowMovesThePointer)
{
    ShowActive();
    // Clearing the record first makes the next message the one the placement caused.
    Recorded().clear();
    ASSERT_TRUE(SetCursorPos(160, 100));
    MSG msg = Next();
    EXPECT_EQ(msg.message, WM_MOUSEMOVE); // as Windows does after a placement
    EXPECT_EQ(GET_X_LPARAM(msg.lParam), 160);
    POINT cursor;
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, 160);
}

TEST_F(PlatformCursor, ShowCursorCountsAndSetCursorSwaps)
{
    // Each FALSE lowers the display count and each TRUE raises it, and every call returns the new
    // count. So -1, -2, -1, 0 ends where it began.
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_EQ(ShowCursor(FALSE), -2);
    EXPECT_EQ(ShowCursor(TRUE), -1);
    EXPECT_EQ(ShowCursor(TRUE), 0);
    const HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    EXPECT_NE(arrow, nullptr);
    // The program's own resources hold no cursor.
    EXPECT_EQ(LoadCursorA(reinterpret_cast<HINSTANCE>(0x400000), MAKEINTRESOURCEA(32512)), nullptr);
    // SetCursor returns the previous cursor: the arrow the first time, then nullptr once the
    // cursor has been cleared.
    EXPECT_EQ(SetCursor(nullptr), arrow);
    EXPECT_EQ(SetCursor(arrow), nullptr);
}
} // namespace
