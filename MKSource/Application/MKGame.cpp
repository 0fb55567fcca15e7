// The game's own game: hero values, preload list, states and settings.
#include "MKGame.h"

#include "MkGStateGAME.h"
#include "MkGStateINTRO.h"
#include "MkGStateLOADING.h"
#include "MkGStateMENU.h"
#include "MkGStateRESTART.h"
#include "MkGStateRESULTS.h"
#include "MkGameForHero.h"

#include "MKTargetList.h"

#include "MKPlayer.h"

#include "MkRangedSettings.h"
#include "MkSubLevelSettings.h"

#include "MkProjectileExplosionSeam.h"

#include "KovoApplication.h"
#include "KovoGameState.h"
#include "KovoPlayer.h"
#include "KovoPlayerProfile.h"

#include "NaloAssert.h"
#include "NaloFormat.h"
#include "NaloReportError.h"
#include "NaloSetting.h"
#include "NaloTrace.h"

namespace
{
// Generous bounds: they only keep a broken file from giving the hero
// negative or absurd speeds and ranges.
float ReadHeroValue(const char* a_Key, float a_Default, float a_Maximum)
{
    // Each value comes from section Player of the game's ini file, with 0 and a_Maximum as its
    // bounds; StrafeSpeed, for example, falls back to 25 and may reach at most 10000.
    return ReadMkFloatSetting(a_Key, "Player", a_Default, 0.0f, a_Maximum, GetGameIniFileName());
}
} // namespace

// The members are made in declaration order, so the six hero values are read before the body runs.
// The target list and the hero link are made here, and the hero link gets this half-built game.
// Neither is installed until the end of the body.
CMKGame::CMKGame()
    : m_StrafeSpeed(ReadHeroValue("StrafeSpeed", 25.0f, 10000.0f)),
      m_WalkBackwardSpeed(ReadHeroValue("WalkBackwardSpeed", 1.6f, 10000.0f)),
      m_DetectionRange(ReadHeroValue("DetectionRange", 0.0f, 1000000.0f)),
      m_SJumpMinTapTime(ReadHeroValue("SJumpMinTapTime", 0.0f, 100000.0f)),
      m_SJumpMaxTapTime(ReadHeroValue("SJumpMaxTapTime", 0.0f, 100000.0f)),
      m_SJumpHeightFactor(ReadHeroValue("SJumpHeightFactor", 0.0f, 1000.0f)),
      m_TargetList(std::make_unique<CMkTargetList>()), m_ForHero(std::make_unique<CMkGameForHero>(*this))
{
    // The difficulty picks the per-difficulty settings files (easy, normal,
    // hard): a level outside them is reported and the nearest one used.
    const int difficulty = GetDifficultyLevel();
    // DIFFICULTY_EASY is 0 and DIFFICULTY_HARD is 2, so a stored level of 5 is reported and
    // becomes 2, and -1 becomes 0.
    if (difficulty < DIFFICULTY_EASY || difficulty > DIFFICULTY_HARD)
    {
        const int used = difficulty < DIFFICULTY_EASY ? DIFFICULTY_EASY : DIFFICULTY_HARD;
        NaloReportErrorAt(__FILE__, __LINE__,
                          NaloFormat("DifficultyLevel %d of section General in %s is outside 0..2: %d is used",
                                     difficulty, GetPlayerIniFileName().c_str(), used));
        // The level is written back so that later reads of the difficulty give the level actually
        // used.
        SetDifficultyLevel(used);
    }

    // The enemies, buttons and decoration actors register in it, the hero
    // aims by it and the script's FreezeEnemies reaches it.
    m_PreviousTargetList = IMkTargetList::Install(m_TargetList.get());
    // The hero reads his values and the input through it.
    m_PreviousHeroGame = IMkHeroGame::Install(m_ForHero.get());
}

// Each link is put back only while it is still this game's own; one installed by someone else
// since then is left in place. The hero link is undone first, the reverse of the order of
// installation.
CMKGame::~CMKGame()
{
    if (IMkHeroGame::Instance() == m_ForHero.get())
        IMkHeroGame::Install(m_PreviousHeroGame);
    if (IMkTargetList::Instance() == m_TargetList.get())
        IMkTargetList::Install(m_PreviousTargetList);
}


