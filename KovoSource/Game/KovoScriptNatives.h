// The level script's 32 global functions: messages, the communicator and
// missions (KovoScriptNatives_Messages.cpp), the player, cut scenes and
// enemies (KovoScriptNatives_Player.cpp). Each native checks its arguments
// by assertion (the text names the list "args", as scripts pass it), does
// nothing and returns its default when the game has no current sub-level or
// player, and returns Void unless it answers a query.
#pragma once

#include "KovoSubLevel.h"

#include "NaloRCPointer.h"

#include <Nalo-Script>

#include <vector>

class CKovoCommunicator;
class IKovoPlayer;
class IMKPlayer;

struct KovoScriptFunction
{
    const char* m_Name;
    NSNativeFunction m_Function;
};

// The functions in the order the game declares them.
const std::vector<KovoScriptFunction>& GetKovoScriptFunctions();

// ----- What the natives share
// The game's current sub-level, held for the call (asserts "m_Game" when
// there is no game).
CNaloRCPointer<CKovoSubLevel> KovoScriptCurrentSubLevel();
// The sub-level's player as the framework player or as the hero; null
// without a sub-level, without a player, or for a player of another kind.
IKovoPlayer* KovoScriptPlayer(const CNaloRCPointer<CKovoSubLevel>& a_SubLevel);
// The player's communicator, which the natives drive as the game's own
// communicator; asserts when the player has none of that kind.
CKovoCommunicator& KovoScriptPlayerCommunicator(IKovoPlayer& a_Player);
IMKPlayer* KovoScriptHero(const CNaloRCPointer<CKovoSubLevel>& a_SubLevel);
// The switch DebugScript of section Debug.
bool KovoScriptDebug();

// ----- Messages, the communicator and missions
CNSVnt NSCommunicatorEnable(const CNSArgList& args);
CNSVnt NSCommunicatorSay(const CNSArgList& args);
CNSVnt NSSay(const CNSArgList& args);
CNSVnt NSDebugMessage(const CNSArgList& args);
CNSVnt NSLoadCommPortrait(const CNSArgList& args);
CNSVnt NSLoadCommSounds(const CNSArgList& args);
CNSVnt NSSetCommPortraitAnim(const CNSArgList& args);
CNSVnt NSGetGameType(const CNSArgList& args);
CNSVnt NSAddMission(const CNSArgList& args);
CNSVnt NSCompleteMission(const CNSArgList& args);
CNSVnt NSShowMission(const CNSArgList& args);
CNSVnt NSShowMissions(const CNSArgList& args);

// ----- The player, cut scenes and enemies
CNSVnt NSPlayerVisible(const CNSArgList& args);
CNSVnt NSKillPlayer(const CNSArgList& args);
CNSVnt NSStartCutScene(const CNSArgList& args);
CNSVnt NSStopCutScene(const CNSArgList& args);
CNSVnt NSCutSceneSay(const CNSArgList& args);
CNSVnt NSMkHide(const CNSArgList& args);
CNSVnt NSMkShow(const CNSArgList& args);
CNSVnt NSMkShowAtSpawnPoint(const CNSArgList& args);
CNSVnt NSMkSetSavePoint(const CNSArgList& args);
CNSVnt NSMkHintMotion(const CNSArgList& args);
CNSVnt NSPlayWavSound(const CNSArgList& args);
CNSVnt NSMkHasAllPotions(const CNSArgList& args);
CNSVnt NSMkEnableSkill(const CNSArgList& args);
CNSVnt NSFreezeEnemies(const CNSArgList& args);
CNSVnt NSUnFreezeEnemies(const CNSArgList& args);
CNSVnt NSPlayerHasKeyItem(const CNSArgList& args);
CNSVnt NSGivePlayerKeyItem(const CNSArgList& args);
CNSVnt NSRespawnPlayer(const CNSArgList& args);
CNSVnt NSEnableWeapons(const CNSArgList& args);
CNSVnt NSLooseAllWeapons(const CNSArgList& args);
