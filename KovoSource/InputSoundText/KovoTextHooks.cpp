// The texts' hooks and their defaults.
#include "KovoTextHooks.h"

#include "KovoLanguage.h"

namespace
{
// Null means each getter below uses its default.
KovoTextLanguageFunc g_Language = nullptr;
KovoTextPlayerFunc g_Player = nullptr;
CKovoInputActions* g_InputActions = nullptr;
KovoTextCommunicatorFunc g_Communicator = nullptr;
} // namespace

void SetKovoTextLanguageHook(KovoTextLanguageFunc a_Func)
{
    g_Language = a_Func;
}

void SetKovoTextPlayerHook(KovoTextPlayerFunc a_Func)
{
    g_Player = a_Func;
}

void SetKovoTextInputActions(CKovoInputActions* a_Actions)
{
    g_InputActions = a_Actions;
}

void SetKovoTextCommunicatorHook(KovoTextCommunicatorFunc a_Func)
{
    g_Communicator = a_Func;
}

int KovoGetCurrentLanguage()
{
    // Without a hook the language setting is read and converted on every call.
    return g_Language != nullptr ? g_Language() : LanguageCodeToIndex(ReadLanguageSetting());
}

bool KovoGetCurrentPlayer(float* a_Health, std::string* a_Name)
{
    // Without a hook this is false and a_Health and a_Name are left untouched.
    return g_Player != nullptr && g_Player(a_Health, a_Name);
}

CKovoInputActions* KovoGetTextInputActions()
{
    return g_InputActions;
}

IKovoTextCommunicator* KovoGetTextCommunicator()
{
    // Null without a hook; ShowText and ShowMessage report that case.
    return g_Communicator != nullptr ? g_Communicator() : nullptr;
}
