// The installed screen of the text printers.
#include "IKovoTextScreen.h"

#include "NaloAssert.h"

namespace
{
IKovoTextScreen* g_Screen = nullptr;
}

IKovoTextScreen* IKovoTextScreen::Install(IKovoTextScreen* a_Screen)
{
    IKovoTextScreen* previous = g_Screen;
    g_Screen = a_Screen;
    return previous;
}

IKovoTextScreen& IKovoTextScreen::Get()
{
    NALO_ASSERT_TEXT(g_Screen != nullptr, "m_Initialized", "The engine wrapper is not initialised.");
    return *g_Screen;
}
