// The framework's one start-up step: every hook, maker and link through which
// the framework's subsystems reach each other and the game, installed for
// whatever game derives from CKovoGame (the application makes one right after
// its game and input). The player link forwards to the game's virtuals
// (CreatePlayer, the requested sub-level) and to the application's input
// (key bindings, Fire), so a game overrides those, not the step.
//
// The census: each install is traced ("Start-up installs: NAME") and kept,
// so the debug log lists what start-up installed; CheckCensus reports a
// name that should be there and is not.
#pragma once

#include "KovoGame.h"

#include <memory>
#include <string>
#include <vector>

class CKovoInput;
class CKovoPlayerGameLink;
class CKovoPlayerMechanismsLink;

class CKovoFrameworkStartup
{
public:
    // Installs everything; a_Input may be null (no key bindings, no Fire).
    CKovoFrameworkStartup(CKovoGame& a_Game, CKovoInput* a_Input);
    // Takes everything away again, putting back what was there before.
    ~CKovoFrameworkStartup();

    CKovoFrameworkStartup(const CKovoFrameworkStartup&) = delete;
    CKovoFrameworkStartup& operator=(const CKovoFrameworkStartup&) = delete;

    // The names of what start-up installs, in order; the program's hooks
    // (IKovoProgramHook) follow as "program hook: NAME".
    static const std::vector<std::string>& GetExpectedCensus();
    const std::vector<std::string>& GetCensus() const { return m_Census; }
    // The expected names not installed, each reported as an error; empty
    // when start-up is complete.
    std::vector<std::string> CheckCensus() const;

private:
    void Record(const char* a_Name);

    std::vector<std::string> m_Census;
    std::vector<std::string> m_ProgramHooks;
    std::unique_ptr<CKovoPlayerGameLink> m_PlayerGameLink;
    CKovoPlayerGameLink* m_PreviousPlayerGameLink = nullptr;
    std::unique_ptr<CKovoPlayerMechanismsLink> m_Mechanisms;
    CKovoGame::ScriptEnvDeclarer m_PreviousDeclarer = nullptr;
};
