// The installed engine wrapper.
#include "KovoEngineLink.h"

#include "KovoEngine.h"
#include "KovoEngineWrapperLink.h"

namespace
{
CKovoEngineLink* g_Engine = nullptr;
}

CKovoEngineLink* CKovoEngineLink::Install(CKovoEngineLink* a_Engine)
{
    CKovoEngineLink* previous = g_Engine;
    g_Engine = a_Engine;
    return previous;
}

CKovoEngineLink* CKovoEngineLink::Find()
{
    if (g_Engine != nullptr)
        return g_Engine;
    // Built on first use and kept for the program's life; it is handed out only while CKovoEngine
    // exists, otherwise Find gives null.
    static CKovoEngineWrapperLink s_Wrapper;
    return CKovoEngine::Exists() ? &s_Wrapper : nullptr;
}
