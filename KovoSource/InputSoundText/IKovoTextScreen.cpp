// The installed screen of the text printers.
#include "IKovoTextScreen.h"

#include "KovoEngine.h"
#include "KovoEngineTextScreen.h"

#include "NaloAssert.h"

namespace
{
IKovoTextScreen* g_Screen = nullptr;
}

// An installed screen takes precedence over the engine wrapper's until it is replaced or set to
// null.
IKovoTextScreen* IKovoTextScreen::Install(IKovoTextScreen* a_Screen)
{
    IKovoTextScreen* previous = g_Screen;
    g_Screen = a_Screen;
    return previous;
}

IKovoTextScreen& IKovoTextScreen::Get()
{
    if (g_Screen != nullptr)
        return *g_Screen;
    // Made at the first call that finds no installed screen, and kept for the rest of the program.
    static CKovoEngineTextScreen s_EngineScreen;
    NALO_ASSERT_TEXT(CKovoEngine::Exists(), "m_Initialized", "The engine wrapper is not initialised.");
    return s_EngineScreen;
}
