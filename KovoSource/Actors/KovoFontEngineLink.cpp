// The installed engine wrapper of the fonts.
#include "KovoFontEngineLink.h"

#include "NaloAssert.h"

namespace
{
CKovoFontEngineLink* g_Engine = nullptr;
}

CKovoFontEngineLink* CKovoFontEngineLink::Install(CKovoFontEngineLink* a_Engine)
{
    // Only the pointer is kept, without ownership: an installed wrapper must outlive its
    // installation, and its owner restores the previous one or clears it.
    CKovoFontEngineLink* previous = g_Engine;
    g_Engine = a_Engine;
    return previous;
}

CKovoFontEngineLink& CKovoFontEngineLink::Get()
{
    NALO_ASSERT_TEXT(g_Engine != nullptr, "m_Initialized", "The engine wrapper is not initialised.");
    return *g_Engine;
}
