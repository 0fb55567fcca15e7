// The dialog window shown when there is a display: the template's controls
// drawn into a memory bitmap with the platform's own text drawing, presented
// in a window of their own, and worked with keyboard and mouse (Tab moves the
// focus, the arrows and the wheel change a list, Enter presses the focused or
// the default button, Escape and the frame's close cancel).
#include "Window/PlatformDialogInternal.h"
#include "Window/PlatformPresent.h"

#include "Font/Gdi.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace PlatformDialogDetail
{
namespace
{
// Each dialog window uses this one class, so each one is handled by DialogWindowProc;
// CreateDialogWindow registers the class once.
constexpr const char* c_ClassName = "PlatformDialogWindow";
// Pixels per dialog unit for an 8-point font: character cells of 6 x 13 pixels.
constexpr double c_UnitX = 1.5;
// Dialog units become pixels by these factors and are rounded: a template 200 units wide is
// ToX(200) = 300 pixels, and one 100 units high is ToY(100) = 163 (162.5 rounded up).
constexpr double c_UnitY = 1.625;
// Height in pixels of one list row. A closed drop-down box is this plus 4 pixels high, whatever
// height its template gives.
constexpr int c_ItemHeight = 16;

// The values are palette indices written straight into the 8-bit bitmap. NR_COLOURS counts them,
// and Present turns any index at or above it into 0.
enum Colour : uint8_t
{
    FACE,
    WHITE,
    BLACK,
    SHADOW,
    SELECTED,
    SELECTED_TEXT,
    NR_COLOURS
};
// Entries are 0xRRGGBB, indexed by Colour. Canvas splits each one into RGBQUAD bytes for the
// colour table and into RGB for text colour, and Present hands them on unchanged as pixels.
const uint32_t c_Palette[NR_COLOURS] = {0xD4D0C8, 0xFFFFFF, 0x000000, 0x808080, 0x0A246A, 0xFFFFFF};

// Set only after RegisterClassA succeeds, so a failed registration is tried again when the next
// dialog is created.
bool g_ClassRegistered = false;

// Adds 0.5 before truncating, which rounds to the nearest pixel: 7 units gives 10.5 + 0.5 = 11
// pixels.
int ToX(int a_Units)
{
    return static_cast<int>(a_Units * c_UnitX + 0.5);
}

int ToY(int a_Units)
{
    return static_cast<int>(a_Units * c_UnitY + 0.5);
}

// The control's pixel box in the client area. For example, m_X 10, m_Y 20 and m_Width 100 give
// left 15, top 33 and right 165. A drop-down list takes a fixed box height because its template
// height also covers its open list (see OpenListRect).
RECT ControlRect(const Control& a_Control)
{
    const PlatformDialogControl& t = a_Control.m_Template;
    const int height = t.m_Kind == PlatformControlKind::DropDownList ? c_ItemHeight + 4 : ToY(t.m_Height);
    return RECT{ToX(t.m_X), ToY(t.m_Y), ToX(t.m_X + t.m_Width), ToY(t.m_Y) + height};
}

// The shown items of an open list, below its box and no lower than its drop-down height.
RECT OpenListRect(const Control& a_Control)
{
    // The list's box comes first; the shown area starts at its bottom edge.
    const RECT box = ControlRect(a_Control);
    const int wanted = static_cast<int>(a_Control.m_Items.size()) * c_ItemHeight + 2;
    // Rows wanted against room left by the template height. With 10 items the list wants 162
    // pixels. A template height of 80 units gives 130 pixels, less the 20-pixel box, so room is
    // 110 and 110 pixels are shown. Room is never less than one row plus its border.
    const int room = std::max(c_ItemHeight + 2, ToY(a_Control.m_Template.m_Height) - (box.bottom - box.top));
    return RECT{box.left, box.bottom, box.right, box.bottom + std::min(wanted, room)};
}

// Half-open on the right and bottom edges, as in Fill, so neighbouring rectangles never both claim
// a pixel.
bool Inside(const RECT& a_Rect, int a_X, int a_Y)
{
    return a_X >= a_Rect.left && a_X < a_Rect.right && a_Y >= a_Rect.top && a_Y < a_Rect.bottom;
}

// The drawing surface: an 8-bit memory bitmap with the dialog's colours.
class Canvas
{
public:
    // Builds a 256-entry colour table whose first NR_COLOURS entries come from c_Palette; the rest
    // stay zero.
    Canvas(int a_Width, int a_Height, const std::string& a_FontName) : m_Width(a_Width), m_Height(a_Height)
    {
        std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0);
        auto* header = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
        header->biSize = sizeof(BITMAPINFOHEADER);
        header->biWidth = a_Width;
        // A negative height makes the DIB top-down, so row y of m_Bits is screen row y, as Fill
        // and Present assume.
        header->biHeight = -a_Height;
        header->biPlanes = 1;
        header->biBitCount = 8;
        header->biCompression = BI_RGB;
        header->biClrUsed = 256;
        auto* colours = reinterpret_cast<RGBQUAD*>(info.data() + sizeof(BITMAPINFOHEADER));
        for (int i = 0; i < NR_COLOURS; ++i)
            colours[i] = RGBQUAD{static_cast<BYTE>(c_Palette[i]), static_cast<BYTE>(c_Palette[i] >> 8),
                                 static_cast<BYTE>(c_Palette[i] >> 16), 0};
        // The bitmap and the font are selected into this memory DC, so DrawTextA draws into the
        // same bits that Fill writes.
        m_Dc = CreateCompatibleDC(nullptr);
        void* bits = nullptr;
        m_Bitmap = CreateDIBSection(m_Dc, reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS, &bits,
                                    nullptr, 0);
        m_Bits = static_cast<uint8_t*>(bits);
        // DIB rows are padded to multiples of 4 bytes: a width of 301 gives a stride of 304.
        m_Stride = (a_Width + 3) & ~3;
        if (m_Bitmap != nullptr)
            SelectObject(m_Dc, m_Bitmap);
        // A negative height asks GDI for a character height of 11 pixels, not a cell height.
        m_Font = CreateFontA(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, a_FontName.c_str());
        if (m_Font != nullptr)
            SelectObject(m_Dc, m_Font);
        // Text is drawn without a background, so it lands on whatever Fill painted under it.
        SetBkMode(m_Dc, TRANSPARENT);
    }
    // The DC is deleted first, so the bitmap and the font are no longer selected into it when they
    // are deleted.
    ~Canvas()
    {
        if (m_Dc != nullptr)
            DeleteDC(m_Dc);
        if (m_Bitmap != nullptr)
            DeleteObject(m_Bitmap);
        if (m_Font != nullptr)
            DeleteObject(m_Font);
    }
    // Copying is deleted because the object owns its GDI handles and the destructor frees them.
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Only the bits are checked. If the font fails, the canvas still counts as valid and text uses
    // the DC's default font.
    bool IsValid() const { return m_Bits != nullptr; }

    // Clipped to the bitmap, so a rectangle that is empty or lies wholly outside writes nothing.
    void Fill(const RECT& a_Rect, Colour a_Colour)
    {
        for (int y = std::max(0, static_cast<int>(a_Rect.top)); y < std::min(m_Height, static_cast<int>(a_Rect.bottom)); ++y)
            for (int x = std::max(0, static_cast<int>(a_Rect.left)); x < std::min(m_Width, static_cast<int>(a_Rect.right)); ++x)
                m_Bits[static_cast<std::size_t>(y) * m_Stride + x] = a_Colour;
    }
    // A one-pixel border drawn inside the rectangle as four one-pixel strips.
    void Frame(const RECT& a_Rect, Colour a_Colour)
    {
        Fill(RECT{a_Rect.left, a_Rect.top, a_Rect.right, a_Rect.top + 1}, a_Colour);
        Fill(RECT{a_Rect.left, a_Rect.bottom - 1, a_Rect.right, a_Rect.bottom}, a_Colour);
        Fill(RECT{a_Rect.left, a_Rect.top, a_Rect.left + 1, a_Rect.bottom}, a_Colour);
        Fill(RECT{a_Rect.right - 1, a_Rect.top, a_Rect.right, a_Rect.bottom}, a_Colour);
    }
    // The rectangle is taken by value because DrawTextA takes a non-const pointer. DT_SINGLELINE
    // is always added, which DT_VCENTER needs in order to take effect.
    void Text(const std::string& a_Text, RECT a_Rect, Colour a_Colour, UINT a_Format)
    {
        SetTextColor(m_Dc, RGB(static_cast<BYTE>(c_Palette[a_Colour] >> 16), static_cast<BYTE>(c_Palette[a_Colour] >> 8),
                               static_cast<BYTE>(c_Palette[a_Colour])));
        DrawTextA(m_Dc, a_Text.c_str(), -1, &a_Rect, a_Format | DT_SINGLELINE);
    }
    // Expands the indices into 32-bit palette colours in a packed buffer whose row pitch is the
    // width, then hands that buffer to PlatformPresentFrame.
    void Present(HWND a_Window) const
    {
        std::vector<uint32_t> pixels(static_cast<std::size_t>(m_Width) * m_Height);
        for (int y = 0; y < m_Height; ++y)
            for (int x = 0; x < m_Width; ++x)
            {
                const uint8_t index = m_Bits[static_cast<std::size_t>(y) * m_Stride + x];
                pixels[static_cast<std::size_t>(y) * m_Width + x] = index < NR_COLOURS ? c_Palette[index] : 0;
            }
        PlatformPresentFrame(a_Window, pixels.data(), m_Width, m_Height, m_Width);
    }

private:
    int m_Width;
    int m_Height;
    int m_Stride = 0;
    HDC m_Dc = nullptr;
    HBITMAP m_Bitmap = nullptr;
    HFONT m_Font = nullptr;
    uint8_t* m_Bits = nullptr;
};

// Redraws the whole dialog on a new canvas on every call: the face colour, then each control in
// template order, then the open list last so that it covers the controls below it. If the canvas
// cannot be made, nothing is presented.
void Draw(const Dialog& a_Dialog)
{
    const int width = ToX(a_Dialog.m_Template.m_Width);
    const int height = ToY(a_Dialog.m_Template.m_Height);
    Canvas canvas(width, height, a_Dialog.m_Template.m_FontName);
    if (!canvas.IsValid())
        return;
    canvas.Fill(RECT{0, 0, width, height}, FACE);
    for (std::size_t i = 0; i < a_Dialog.m_Controls.size(); ++i)
    {
        const Control& control = a_Dialog.m_Controls[i];
        const bool focused = static_cast<int>(i) == a_Dialog.m_Focus;
        const RECT r = ControlRect(control);
        switch (control.m_Template.m_Kind)
        {
        case PlatformControlKind::Static:
            canvas.Text(control.m_Template.m_Text, r, BLACK, DT_LEFT);
            break;
        case PlatformControlKind::DropDownList:
        {
            canvas.Fill(r, WHITE);
            canvas.Frame(r, SHADOW);
            // The arrow button sits at the right end of the box, one row height wide, inside the
            // frame.
            const RECT arrow{r.right - c_ItemHeight - 2, r.top + 1, r.right - 1, r.bottom - 1};
            canvas.Fill(arrow, FACE);
            canvas.Frame(arrow, SHADOW);
            canvas.Text("v", arrow, BLACK, DT_CENTER | DT_VCENTER | DT_NOPREFIX);
            RECT text{r.left + 2, r.top + 2, arrow.left - 1, r.bottom - 2};
            // A focused list highlights its text area; the text itself is then inset 2 more
            // pixels.
            if (focused)
                canvas.Fill(text, SELECTED);
            text.left += 2;
            // A selection of -1 means no item is chosen, and the box stays empty.
            if (control.m_Selection >= 0)
                canvas.Text(control.m_Items[static_cast<std::size_t>(control.m_Selection)], text,
                            focused ? SELECTED_TEXT : BLACK, DT_LEFT | DT_VCENTER | DT_NOPREFIX);
            break;
        }
        case PlatformControlKind::PushButton:
        case PlatformControlKind::DefPushButton:
            canvas.Fill(r, FACE);
            // The default button gets a black frame and other buttons a shadow frame; focus adds
            // an inner frame 3 pixels in.
            canvas.Frame(r, control.m_Template.m_Kind == PlatformControlKind::DefPushButton ? BLACK : SHADOW);
            if (focused)
                canvas.Frame(RECT{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3}, SHADOW);
            canvas.Text(control.m_Template.m_Text, r, BLACK, DT_CENTER | DT_VCENTER);
            break;
        }
    }
    // Drawn after the controls so that the open list covers the controls below it.
    if (a_Dialog.m_OpenList >= 0)
    {
        const Control& list = a_Dialog.m_Controls[static_cast<std::size_t>(a_Dialog.m_OpenList)];
        const RECT area = OpenListRect(list);
        canvas.Fill(area, WHITE);
        canvas.Frame(area, BLACK);
        // Scrolled so that the selection shows.
        const int shown = std::max(1, static_cast<int>((area.bottom - area.top - 2) / c_ItemHeight));
        // The list scrolls only as far as it must to keep the selection on the bottom row. With an
        // area 110 pixels high, (110 - 2) / 16 = 6 rows show; a selection of 8 gives first = 3
        // (rows 3 to 8), and a selection of 2 gives first = 0.
        const int first = std::max(0, list.m_Selection - shown + 1);
        for (int i = first; i < static_cast<int>(list.m_Items.size()) && i < first + shown; ++i)
        {
            const RECT item{area.left + 1, area.top + 1 + (i - first) * c_ItemHeight, area.right - 1,
                            area.top + 1 + (i - first + 1) * c_ItemHeight};
            if (i == list.m_Selection)
                canvas.Fill(item, SELECTED);
            canvas.Text(list.m_Items[static_cast<std::size_t>(i)], RECT{item.left + 2, item.top, item.right, item.bottom},
                        i == list.m_Selection ? SELECTED_TEXT : BLACK, DT_LEFT | DT_VCENTER | DT_NOPREFIX);
        }
    }
    // The finished frame goes to the dialog's own window.
    canvas.Present(a_Dialog.m_Handle);
}

// Called only while a list is open. It repeats Draw's shown and first arithmetic so that a click
// lands on the row drawn there: with area.top 53, a click at y 90 gives (90 - 53 - 1) / 16 = 2,
// which is row first + 2. It returns -1 outside the area or below the last item.
int ListItemAt(const Dialog& a_Dialog, int a_X, int a_Y)
{
    const Control& list = a_Dialog.m_Controls[static_cast<std::size_t>(a_Dialog.m_OpenList)];
    const RECT area = OpenListRect(list);
    if (!Inside(area, a_X, a_Y))
        return -1;
    const int shown = std::max(1, static_cast<int>((area.bottom - area.top - 2) / c_ItemHeight));
    const int first = std::max(0, list.m_Selection - shown + 1);
    const int index = first + (a_Y - area.top - 1) / c_ItemHeight;
    return index < static_cast<int>(list.m_Items.size()) ? index : -1;
}

// Steps a_Step at a time from the current focus, wrapping, up to count tries, and stops at the
// first control that takes focus. If none takes focus, the focus stays as it is. With focus -1 and
// step +1, the first candidate is control 0.
void MoveFocus(Dialog& a_Dialog, int a_Step)
{
    const int count = static_cast<int>(a_Dialog.m_Controls.size());
    for (int n = 1; n <= count; ++n)
    {
        // The second modulo turns a negative remainder into a wrapped index: focus 0, step -1 and
        // 4 controls give 3, the last control.
        const int i = ((a_Dialog.m_Focus + a_Step * n) % count + count) % count;
        if (TakesFocus(a_Dialog.m_Controls[static_cast<std::size_t>(i)]))
        {
            a_Dialog.m_Focus = i;
            return;
        }
    }
}

// Moves the selection without wrapping. With 5 items, a selection of 4 and a step of +1, the
// selection stays at 4 and SelectItem is not called; from -1, a step of -1 clamps to item 0.
void StepList(Dialog& a_Dialog, int a_Control, int a_Step)
{
    const Control& list = a_Dialog.m_Controls[static_cast<std::size_t>(a_Control)];
    const int count = static_cast<int>(list.m_Items.size());
    if (count == 0)
        return;
    const int next = std::clamp(list.m_Selection + a_Step, 0, count - 1);
    if (next != list.m_Selection)
        SelectItem(a_Dialog, a_Control, next);
}

// The first DefPushButton in template order, or -1 when the template has none.
int DefaultButton(const Dialog& a_Dialog)
{
    for (std::size_t i = 0; i < a_Dialog.m_Controls.size(); ++i)
        if (a_Dialog.m_Controls[i].m_Template.m_Kind == PlatformControlKind::DefPushButton)
            return static_cast<int>(i);
    return -1;
}

// Rejects -1 (no focus) before indexing.
bool IsListControl(const Dialog& a_Dialog, int a_Index)
{
    return a_Index >= 0 &&
           a_Dialog.m_Controls[static_cast<std::size_t>(a_Index)].m_Template.m_Kind == PlatformControlKind::DropDownList;
}

// Tab closes any open list and then moves the focus; with Shift held, shown by the high bit of
// GetKeyState, it moves backwards.
void OnKey(Dialog& a_Dialog, int a_Key)
{
    const int focus = a_Dialog.m_Focus;
    switch (a_Key)
    {
    case VK_TAB:
        a_Dialog.m_OpenList = -1;
        MoveFocus(a_Dialog, (GetKeyState(VK_SHIFT) & 0x8000) != 0 ? -1 : 1);
        break;
    case VK_UP:
    case VK_DOWN:
        // The arrows change a focused list's selection even while the list is closed; on any other
        // control they move the focus as Tab does.
        if (IsListControl(a_Dialog, focus))
            StepList(a_Dialog, focus, a_Key == VK_UP ? -1 : 1);
        else
            MoveFocus(a_Dialog, a_Key == VK_UP ? -1 : 1);
        break;
    // F4 opens or closes the focused list.
    case VK_F4:
        if (IsListControl(a_Dialog, focus))
            a_Dialog.m_OpenList = a_Dialog.m_OpenList == focus ? -1 : focus;
        break;
    // Checked in this order: an open list is closed and keeps the selection the arrows made;
    // otherwise a focused control that is not a list is pressed; otherwise Space opens a focused
    // list; otherwise, for Enter on a list or with no focus, the default button is pressed.
    case VK_RETURN:
    case VK_SPACE:
        if (a_Dialog.m_OpenList >= 0)
            a_Dialog.m_OpenList = -1;
        else if (focus >= 0 && !IsListControl(a_Dialog, focus))
            PressButton(a_Dialog, focus);
        else if (a_Key == VK_SPACE && IsListControl(a_Dialog, focus))
            a_Dialog.m_OpenList = focus;
        else if (DefaultButton(a_Dialog) >= 0)
            PressButton(a_Dialog, DefaultButton(a_Dialog));
        break;
    // The first Escape only closes an open list; the next one cancels the dialog.
    case VK_ESCAPE:
        if (a_Dialog.m_OpenList >= 0)
            a_Dialog.m_OpenList = -1;
        else
            CloseDialog(a_Dialog);
        break;
    default:
        break;
    }
}

// A click closes any open list. A click on one of its items selects that item and ends there. Any
// other click goes on to the controls, so a single click both closes the list and acts on another
// control, and a click on the open list's own box opens it again.
void OnClick(Dialog& a_Dialog, int a_X, int a_Y)
{
    if (a_Dialog.m_OpenList >= 0)
    {
        const int list = a_Dialog.m_OpenList;
        const int item = ListItemAt(a_Dialog, a_X, a_Y);
        a_Dialog.m_OpenList = -1;
        if (item >= 0)
        {
            SelectItem(a_Dialog, list, item);
            return;
        }
    }
    for (std::size_t i = 0; i < a_Dialog.m_Controls.size(); ++i)
    {
        const Control& control = a_Dialog.m_Controls[i];
        if (!TakesFocus(control) || !Inside(ControlRect(control), a_X, a_Y))
            continue;
        a_Dialog.m_Focus = static_cast<int>(i);
        if (IsListControl(a_Dialog, static_cast<int>(i)))
            a_Dialog.m_OpenList = static_cast<int>(i);
        else
            PressButton(a_Dialog, static_cast<int>(i));
        return;
    }
}

// Once the dialog is unknown or has ended, WM_CLOSE is swallowed instead of passed on, because
// DefWindowProcA would destroy the window on WM_CLOSE and leave nothing for DestroyDialogWindow.
LRESULT DialogWindowProc(HWND a_Window, UINT a_Message, WPARAM a_WParam, LPARAM a_LParam)
{
    Dialog* dialog = FindDialog(a_Window);
    if (dialog == nullptr || dialog->m_Ended)
        return a_Message == WM_CLOSE ? 0 : DefWindowProcA(a_Window, a_Message, a_WParam, a_LParam);
    switch (a_Message)
    {
    case WM_KEYDOWN:
        OnKey(*dialog, static_cast<int>(a_WParam));
        break;
    case WM_LBUTTONDOWN:
        OnClick(*dialog, GET_X_LPARAM(a_LParam), GET_Y_LPARAM(a_LParam));
        break;
    case WM_MOUSEWHEEL:
        if (IsListControl(*dialog, dialog->m_Focus))
            StepList(*dialog, dialog->m_Focus, static_cast<SHORT>(HIWORD(a_WParam)) > 0 ? -1 : 1);
        break;
    // Returns at once, so no redraw follows the cancel.
    case WM_CLOSE:
        CloseDialog(*dialog);
        return 0;
    // Only validates the window; the redraw below draws the contents.
    case WM_PAINT:
    {
        PAINTSTRUCT paint;
        BeginPaint(a_Window, &paint);
        EndPaint(a_Window, &paint);
        break;
    }
    default:
        return DefWindowProcA(a_Window, a_Message, a_WParam, a_LParam);
    }
    // Each handled message redraws the whole dialog unless that message ended it.
    if (!dialog->m_Ended)
        Draw(*dialog);
    return 0;
}
} // namespace

