// The message queue: key messages with virtual-key codes and Win32 lParam
// bits, characters in Windows-1252, mouse, activation, close and quit,
// filters, posting and sending, and the async key state.
#include "WindowFixture.h"

#include <algorithm>
#include <iterator>

namespace
{
using PlatformMessage = WindowFixture;

// SDL scancode numbers (stable across SDL 2 releases) and modifier bits.
constexpr int SC_A = 4, SC_E = 8, SC_Z = 29, SC_1 = 30, SC_0 = 39, SC_RETURN = 40, SC_ESCAPE = 41,
              SC_BACKSPACE = 42, SC_SPACE = 44, SC_SEMICOLON = 51, SC_GRAVE = 53, SC_SLASH = 56, SC_F1 = 58,
              SC_F4 = 61, SC_F11 = 68, SC_PRINTSCREEN = 70, SC_PAUSE = 72, SC_INSERT = 73, SC_PAGEUP = 75,
              SC_DELETE = 76, SC_RIGHT = 79, SC_LEFT = 80, SC_UP = 82, SC_KP_DIVIDE = 84, SC_KP_MULTIPLY = 85,
              SC_KP_MINUS = 86, SC_KP_ENTER = 88, SC_KP_4 = 92, SC_KP_0 = 98, SC_KP_PERIOD = 99, SC_LCTRL = 224,
              SC_LSHIFT = 225, SC_LALT = 226, SC_RCTRL = 228, SC_RSHIFT = 229, SC_RALT = 230;
// Passed as the modifier state of keypad cases only; with it set the keypad 4 and 0 are expected
// as VK_NUMPAD4 and VK_NUMPAD0, and without it as arrow or editing keys.
constexpr unsigned KMOD_NUMLOCK = 0x1000;

// One row of the table: the SDL key injected, and the wParam and lParam bits the queue must report
// for it.
struct KeyCase
{
    // The SDL scancode handed to PlatformInjectScancode for both the press and the release.
    int m_Scancode;
    // Modifier bits sent with both injections, so the down and the up map to the same virtual key.
    unsigned m_Modifiers;
    // Expected wParam of both WM_KEYDOWN and WM_KEYUP; left and right Shift or Ctrl share one code
    // and differ only in the scan code or the extended bit.
    int m_VirtualKey;
    int m_ScanCode;  // bits 16-23 of lParam
    bool m_Extended; // bit 24
};

// Each row is pressed and released, then the two messages are read back in order and compared
// field by field.
TEST_F(PlatformMessage, KeysCarryVirtualKeyCodesAndScanCodes)
{
    const KeyCase cases[] = {
        {SC_A, 0, 'A', 0x1E, false},
        {SC_Z, 0, 'Z', 0x2C, false},
        {SC_1, 0, '1', 0x02, false},
        {SC_0, 0, '0', 0x0B, false},
        {SC_RETURN, 0, VK_RETURN, 0x1C, false},
        {SC_KP_ENTER, 0, VK_RETURN, 0x1C, true},
        {SC_ESCAPE, 0, VK_ESCAPE, 0x01, false},
        {SC_SPACE, 0, VK_SPACE, 0x39, false},
        {SC_SEMICOLON, 0, VK_OEM_1, 0x27, false},
        {SC_GRAVE, 0, VK_OEM_3, 0x29, false},
        {SC_SLASH, 0, VK_OEM_2, 0x35, false},
        {SC_F1, 0, VK_F1, 0x3B, false},
        {SC_F11, 0, VK_F11, 0x57, false},
        {SC_PRINTSCREEN, 0, VK_SNAPSHOT, 0x37, true},
        {SC_PAUSE, 0, VK_PAUSE, 0x45, true},
        {SC_INSERT, 0, VK_INSERT, 0x52, true},
        {SC_DELETE, 0, VK_DELETE, 0x53, true},
        {SC_PAGEUP, 0, VK_PRIOR, 0x49, true},
        {SC_LEFT, 0, VK_LEFT, 0x4B, true},
        {SC_RIGHT, 0, VK_RIGHT, 0x4D, true},
        {SC_UP, 0, VK_UP, 0x48, true},
        {SC_KP_4, KMOD_NUMLOCK, VK_NUMPAD4, 0x4B, false},
        {SC_KP_4, 0, VK_LEFT, 0x4B, false}, // num lock off: the keypad's own arrow
        {SC_KP_0, KMOD_NUMLOCK, VK_NUMPAD0, 0x52, false},
        {SC_KP_PERIOD, 0, VK_DELETE, 0x53, false},
        {SC_KP_DIVIDE, 0, VK_DIVIDE, 0x35, true},
        {SC_KP_MULTIPLY, 0, VK_MULTIPLY, 0x37, false},
        {SC_KP_MINUS, 0, VK_SUBTRACT, 0x4A, false},
        {SC_LSHIFT, 0, VK_SHIFT, 0x2A, false},
        {SC_RSHIFT, 0, VK_SHIFT, 0x36, false},
        {SC_LCTRL, 0, VK_CONTROL, 0x1D, false},
        {SC_RCTRL, 0, VK_CONTROL, 0x1D, true},
    };
    // Key messages are expected to carry m_Window as their hwnd, so the window is shown and made
    // active first.
    ShowActive();
    for (const KeyCase& key : cases)
    {
        SCOPED_TRACE(key.m_Scancode);
        PlatformInjectScancode(nullptr, key.m_Scancode, true, key.m_Modifiers);
        PlatformInjectScancode(nullptr, key.m_Scancode, false, key.m_Modifiers);
        // The repeat count 1 sits in the low word. For A: 1 | 0x1E << 16 = 0x001E0001; keypad
        // Enter adds bit 24, giving 0x011C0001.
        const uint32_t base = 1u | (static_cast<uint32_t>(key.m_ScanCode) << 16) | (key.m_Extended ? 1u << 24 : 0u);

        MSG down = Next();
        EXPECT_EQ(down.hwnd, m_Window);
        EXPECT_EQ(down.message, WM_KEYDOWN);
        EXPECT_EQ(down.wParam, static_cast<WPARAM>(key.m_VirtualKey));
        EXPECT_EQ(static_cast<uint32_t>(down.lParam), base);

        MSG up = Next();
        EXPECT_EQ(up.message, WM_KEYUP);
        EXPECT_EQ(up.wParam, static_cast<WPARAM>(key.m_VirtualKey));
        // A release also sets the previous-state bit 30 and the transition bit 31, so A's up is
        // 0xC01E0001.
        EXPECT_EQ(static_cast<uint32_t>(up.lParam), base | (1u << 30) | (1u << 31));
    }
    // A WM_NULL from Next() marks an empty queue, so each row is checked to make one down and one
    // up and nothing more.
    EXPECT_EQ(Next().message, WM_NULL);
}

TEST_F(PlatformMessage, RepeatAndAltKeys)
{
    ShowActive();
    PlatformInjectScancode(nullptr, SC_A, true);
    // The second press, with its last argument set, is read as a repeat and must carry bit 30.
    PlatformInjectScancode(nullptr, SC_A, true, 0, true);
    EXPECT_EQ(static_cast<uint32_t>(Next().lParam) & (1u << 30), 0u);
    EXPECT_EQ(static_cast<uint32_t>(Next().lParam) & (1u << 30), 1u << 30); // was down before
    PlatformInjectScancode(nullptr, SC_A, false);
    // A's release is taken off the queue so the ALT messages come next.
    Next();

    // With ALT held keys become system keys with the context bit; ALT+F4 closes.
    PlatformInjectScancode(nullptr, SC_LALT, true);
    PlatformInjectScancode(nullptr, SC_F4, true);
    MSG alt = Next();
    EXPECT_EQ(alt.message, WM_SYSKEYDOWN);
    EXPECT_EQ(alt.wParam, static_cast<WPARAM>(VK_MENU));
    MSG f4 = Next();
    EXPECT_EQ(f4.message, WM_SYSKEYDOWN);
    EXPECT_EQ(f4.wParam, static_cast<WPARAM>(VK_F4));
    // Bit 29 is the context bit, set because ALT is still held.
    EXPECT_NE(static_cast<uint32_t>(f4.lParam) & (1u << 29), 0u);
    Recorded().clear();
    // Dispatching the F4 press through the procedure is expected to record the key, then
    // WM_SYSCOMMAND, then WM_CLOSE, in that order.
    DispatchMessageA(&f4);
    const std::vector<UINT> closing = {WM_SYSKEYDOWN, WM_SYSCOMMAND, WM_CLOSE};
    EXPECT_EQ(RecordedNumbers(), closing);
    PlatformInjectScancode(nullptr, SC_RALT, true);
    PlatformInjectScancode(nullptr, SC_RALT, false);
    // Right ALT maps to the same VK_MENU as left ALT.
    EXPECT_EQ(Next().wParam, static_cast<WPARAM>(VK_MENU));
    MSG altUp = Next();
    EXPECT_EQ(altUp.message, WM_SYSKEYUP);
    EXPECT_NE(static_cast<uint32_t>(altUp.lParam) & (1u << 24), 0u); // right ALT is extended
}

TEST_F(PlatformMessage, TranslateTurnsTypedTextIntoWindows1252Characters)
{
    ShowActive();
    PlatformInjectScancode(nullptr, SC_E, true);
    PlatformInjectText(nullptr, "\xC3\xA9"); // é
    PlatformInjectScancode(nullptr, SC_E, false);
    MSG down = Next();
    ASSERT_EQ(down.message, WM_KEYDOWN);
    // TranslateMessage returns TRUE for a key-down and queues the WM_CHAR made from the text
    // injected after it.
    EXPECT_TRUE(TranslateMessage(&down));
    MSG character = Next();
    EXPECT_EQ(character.message, WM_CHAR);
    // é is 0xE9 in Windows-1252.
    EXPECT_EQ(character.wParam, 0xE9u);
    // The character reuses the lParam of the key-down it came from.
    EXPECT_EQ(character.lParam, down.lParam);
    EXPECT_FALSE(TranslateMessage(&character));
    MSG up = Next();
    EXPECT_EQ(up.message, WM_KEYUP);
    EXPECT_TRUE(TranslateMessage(&up)); // a key message, though it makes no character
    EXPECT_EQ(Next().message, WM_NULL);

    // Keys without text make their control characters: backspace, return, escape.
    const std::pair<int, WPARAM> controls[] = {{SC_BACKSPACE, 8}, {SC_RETURN, 13}, {SC_ESCAPE, 27}};
    // Each control key is pressed, translated and checked for its character code (8, 13, 27), then
    // released and its up discarded.
    for (auto [scancode, code] : controls)
    {
        PlatformInjectScancode(nullptr, scancode, true);
        MSG key = Next();
        TranslateMessage(&key);
        EXPECT_EQ(Next().wParam, code);
        PlatformInjectScancode(nullptr, scancode, false);
        Next();
    }
    // CTRL+A is character 1.
    PlatformInjectScancode(nullptr, SC_LCTRL, true);
    PlatformInjectScancode(nullptr, SC_A, true);
    // Ctrl's own key-down is dropped untranslated; only A's key-down is translated.
    Next();
    MSG ctrlA = Next();
    TranslateMessage(&ctrlA);
    EXPECT_EQ(Next().wParam, 1u);

    // Text with no key before it (an input method) arrives as characters at once.
    PlatformInjectText(nullptr, "\xE2\x82\xAC!"); // €!
    // No key-down was pending, so the text is queued as WM_CHAR messages without a
    // TranslateMessage call.
    MSG euro = Next();
    EXPECT_EQ(euro.message, WM_CHAR);
    // € has no Latin-1 code and maps to 0x80 in Windows-1252.
    EXPECT_EQ(euro.wParam, 0x80u);
    EXPECT_EQ(Next().wParam, static_cast<WPARAM>('!'));
}

TEST_F(PlatformMessage, MouseMessagesAndCursorPosition)
{
    // The window is placed at 100,50 so the cursor position can be checked against it.
    SetWindowPos(m_Window, nullptr, 100, 50, 320, 200, SWP_NOZORDER);
    ShowActive();
    PlatformInjectMouseMove(m_Window, 10, 20, 10, 20);
    MSG move = Next();
    EXPECT_EQ(move.message, WM_MOUSEMOVE);
    EXPECT_EQ(GET_X_LPARAM(move.lParam), 10);
    EXPECT_EQ(GET_Y_LPARAM(move.lParam), 20);
    EXPECT_EQ(move.wParam, 0u);
    ASSERT_FALSE(Recorded().empty());
    EXPECT_EQ(Recorded()[0].m_Message, WM_SETCURSOR); // sent before the move
    EXPECT_EQ(HIWORD(Recorded()[0].m_LParam), WM_MOUSEMOVE);
    POINT cursor;
    ASSERT_TRUE(GetCursorPos(&cursor));
    EXPECT_EQ(cursor.x, 110);
    // The move at client 10,20 puts the cursor at 100 + 10 = 110 and 50 + 20 = 70 on the screen.
    EXPECT_EQ(cursor.y, 70);

    // Moves waiting together fold into the newest.
    PlatformInjectMouseMove(m_Window, 11, 21, 1, 1);
    // Both moves wait unread, so only the one at 12,22 is expected; the WM_NULL after it shows the
    // one at 11 was dropped.
    PlatformInjectMouseMove(m_Window, 12, 22, 1, 1);
    move = Next();
    EXPECT_EQ(GET_X_LPARAM(move.lParam), 12);
    EXPECT_EQ(Next().message, WM_NULL);

    // SDL numbers the buttons 1 left, 2 middle, 3 right; each up message is its down message plus
    // one.
    const std::pair<int, UINT> buttons[] = {{1, WM_LBUTTONDOWN}, {3, WM_RBUTTONDOWN}, {2, WM_MBUTTONDOWN}};
    for (auto [button, message] : buttons)
    {
        PlatformInjectMouseButton(m_Window, button, true, 5, 6);
        MSG down = Next();
        EXPECT_EQ(down.message, message);
        EXPECT_EQ(GET_X_LPARAM(down.lParam), 5);
        PlatformInjectMouseButton(m_Window, button, false, 5, 6);
        EXPECT_EQ(Next().message, message + 1);
    }
    // Left is pressed and never released, so the wheel message after it also reports MK_LBUTTON.
    PlatformInjectMouseButton(m_Window, 1, true, 5, 6);
    EXPECT_EQ(Next().wParam, MK_LBUTTON);
    EXPECT_NE(GetAsyncKeyState(VK_LBUTTON) & 0x8000, 0);
    PlatformInjectMouseWheel(m_Window, -1);
    MSG wheel = Next();
    EXPECT_EQ(wheel.message, WM_MOUSEWHEEL);
    // One notch down becomes -WHEEL_DELTA in the high word of wParam.
    EXPECT_EQ(static_cast<SHORT>(HIWORD(wheel.wParam)), -WHEEL_DELTA);
    EXPECT_EQ(LOWORD(wheel.wParam), MK_LBUTTON);
}

TEST_F(PlatformMessage, ActivationArrivesAsSentMessages)
{
    ShowActive();
    PlatformInjectFocus(m_Window, false);
    MSG msg;
    // Activation messages are sent straight to the procedure, so they show only in Recorded() and
    // never through PeekMessageA.
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)); // delivered, never returned
    std::vector<UINT> expected = {WM_ACTIVATE, WM_ACTIVATEAPP, WM_KILLFOCUS};
    EXPECT_EQ(RecordedNumbers(), expected);
    EXPECT_EQ(LOWORD(Recorded()[0].m_WParam), WA_INACTIVE);
    EXPECT_EQ(Recorded()[1].m_WParam, static_cast<WPARAM>(FALSE));
    EXPECT_EQ(GetForegroundWindow(), nullptr);

    Recorded().clear();
    PlatformInjectFocus(m_Window, true);
    Drain();
    // On a gain WM_ACTIVATEAPP comes first, the reverse of the order on a loss.
    expected = {WM_ACTIVATEAPP, WM_ACTIVATE, WM_SETFOCUS};
    EXPECT_EQ(RecordedNumbers(), expected);
    EXPECT_EQ(Recorded()[0].m_WParam, static_cast<WPARAM>(TRUE));
    EXPECT_EQ(LOWORD(Recorded()[1].m_WParam), WA_ACTIVE);
    EXPECT_EQ(GetForegroundWindow(), m_Window);

    // A second gain while active changes nothing.
    Recorded().clear();
    // A gain reported again while the window is already foreground must record nothing.
    PlatformInjectFocus(m_Window, true);
    Drain();
    EXPECT_TRUE(Recorded().empty());
}

