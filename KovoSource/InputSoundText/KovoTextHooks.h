// What the texts ask of the classes above them, which install these hooks
// when they exist:
//  - the current language index: CKovoGame::GetCurrentLanguage. Default: the
//    index of the language setting, as the game sets it at start-up.
//  - the current player: the current sub-level's player, its health (from
//    its game properties) and name. Default: no player.
//  - the input actions of the application's input front, for %k. Default:
//    none, which fails "m_Input != 0" as a broken precondition.
//  - the current player's communicator (CKovoCommunicator::GetCommunicator),
//    for ShowText and ShowMessage. Default: none.
// Problems go through NaloReportErrorAt, the application's error report.
#pragma once

#include <string>

class CKovoInputActions;
class IKovoTextCommunicator;

using KovoTextLanguageFunc = int (*)();
// True with the health and the name when there is a current player.
using KovoTextPlayerFunc = bool (*)(float* a_Health, std::string* a_Name);
using KovoTextCommunicatorFunc = IKovoTextCommunicator* (*)();

// Null puts the default back.
void SetKovoTextLanguageHook(KovoTextLanguageFunc a_Func);
void SetKovoTextPlayerHook(KovoTextPlayerFunc a_Func);
void SetKovoTextInputActions(CKovoInputActions* a_Actions);
void SetKovoTextCommunicatorHook(KovoTextCommunicatorFunc a_Func);

int KovoGetCurrentLanguage();
bool KovoGetCurrentPlayer(float* a_Health, std::string* a_Name);
CKovoInputActions* KovoGetTextInputActions();
IKovoTextCommunicator* KovoGetTextCommunicator();