// The window is sized so that its client area equals the template in pixels, then centred on the
// screen. The returned handle (null on failure) is the one the dialog records as its own.
HWND CreateDialogWindow(Dialog& a_Dialog, HWND a_Owner)
{
    if (!g_ClassRegistered)
    {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = DialogWindowProc;
        windowClass.lpszClassName = c_ClassName;
        if (RegisterClassA(&windowClass) == 0)
            return nullptr;
        g_ClassRegistered = true;
    }
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    RECT rect{0, 0, ToX(a_Dialog.m_Template.m_Width), ToY(a_Dialog.m_Template.m_Height)};
    // Grows the rectangle by the caption and frame of this style.
    AdjustWindowRect(&rect, style, FALSE);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    const int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    return CreateWindowExA(0, c_ClassName, a_Dialog.m_Template.m_Caption.c_str(), style, x, y, width, height,
                           a_Owner, nullptr, nullptr, nullptr);
}

// Draws once before the loop because WM_PAINT only validates the window. GetMessageA takes
// messages for every window, so the loop dispatches other windows' messages too until the dialog
// ends or its window is gone.
void RunDialogWindow(Dialog& a_Dialog)
{
    ShowWindow(a_Dialog.m_Handle, SW_SHOWNORMAL);
    SetForegroundWindow(a_Dialog.m_Handle);
    SetFocus(a_Dialog.m_Handle);
    Draw(a_Dialog);
    while (!a_Dialog.m_Ended && IsWindow(a_Dialog.m_Handle))
    {
        MSG message{};
        const BOOL result = GetMessageA(&message, nullptr, 0, 0);
        // GetMessageA returns 0 when it takes WM_QUIT; posting the quit again leaves it for the
        // caller's loop.
        if (result == 0)
        {
            // The program is asked to end: the dialog is cancelled and the
            // request stays for the caller's own loop.
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        // -1 is GetMessageA's error result, such as an unknown window handle.
        if (result < 0)
            break;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// The window may already be gone, because the loop also ends when the window disappears.
void DestroyDialogWindow(Dialog& a_Dialog)
{
    if (IsWindow(a_Dialog.m_Handle))
        DestroyWindow(a_Dialog.m_Handle);
}
} // namespace PlatformDialogDetail
