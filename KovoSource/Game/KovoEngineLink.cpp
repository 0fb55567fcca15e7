// The installed engine wrapper.
#include "KovoEngineLink.h"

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
    return g_Engine;
}
