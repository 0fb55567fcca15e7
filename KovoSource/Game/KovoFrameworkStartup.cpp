// The framework's one start-up step and its census.
#include "KovoFrameworkStartup.h"

#include "KovoMenuGameLink.h"

#include "IKovoProgramHook.h"
#include "KovoScriptEnv.h"
#include "KovoSubLevel.h"

#include "KovoMissions.h"
#include "KovoSoundHooks.h"

#include "KovoEffectHooks.h"
#include "KovoTextureBitmapScrollAnimationCell.h"

#include "KovoPlayer.h"
#include "KovoPlayerGameLink.h"
#include "KovoModelMechanismsLink.h"
#include "KovoWayPointSystemBuilder.h"

#include "KovoCamera.h"
#include "KovoEngine.h"
#include "KovoInput.h"

#include "NaloTrace.h"

#include <algorithm>

namespace
{
// The player's side of the game: the game's player, requested sub-level and
// retry question, the application's key bindings and Fire.
class CFrameworkPlayerGameLink : public CKovoPlayerGameLink
{
public:
    // Holds the game by reference and the input as a pointer that may be null; the input calls
    // below then do nothing or answer false.
    CFrameworkPlayerGameLink(CKovoGame& a_Game, CKovoInput* a_Input) : m_Game(a_Game), m_Input(a_Input) {}
    // Null when the game's player is not a CKovoPlayer.
    CKovoPlayer* CreatePlayer() override { return dynamic_cast<CKovoPlayer*>(m_Game.CreatePlayer()); }
    void RequestSubLevel(const std::string& a_Name) override { m_Game.SetPendingSubLevelChange(a_Name); }
    void RequestRestart() override { m_Game.SetRestartRequested(true); }
    void LoadActionBindings() override
    {
        if (m_Input != nullptr)
            m_Input->LoadActionBindings();
    }
    bool IsFirePressed() override { return m_Input != nullptr && m_Input->IsFirePressed(); }

private:
    CKovoGame& m_Game;
    CKovoInput* m_Input;
};

// Null when no game exists or it has no current sub-level.
CKovoSubLevel* CurrentSubLevel()
{
    CKovoGame* game = CKovoGame::Find();
    // The game holds its current sub-level for as long as it is current.
    return game != nullptr ? game->GetCurrentSubLevel().Get() : nullptr;
}

// Each sub-level owns its missions, made when a script first needs them.
CKovoMissions* CurrentMissions()
{
    CKovoSubLevel* subLevel = CurrentSubLevel();
    if (subLevel == nullptr)
        return nullptr;
    // Made lazily here, so a sub-level's first script query creates its missions and later queries
    // reuse them.
    if (subLevel->GetMissions() == nullptr)
        subLevel->SetMissions(std::make_unique<CKovoMissions>());
    // The cast gives null if the sub-level holds missions of another type.
    return dynamic_cast<CKovoMissions*>(subLevel->GetMissions());
}

IKovoNavigationSubLevel* CurrentNavigationSubLevel()
{
    // Installed as IKovoNavigationSubLevel's source, so navigation follows the game's current
    // sub-level whenever none is set directly.
    return CurrentSubLevel();
}

// The listener of positioned sounds: the current sub-level's world heard
// from the engine wrapper's current camera.
bool SoundListener(geWorld** a_World, Xform* a_CameraXform)
{
    CKovoSubLevel* subLevel = CurrentSubLevel();
    geWorld* world = subLevel != nullptr ? subLevel->FindEngineWorld() : nullptr;
    // On false both outputs are left untouched; they are written only once a world, the engine and
    // a camera are all present.
    if (world == nullptr || !CKovoEngine::Exists())
        return false;
    const CNaloRCPointer<CKovoCamera> camera = CKovoEngine::Instance().GetCurrentCamera();
    if (camera.IsNull())
        return false;
    *a_World = world;
    *a_CameraXform = camera->GetTransform();
    return true;
}

// The fixed names the constructor records; CheckCensus adds the program hooks and the counted game
// installs to these.
const std::vector<std::string> c_ExpectedCensus = {
    "framework: script environment",
    "framework: player game link",
    "framework: player mechanisms link",
    "framework: way-point builder",
    "framework: effect hooks",
    "framework: bitmap scroll cell maker",
    "framework: missions source",
    "framework: sound listener",
    "framework: navigation current sub-level",
    "framework: menu input",
};
} // namespace