TEST_F(PlatformMessage, CloseThenQuit)
{
    ShowActive();
    PlatformInjectClose(m_Window);
    MSG msg;
    // The close is handled while the queue is peeked: WM_SYSCOMMAND and WM_CLOSE are sent, and the
    // WM_QUIT posted in answer is what comes back.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    const std::vector<UINT> expected = {WM_SYSCOMMAND, WM_CLOSE};
    EXPECT_EQ(RecordedNumbers(), expected);
    EXPECT_EQ(Recorded()[0].m_WParam, SC_CLOSE);
    // The procedure answered WM_CLOSE with PostQuitMessage(3).
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_EQ(msg.hwnd, nullptr);
    // The WM_QUIT is taken once; nothing is left after it.
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));

    PostQuitMessage(5);
    // GetMessageA returns FALSE on WM_QUIT and still fills in its exit code.
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
    EXPECT_EQ(msg.wParam, 5u);
    // The handle is expected to be refused as invalid, so GetMessageA returns -1 rather than
    // blocking.
    EXPECT_EQ(GetMessageA(&msg, reinterpret_cast<HWND>(0x7777), 0, 0), -1);
}

TEST_F(PlatformMessage, FiltersRemovalPostingAndSending)
{
    ShowActive();
    PlatformInjectMouseMove(m_Window, 1, 1, 1, 1);
    PlatformInjectScancode(nullptr, SC_A, true);
    MSG msg;
    // Only key messages: the key is found past the mouse move.
    ASSERT_TRUE(PeekMessageA(&msg, m_Window, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_KEYDOWN);
    ASSERT_TRUE(PeekMessageA(&msg, m_Window, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE));
    // With the key removed, nothing is left in the key range, while the mouse move still waits.
    EXPECT_FALSE(PeekMessageA(&msg, m_Window, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE));
    EXPECT_TRUE(PeekMessageA(&msg, m_Window, WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE));
    EXPECT_TRUE(PeekMessageA(&msg, m_Window, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_MOUSEMOVE);

    ASSERT_TRUE(PostMessageA(m_Window, WM_USER + 1, 21, 0));
    ASSERT_TRUE(PostMessageA(nullptr, WM_USER + 2, 0, 0)); // a thread message
    msg = Next();
    EXPECT_EQ(msg.message, WM_USER + 1u);
    // The tests expect the fixture's procedure to answer this message with twice wParam: 21 gives
    // 42.
    EXPECT_EQ(DispatchMessageA(&msg), 42);
    // A thread message is not seen through a window filter.
    EXPECT_FALSE(PeekMessageA(&msg, m_Window, 0, 0, PM_NOREMOVE) && msg.message == WM_USER + 2u);
    msg = Next();
    EXPECT_EQ(msg.message, WM_USER + 2u);
    EXPECT_EQ(msg.hwnd, nullptr);
    // A thread message has no window to deliver to, so dispatching it returns 0.
    EXPECT_EQ(DispatchMessageA(&msg), 0);

    // Sending bypasses the queue and returns the procedure's answer at once: 5 gives 10.
    EXPECT_EQ(SendMessageA(m_Window, WM_USER + 1, 5, 0), 10);
    EXPECT_FALSE(PostMessageA(reinterpret_cast<HWND>(0x7777), WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_EQ(SendMessageA(reinterpret_cast<HWND>(0x7777), WM_USER + 1, 5, 0), 0);
}

TEST_F(PlatformMessage, AFullQueueRefusesMorePosts)
{
    int posted = 0;
    // The loop stops at the first refused post; the 20000 cap ends it if no limit holds.
    while (posted < 20000 && PostMessageA(m_Window, WM_USER, 0, 0))
        ++posted;
    EXPECT_EQ(posted, 10000);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, m_Window, WM_USER, WM_USER, PM_REMOVE));
    // Removing one message frees one place, so the next post is accepted.
    EXPECT_TRUE(PostMessageA(m_Window, WM_USER, 0, 0));
}

TEST_F(PlatformMessage, AsyncKeyStateFollowsBothSides)
{
    ShowActive();
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0);
    ASSERT_TRUE(PlatformInjectKey(nullptr, VK_LSHIFT, true));
    EXPECT_NE(GetAsyncKeyState(VK_SHIFT) & 0x8000, 0);
    EXPECT_NE(GetAsyncKeyState(VK_LSHIFT) & 0x8000, 0);
    // Only the left side was pressed, so the right side's high bit stays clear while VK_SHIFT is
    // set.
    EXPECT_EQ(GetAsyncKeyState(VK_RSHIFT) & 0x8000, 0);
    ASSERT_TRUE(PlatformInjectKey(nullptr, VK_RSHIFT, true));
    ASSERT_TRUE(PlatformInjectKey(nullptr, VK_LSHIFT, false));
    EXPECT_NE(GetAsyncKeyState(VK_SHIFT) & 0x8000, 0); // the right one still holds it
    ASSERT_TRUE(PlatformInjectKey(nullptr, VK_RSHIFT, false));
    // VK_SHIFT clears only when both sides are up.
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT) & 0x8000, 0);

    // Key codes by injection: the extended flag picks the navigation block.
    ASSERT_TRUE(PlatformInjectKey(nullptr, VK_RETURN, true, true));
    Drain();
    EXPECT_NE(GetAsyncKeyState(VK_RETURN) & 0x8000, 0);
    // A key code the injection cannot map is refused, and nothing is marked down.
    EXPECT_FALSE(PlatformInjectKey(nullptr, 0xFF, true));
    EXPECT_EQ(GetAsyncKeyState(0), 0);
    // Codes outside the 256-entry range read as 0 instead of failing.
    EXPECT_EQ(GetAsyncKeyState(300), 0);

    // Losing the focus lets every key go.
    ASSERT_TRUE(PlatformInjectKey(nullptr, 'W', true));
    EXPECT_NE(GetAsyncKeyState('W') & 0x8000, 0);
    PlatformInjectFocus(m_Window, false);
    // The loss of focus releases W without any key-up being injected.
    EXPECT_EQ(GetAsyncKeyState('W') & 0x8000, 0);
}
} // namespace

