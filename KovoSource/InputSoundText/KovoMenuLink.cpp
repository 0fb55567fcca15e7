// The menus' default link to the game states and the engine wrapper.
#include "KovoMenuLink.h"

#include "KovoGameState.h"
#include "KovoSoundSystem.h"
#include "KovoStatesGameLink.h"

#include "KovoEngine.h"

#include "NaloAssert.h"

namespace
{
// Answers Get while nothing is installed; it lives for the whole run.
CKovoMenuLink g_Default;
// Not owned: Install only stores the pointer, so an installed link must outlive its use or be
// replaced first.
CKovoMenuLink* g_Link = nullptr;
} // namespace

bool CKovoMenuLink::IsMenuPressed(int)
{
    return false;
}

CNaloRCPointer<IKovoStateFont> CKovoMenuLink::GetMenuTitleFont()
{
    CKovoStatesGameLink* game = CKovoStatesGameLink::Find();
    // Asserts that a game exists, where RunMenuFrame just returns without one.
    NALO_ASSERT_TEXT(game != nullptr, "m_Game", "The menus need a game.");
    return game->GetMenuFont();
}

void CKovoMenuLink::RunMenuFrame()
{
    CKovoStatesGameLink* game = CKovoStatesGameLink::Find();
    if (game == nullptr)
        return;
    CKovoGameState* state = game->GetGameState(GS_MENU);
    if (state != nullptr)
        state->Handle();
}

void CKovoMenuLink::PlayMenuSoundFile(const CKovoSoundFileName& a_File)
{
    // The cast needs the engine's sound system to be a CKovoSoundSystem; any other type gives null
    // and fails the assert.
    auto* soundSystem = dynamic_cast<CKovoSoundSystem*>(CKovoEngine::Instance().GetSoundSystem());
    NALO_ASSERT_TEXT(soundSystem != nullptr, "m_SoundSystem", "No sound system.");
    // Sounds are off for the run after a failed start of the sound system.
    if (!CKovoSoundSystem::GetSoundAllowed() || !soundSystem->GetIsInitialized())
        return;
    soundSystem->PlaySoundFile(a_File, false, 2.0f, 0.0f, 0.0f);
}

CKovoMenuLink* CKovoMenuLink::Install(CKovoMenuLink* a_Link)
{
    // Returns the old link so a caller can put it back later.
    CKovoMenuLink* previous = g_Link;
    g_Link = a_Link;
    return previous;
}

CKovoMenuLink& CKovoMenuLink::Get()
{
    return g_Link != nullptr ? *g_Link : g_Default;
}
