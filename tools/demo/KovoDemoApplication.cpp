// The smallest application and its factories.
#include "KovoDemoApplication.h"

#include "KovoDemoGame.h"

#include "NaloTrace.h"

#include <stdexcept>

namespace
{
// Kept for the next application the framework makes through the factory, which takes no arguments;
// DoCreateInput moves it out.
std::vector<KovoScriptedKey> g_KeyScript;
// DoCreateGame never clears this, so once it is set, every later game factory call throws until it
// is set empty again.
std::string g_GameFactoryFailure;
} // namespace

CKovoDemoApplication::CKovoDemoApplication(const std::string& a_Name) : CKovoApplication(a_Name) {}

void CKovoDemoApplication::SetKeyScript(std::vector<KovoScriptedKey> a_Keys)
{
    g_KeyScript = std::move(a_Keys);
}

void CKovoDemoApplication::SetGameFactoryFailure(const std::string& a_Text)
{
    g_GameFactoryFailure = a_Text;
}

int CKovoDemoApplication::GetGameFrames() const
{
    // Returns 0 until DoCreateGame has made the demo game and the framework holds a game.
    return HasGame() && m_DemoGame != nullptr ? m_DemoGame->GetGameFrames() : 0;
}

CKovoGame* CKovoDemoApplication::DoCreateGame()
{
    NaloTrace("Creating the smallest game");
    if (!g_GameFactoryFailure.empty())
        throw std::runtime_error(g_GameFactoryFailure);
    // Kept with its own type so that GetGameFrames can read the demo's frame counter.
    m_DemoGame = new CKovoDemoGame;
    return m_DemoGame;
}

CKovoInput* CKovoDemoApplication::DoCreateInput()
{
    // The input asks this application for the frame count on each pass, so the input must not
    // outlive the application.
    return new CKovoDemoInput(std::move(g_KeyScript), [this] { return GetGameFrames(); });
}

CKovoApplication* CreateKovoDemoApplication()
{
    NaloTrace("Creating the smallest application");
    return new CKovoDemoApplication("Kovo");
}
