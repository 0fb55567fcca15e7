// The settable application and engine hooks of the main window.
#include "NaloApplicationHooks.h"

namespace
{
NaloSetQuitFunc g_SetQuit = nullptr;
NaloUseDirectInputFunc g_UseDirectInput = nullptr;
} // namespace

void SetNaloQuitHook(NaloSetQuitFunc a_Func)
{
    g_SetQuit = a_Func;
}

void SetNaloUseDirectInputHook(NaloUseDirectInputFunc a_Func)
{
    g_UseDirectInput = a_Func;
}

void NaloSetQuit(int a_Quit)
{
    if (g_SetQuit != nullptr)
        g_SetQuit(a_Quit);
}

bool NaloUseDirectInput()
{
    return g_UseDirectInput != nullptr ? g_UseDirectInput() : true;
}
