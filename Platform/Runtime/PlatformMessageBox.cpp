// Message boxes: one line on stderr, where a person running the program sees
// it, and the installed presenter (if any) for the box itself.
#include "Runtime/PlatformMessageBox.h"

#include <atomic>
#include <cstdio>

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
    std::fprintf(stderr, "[MessageBox] %s: %s\n", caption, text);
    std::fflush(stderr);
    if (const PlatformMessageBoxPresenter presenter = g_Presenter.load())
    {
        const int answer = presenter(a_Owner, text, caption, a_Type);
        if (answer > 0)
            return answer;
    }
    return PlatformDismissedMessageBoxAnswer(a_Type);
}
