// The game's own game: hero values, preload list, states and settings.
#include "MKGame.h"

#include "MKPlayer.h"
#include "MkGStateGAME.h"
#include "MkSubLevelSettings.h"

#include "MkRangedSettings.h"

#include "KovoApplication.h"
#include "KovoGameState.h"
#include "KovoPlayer.h"
#include "IKovoStateCommunicator.h"
#include "KovoCommunicator.h"
#include "KovoPlayerMechanismsLink.h"

#include "NaloAssert.h"
#include "NaloSetting.h"

namespace
{
// The play state's communicator: the current player's, drawn when it is one
// of the framework's.
class CPlayerStateCommunicator : public IKovoStateCommunicator
{
public:
    void Draw(CKovoEngine& a_Engine) override
    {
        CKovoPlayer* player = CKovoPlayerMechanismsLink::GetCurrentPlayer();
        if (auto* communicator = player != nullptr ? dynamic_cast<CKovoCommunicator*>(player->GetCommunicator())
                                                   : nullptr)
            communicator->Draw(a_Engine);
    }
};

// Generous bounds: they only keep a broken file from giving the hero
// negative or absurd speeds and ranges.
float ReadHeroValue(const char* a_Key, float a_Default, float a_Maximum)
{
    return ReadMkFloatSetting(a_Key, "Player", a_Default, 0.0f, a_Maximum, GetGameIniFileName());
}
} // namespace

CMKGame::CMKGame()
    : m_StrafeSpeed(ReadHeroValue("StrafeSpeed", 25.0f, 10000.0f)),
      m_WalkBackwardSpeed(ReadHeroValue("WalkBackwardSpeed", 1.6f, 10000.0f)),
      m_DetectionRange(ReadHeroValue("DetectionRange", 0.0f, 1000000.0f)),
      m_SJumpMinTapTime(ReadHeroValue("SJumpMinTapTime", 0.0f, 100000.0f)),
      m_SJumpMaxTapTime(ReadHeroValue("SJumpMaxTapTime", 0.0f, 100000.0f)),
      m_SJumpHeightFactor(ReadHeroValue("SJumpHeightFactor", 0.0f, 1000.0f)),
      m_Communicator(std::make_unique<CPlayerStateCommunicator>())
{
}

CMKGame::~CMKGame() = default;

const std::vector<std::string>& CMKGame::GetPreloadActorFileNames()
{
    static const std::vector<std::string> s_Files = {"spiderg.act", "spidery.act", "spiderr.act",
                                                     "batg.act",    "baty.act",    "batr.act",
                                                     "ghostg.act",  "ghosty.act",  "ghostr.act"};
    return s_Files;
}

void CMKGame::DoAddPreloadActorFiles(std::vector<std::string>& a_Files)
{
    const std::vector<std::string>& files = GetPreloadActorFileNames();
    a_Files.insert(a_Files.end(), files.begin(), files.end());
}

CKovoGO* CMKGame::DoCreatePlayer()
{
    return new CMKPlayer();
}

std::unique_ptr<CKovoSubLevelSettings> CMKGame::DoCreateSubLevelSettings(const std::string& a_SectionName)
{
    return std::make_unique<CMkSubLevelSettings>(a_SectionName);
}

std::unique_ptr<CKovoGameState> CMKGame::DoCreateGameState(CKovoStatesGameLink& a_Game, int a_State,
                                                           const std::string& a_Name)
{
    if (a_State < GS_NONE || a_State >= GS_NR_STATES)
    {
        NALO_ASSERT_TEXT(false, "false", std::string());
        return nullptr;
    }
    if (a_State == GS_GAME)
        return std::make_unique<CMkGStateGAME>(a_Game, a_State, a_Name);
    return CreateFrameworkGameState(a_Game, a_State, a_Name);
}

IKovoPlayerGameProperties* CMKGame::GetPlayerGameProperties(CKovoGO& a_Player)
{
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
    return dynamic_cast<CKovoPlayer*>(&a_Player) != nullptr ? m_Communicator.get() : nullptr;
}

CMKGame* GetMKGame()
{
    static CMKGame* s_Game = nullptr;
    if (s_Game == nullptr)
        s_Game = dynamic_cast<CMKGame*>(&CKovoApplication::Instance().GetGame());
    NALO_ASSERT_TEXT(s_Game != nullptr, "game != 0", std::string());
    return s_Game;
}