// Installs each framework link in a fixed order and records its name as it goes, so the census
// shows which installs were done.
CKovoFrameworkStartup::CKovoFrameworkStartup(CKovoGame& a_Game, CKovoInput* a_Input)
    : m_Game(a_Game), m_PlayerGameLink(std::make_unique<CFrameworkPlayerGameLink>(a_Game, a_Input)),
      m_Mechanisms(std::make_unique<CKovoModelMechanismsLink>())
{
    // The previous declarer and player game link are kept so the destructor can put them back; the
    // other links are simply cleared there.
    m_PreviousDeclarer = InstallKovoScriptEnv();
    Record("framework: script environment");
    m_PreviousPlayerGameLink = CKovoPlayerGameLink::Install(m_PlayerGameLink.get());
    Record("framework: player game link");
    CKovoPlayerMechanismsLink::Install(m_Mechanisms.get());
    Record("framework: player mechanisms link");
    m_Mechanisms->SetWayPointBuilder(&CKovoWayPointSystemBuilder::Instance());
    Record("framework: way-point builder");
    KovoInstallEffectHooks();
    Record("framework: effect hooks");
    CKovoTextureBitmapScrollAnimationCell::Install();
    Record("framework: bitmap scroll cell maker");
    CKovoMissions::SetCurrentMissionsFunc(&CurrentMissions);
    Record("framework: missions source");
    SetKovoSoundListenerHook(&SoundListener);
    Record("framework: sound listener");
    IKovoNavigationSubLevel::SetCurrentSource(&CurrentNavigationSubLevel);
    Record("framework: navigation current sub-level");
    // The in-game menu's key overview reads the bindings from the input.
    CKovoMenuGameLink::SetInput(a_Input);
    Record("framework: menu input");
    // What the program installed around the run (its key script, clock,
    // pictures, end report) is listed with the rest.
    for (IKovoProgramHook* hook : KovoGetProgramHooks())
    {
        // The names are stored so CheckCensus expects exactly the hooks present at construction;
        // hooks added later are neither recorded nor expected.
        m_ProgramHooks.push_back(std::string("program hook: ") + hook->GetHookName());
        Record(m_ProgramHooks.back());
    }
}

// Undoes the installs in reverse order; only the player game link and the script declarer are
// restored to what was there before, the rest are cleared.
CKovoFrameworkStartup::~CKovoFrameworkStartup()
{
    CKovoMenuGameLink::SetInput(nullptr);
    IKovoNavigationSubLevel::SetCurrentSource(nullptr);
    SetKovoSoundListenerHook(nullptr);
    CKovoMissions::SetCurrentMissionsFunc(nullptr);
    KovoRemoveEffectHooks();
    CKovoPlayerMechanismsLink::Uninstall();
    CKovoPlayerGameLink::Install(m_PreviousPlayerGameLink);
    CKovoGame::SetScriptEnvDeclarer(m_PreviousDeclarer);
}

const std::vector<std::string>& CKovoFrameworkStartup::GetExpectedCensus()
{
    return c_ExpectedCensus;
}

void CKovoFrameworkStartup::Record(const std::string& a_Name, int a_Count)
{
    m_Census.push_back(a_Name);
    // A count of 1 traces the bare name; other counts are appended, for example "game: X (3)".
    if (a_Count == 1)
        NaloTrace("Start-up installs: %s", a_Name.c_str());
    else
        NaloTrace("Start-up installs: %s (%d)", a_Name.c_str(), a_Count);
}

std::vector<std::string> CKovoFrameworkStartup::CompleteCensus()
{
    // Game installs are gathered once, so repeated calls do not duplicate them; later calls only
    // re-run the check.
    if (!m_GameCounted)
    {
        m_GameCounted = true;
        for (const CKovoGame::Install& install : m_Game.GetInstalls())
        {
            m_GameInstalls.push_back("game: " + install.m_Name);
            // An install with count 0 is still expected but never recorded, so it shows up as
            // missing.
            if (install.m_Count > 0)
                Record(m_GameInstalls.back(), install.m_Count);
        }
    }
    return CheckCensus();
}

std::vector<std::string> CKovoFrameworkStartup::CheckCensus() const
{
    std::vector<std::string> missing;
    // The expected names are the fixed list, then the program hooks, then the game installs; each
    // one absent from the recorded census is traced and returned.
    std::vector<std::string> expected = c_ExpectedCensus;
    expected.insert(expected.end(), m_ProgramHooks.begin(), m_ProgramHooks.end());
    expected.insert(expected.end(), m_GameInstalls.begin(), m_GameInstalls.end());
    for (const std::string& name : expected)
        if (std::find(m_Census.begin(), m_Census.end(), name) == m_Census.end())
        {
            missing.push_back(name);
            NaloTrace("Start-up census: %s is missing", name.c_str());
        }
    // For example, 10 fixed names, 2 hooks and 3 game installs with one missing traces "14 of 15
    // installed".
    NaloTrace("Start-up census: %d of %d installed", static_cast<int>(expected.size() - missing.size()),
              static_cast<int>(expected.size()));
    return missing;
}
