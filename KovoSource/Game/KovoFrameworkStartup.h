// The framework's one start-up step: every hook, maker and link through which
// the framework's subsystems reach each other and the game, installed for
// whatever game derives from CKovoGame (the application makes one right after
// its game and input). The player link forwards to the game's virtuals
// (CreatePlayer, the requested sub-level) and to the application's input
// (key bindings, Fire), so a game overrides those, not the step.
//
// The census: each install is traced ("Start-up installs: LABEL: NAME",
// the label saying who installed it: the framework, the game or a program
// hook, a count after a name that stands for several) and kept, so the
// debug log lists what start-up installed; CompleteCensus adds the game's
// once its Init has run, and CheckCensus reports a name that should be
// there and is not, with the count of all ("Start-up census: N of M
// installed").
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

    // The names of what the framework installs, in order ("framework:
    // NAME"); the program's hooks (IKovoProgramHook) follow as "program
    // hook: NAME", the game's (CKovoGame::GetInstalls) as "game: NAME".
    static const std::vector<std::string>& GetExpectedCensus();
    const std::vector<std::string>& GetCensus() const { return m_Census; }
    // After the game's Init: records what the game installed, then
    // CheckCensus. Once; later calls only check.
    std::vector<std::string> CompleteCensus();
    // The expected names not installed, each reported as an error; empty
    // when start-up is complete.
    std::vector<std::string> CheckCensus() const;

private:
    void Record(const std::string& a_Name, int a_Count = 1);

    CKovoGame& m_Game;
    std::vector<std::string> m_Census;
    std::vector<std::string> m_ProgramHooks;
    // The game's names, installed or not; set by CompleteCensus.
    std::vector<std::string> m_GameInstalls;
    bool m_GameCounted = false;
    std::unique_ptr<CKovoPlayerGameLink> m_PlayerGameLink;
    CKovoPlayerGameLink* m_PreviousPlayerGameLink = nullptr;
    std::unique_ptr<CKovoPlayerMechanismsLink> m_Mechanisms;
    CKovoGame::ScriptEnvDeclarer m_PreviousDeclarer = nullptr;
};