namespace
{
// A key pressed and let go before anyone looks is gone from the live state
// but kept as a press, which one taking reports once for every key at a
// time; GetAsyncKeyState reads and clears the same bit.
TEST_F(PlatformMessage, ATappedKeyIsKeptAsAPressTakenOnce)
{
    ShowActive();
    constexpr int P = 'P', Q = 'Q';
    // The loop runs down then up, so Escape and P are both tapped: Escape down, P down, Escape up,
    // P up.
    for (const bool down : {true, false})
    {
        ASSERT_TRUE(PlatformInjectKey(nullptr, VK_ESCAPE, down));
        ASSERT_TRUE(PlatformInjectKey(nullptr, P, down));
    }
    ASSERT_TRUE(PlatformInjectKey(nullptr, VK_F12, true));
    // 1 is the low press bit with the high down bit clear; reading it takes P's press, so P is
    // missing from the list below.
    EXPECT_EQ(GetAsyncKeyState(P), 1); // up, pressed: that look takes the press
    BYTE pressed[256] = {};
    // Presses are only ever added to the buffer, so a 1 already in it is left standing.
    pressed[Q] = 1; // a press taken before stays
    PlatformTakeKeyPresses(pressed);
    std::vector<int> keys;
    for (int key = 0; key < 256; ++key)
        if (pressed[key] != 0)
            keys.push_back(key);
    // Ascending code order: Escape 0x1B, Q 0x51, F12 0x7B.
    EXPECT_EQ(keys, (std::vector<int>{VK_ESCAPE, Q, VK_F12}));
    BYTE again[256] = {};
    PlatformTakeKeyPresses(again);
    // Every press was taken by the first call, so a second call adds none.
    EXPECT_EQ(std::count(std::begin(again), std::end(again), 1), 0);
    // F12 is still down, so the high bit stays set while its press bit is gone.
    EXPECT_EQ(GetAsyncKeyState(VK_F12), static_cast<SHORT>(0x8000)); // held, its press taken
}

// The wait for input: at once when a message waits (also one only sent, or
// a paint), else until one comes or the time runs out; no objects to wait for.
TEST_F(PlatformMessage, TheWaitForInputEndsWithAMessageOrItsTime)
{
    ShowActive();
    Drain();
    // The queue was drained, so the 30 ms wait runs out.
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 30, QS_ALLINPUT), WAIT_TIMEOUT);
    ASSERT_TRUE(PlatformInjectKey(nullptr, 'A', true));
    // The key-down already waits, so even an INFINITE wait returns at once.
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_ALLINPUT), WAIT_OBJECT_0);
    // Each Drain empties the queue, so the next wait is ended only by the new source: a post, then
    // a pending paint.
    Drain();
    ASSERT_TRUE(PostMessageA(m_Window, WM_USER, 0, 0));
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT), WAIT_OBJECT_0);
    Drain();
    InvalidateRect(m_Window, nullptr, FALSE);
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT), WAIT_OBJECT_0);
    Drain();
    HANDLE object = nullptr;
    // Waiting on any object handle is refused with ERROR_INVALID_PARAMETER, even when that handle
    // is null.
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &object, FALSE, 0, QS_ALLINPUT), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}
} // namespace
