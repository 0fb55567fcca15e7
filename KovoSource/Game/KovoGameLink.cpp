// The installed game.
#include "KovoGameLink.h"

#include "KovoSubLevel.h"
#include "KovoSubLevelSettings.h"

#include "NaloAssert.h"

namespace
{
// The one installed link, shared by Install, Get and Exists; null until a game installs itself.
CKovoGameLink* g_Game = nullptr;
}

CKovoGameLink* CKovoGameLink::Install(CKovoGameLink* a_Game)
{
    CKovoGameLink* previous = g_Game;
    g_Game = a_Game;
    // Returning the previous link lets a caller restore it later.
    return previous;
}

CKovoGameLink& CKovoGameLink::Get()
{
    // Code that may run without a game should test Exists first.
    NALO_ASSERT_TEXT(g_Game != nullptr, "m_Game", std::string());
    return *g_Game;
}

bool CKovoGameLink::Exists()
{
    return g_Game != nullptr;
}

std::unique_ptr<CKovoSubLevelSettings> CKovoGameLink::CreateSubLevelSettings(const std::string& a_SubLevelName)
{
    return std::make_unique<CKovoSubLevelSettings>(a_SubLevelName);
}

CNaloRCPointer<CKovoSubLevel> CKovoGameLink::GetEmptySubLevel()
{
    return CNaloRCPointer<CKovoSubLevel>();
}