// The two links count 1 only while the current instance is this game's own. The factory and
// explosion counts stay 0 until DoRegisterGOFactories has run.
std::vector<CKovoGame::Install> CMKGame::GetInstalls() const
{
    return {{"target list", IMkTargetList::Instance() == m_TargetList.get() ? 1 : 0},
            {"hero's game", IMkHeroGame::Instance() == m_ForHero.get() ? 1 : 0},
            {"entity factories", GetNrGOFactories()},
            {"projectile explosion maker", MkProjectileExplosionSeam::IsInstalled() ? 1 : 0}};
}

const std::vector<std::string>& CMKGame::GetPreloadActorFileNames()
{
    // The list is a function-local static, built on the first call; every caller gets the same
    // list.
    static const std::vector<std::string> s_Files = {"spiderg.act", "spidery.act", "spiderr.act",
                                                     "batg.act",    "baty.act",    "batr.act",
                                                     "ghostg.act",  "ghosty.act",  "ghostr.act"};
    return s_Files;
}

void CMKGame::DoAddPreloadActorFiles(std::vector<std::string>& a_Files)
{
    const std::vector<std::string>& files = GetPreloadActorFileNames();
    // The nine names are appended after whatever the caller's list already holds; duplicates are
    // not filtered here.
    a_Files.insert(a_Files.end(), files.begin(), files.end());
}

CKovoGO* CMKGame::DoCreatePlayer()
{
    // The caller takes the new hero; the game keeps no pointer to it.
    return new CMKPlayer();
}

std::unique_ptr<CKovoSubLevelSettings> CMKGame::DoCreateSubLevelSettings(const std::string& a_SectionName)
{
    return std::make_unique<CMkSubLevelSettings>(a_SectionName);
}

std::unique_ptr<CKovoGameState> CMKGame::DoCreateGameState(CKovoStatesGameLink& a_Game, int a_State,
                                                           const std::string& a_Name)
{
    // Ids outside GS_NONE to GS_NR_STATES-1 fail the assertion; if the assertion returns, null is
    // the result.
    if (a_State < GS_NONE || a_State >= GS_NR_STATES)
    {
        NALO_ASSERT_TEXT(false, "false", std::string());
        return nullptr;
    }
    switch (a_State)
    {
    case GS_LOADING:
        return std::make_unique<CMkGStateLOADING>(a_Game, a_State, a_Name);
    case GS_INTRO:
        return std::make_unique<CMkGStateINTRO>(a_Game, a_State, a_Name);
    case GS_GAME:
        return std::make_unique<CMkGStateGAME>(a_Game, a_State, a_Name);
    case GS_RESULTS:
        return std::make_unique<CMkGStateRESULTS>(a_Game, a_State, a_Name);
    case GS_MENU:
        return std::make_unique<CMkGStateMENU>(a_Game, a_State, a_Name);
    case GS_RESTART:
        return std::make_unique<CMkGStateRESTART>(a_Game, a_State, a_Name);
    default:
        // GS_NONE and the pause are the framework's.
        return CreateFrameworkGameState(a_Game, a_State, a_Name);
    }
}

IKovoPlayerGameProperties* CMKGame::GetPlayerGameProperties(CKovoGO& a_Player)
{
    // These lookups give null for any object that is no CKovoPlayer, instead of failing.
    auto* player = dynamic_cast<CKovoPlayer*>(&a_Player);
    return player != nullptr ? player->GetGameProperties() : nullptr;
}

IKovoHUD* CMKGame::GetPlayerHUD(CKovoGO& a_Player)
{
    auto* player = dynamic_cast<CKovoPlayer*>(&a_Player);
    return player != nullptr ? player->GetHUD() : nullptr;
}

IKovoStateCommunicator* CMKGame::GetPlayerCommunicator(CKovoGO& a_Player)
{
    auto* player = dynamic_cast<CKovoPlayer*>(&a_Player);
    if (player == nullptr)
        return nullptr;
    // There is one communicator. Each call points it at the player just passed, so a pointer
    // handed out earlier now serves this player too.
    m_StateCommunicator.SetPlayer(player);
    return &m_StateCommunicator;
}

CMKGame* GetMKGame()
{
    // The pointer is set by the first call that finds a CMKGame and is never cleared; a failed
    // cast leaves it null, so the next call asks again.
    static CMKGame* s_Game = nullptr;
    if (s_Game == nullptr)
        s_Game = dynamic_cast<CMKGame*>(&CKovoApplication::Instance().GetGame());
    NALO_ASSERT_TEXT(s_Game != nullptr, "game != 0", std::string());
    return s_Game;
}
