// Message boxes: the installed presenter (if any) shows the box; one that
// is not shown goes to stderr, where a person running the program sees it.
#include "Runtime/PlatformMessageBox.h"

#include <atomic>
#include <cstdio>
#include <string_view>

namespace
{
std::atomic<PlatformMessageBoxPresenter> g_Presenter{nullptr};
}

void PlatformSetMessageBoxPresenter(PlatformMessageBoxPresenter a_Presenter)
{
    g_Presenter.store(a_Presenter);
}

int PlatformDismissedMessageBoxAnswer(UINT a_Type)
{
    switch (a_Type & MB_TYPEMASK)
    {
    case MB_OK:
        return IDOK;
    case MB_YESNO:
        return IDNO;
    default:
        return IDCANCEL;
    }
}

int MessageBoxA(HWND a_Owner, LPCSTR a_Text, LPCSTR a_Caption, UINT a_Type)
{
    const char* text = a_Text != nullptr ? a_Text : "";
    const char* caption = a_Caption != nullptr ? a_Caption : "";
    if (const PlatformMessageBoxPresenter presenter = g_Presenter.load())
    {
        const int answer = presenter(a_Owner, text, caption, a_Type);
        if (answer > 0)
            return answer;
    }
    // A box nobody could see is told on the terminal, in one line: a text
    // that ends its last line itself gets no empty one after it.
    std::string_view shown(text);
    while (!shown.empty() && (shown.back() == '\n' || shown.back() == '\r'))
        shown.remove_suffix(1);
    std::fprintf(stderr, "[MessageBox] %s: %.*s\n", caption, static_cast<int>(shown.size()), shown.data());
    std::fflush(stderr);
    return PlatformDismissedMessageBoxAnswer(a_Type);
}
