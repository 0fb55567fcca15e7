// The table of the level script's global functions and what the natives
// share: the current sub-level and its player.
#include "KovoScriptNatives.h"

#include "IKovoPlayer.h"
#include "IMKPlayer.h"
#include "KovoCommunicator.h"
#include "KovoDebugSwitches.h"
#include "KovoGame.h"
#include "KovoGameObject.h"

#include "NaloSetting.h"

const std::vector<KovoScriptFunction>& GetKovoScriptFunctions()
{
    // The table is built once, on first use. Each quoted name is what the level script calls, and
    // the second member is the native that runs. The table has 32 entries.
    static const std::vector<KovoScriptFunction> functions = {
        {"CommunicatorEnable", NSCommunicatorEnable},
        {"CommunicatorSay", NSCommunicatorSay},
        {"Say", NSSay},
        {"DebugMessage", NSDebugMessage},
        {"PlayerVisible", NSPlayerVisible},
        {"LoadCommPortrait", NSLoadCommPortrait},
        {"LoadCommSounds", NSLoadCommSounds},
        {"SetCommPortraitAnim", NSSetCommPortraitAnim},
        {"KillPlayer", NSKillPlayer},
        {"StartCutScene", NSStartCutScene},
        {"StopCutScene", NSStopCutScene},
        {"CutSceneSay", NSCutSceneSay},
        {"MkHide", NSMkHide},
        {"MkShow", NSMkShow},
        {"MkShowAtSpawnPoint", NSMkShowAtSpawnPoint},
        {"MkSetSavePoint", NSMkSetSavePoint},
        {"MkHintMotion", NSMkHintMotion},
        {"PlayWavSound", NSPlayWavSound},
        {"MkHasAllPotions", NSMkHasAllPotions},
        {"MkEnableSkill", NSMkEnableSkill},
        {"FreezeEnemies", NSFreezeEnemies},
        {"UnFreezeEnemies", NSUnFreezeEnemies},
        {"GetGameType", NSGetGameType},
        {"AddMission", NSAddMission},
        {"CompleteMission", NSCompleteMission},
        {"ShowMission", NSShowMission},
        {"ShowMissions", NSShowMissions},
        {"PlayerHasKeyItem", NSPlayerHasKeyItem},
        {"GivePlayerKeyItem", NSGivePlayerKeyItem},
        {"RespawnPlayer", NSRespawnPlayer},
        {"EnableWeapons", NSEnableWeapons},
        {"LooseAllWeapons", NSLooseAllWeapons},
    };
    return functions;
}

CNaloRCPointer<CKovoSubLevel> KovoScriptCurrentSubLevel()
{
    // The game's current sub-level may be null. The helpers below check for that before using it.
    return CKovoGame::Get().GetCurrentSubLevel();
}

// Returns null when there is no sub-level or when its player is not an IKovoPlayer. A null player
// also casts to null.
IKovoPlayer* KovoScriptPlayer(const CNaloRCPointer<CKovoSubLevel>& a_SubLevel)
{
    if (a_SubLevel.IsNull())
        return nullptr;
    return dynamic_cast<IKovoPlayer*>(a_SubLevel->GetPlayer());
}

CKovoCommunicator& KovoScriptPlayerCommunicator(IKovoPlayer& a_Player)
{
    // A missing communicator, or one of another type, fails the assert. The caller must pass a
    // real player.
    auto* communicator = dynamic_cast<CKovoCommunicator*>(a_Player.GetCommunicator());
    NALO_ASSERT(communicator != 0);
    return *communicator;
}

IMKPlayer* KovoScriptHero(const CNaloRCPointer<CKovoSubLevel>& a_SubLevel)
{
    if (a_SubLevel.IsNull())
        return nullptr;
    // This casts the same player object as KovoScriptPlayer, but to the other interface, so either
    // one may be null on its own.
    return dynamic_cast<IMKPlayer*>(a_SubLevel->GetPlayer());
}

bool KovoScriptDebug()
{
    // The setting is read on every call, so a change takes effect with the next native.
    return GET_GLOBAL_SETTING_DebugScript().GetInt() != 0;
}
