// The framework's game: the one object, owned by the application, that holds
// everything a running game shares. It owns the eight game states and carries
// out the changes between them with modal fades, the on-screen message queue,
// the registry of levels with the current level and sub-level, the
// sub-level change, the registry of game-object factories by entity class,
// the actor files every sub-level preloads, four fonts and the black bitmap
// of the screens and menus, the player movement settings, the difficulty
// level, the cheats switch and the script environment.
//
// The game layer derives its game from this class and supplies the player,
// the sub-level settings, the game states and the preload list through the
// Do* operations. The game reaches the seams other parts left for it (the
// game objects' link, the game states' link, the in-game menu's link, the
// texts' language) by installing itself when it is made; see InstallLinks.
//
// The class is split by aspect over several files: construction, Init and
// teardown with the factories and languages (KovoGame.cpp), the state
// changes (KovoGame_States.cpp), the message queue (KovoGame_Messages.cpp),
// the level registry (KovoGame_Levels.cpp) and the sub-level change
// (KovoGame_SubLevelChange.cpp).
#pragma once

#include "IKovoStateFont.h"
#include "KovoGOFactory.h"
#include "KovoGameState.h"
#include "KovoLevel.h"
#include "KovoSubLevel.h"
#include "KovoTextMessage.h"

#include "KovoBitmap.h"

#include "NaloSetting.h"
#include "NaloObject.h"
#include "NaloRCPointer.h"
#include "NaloSortedList.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CNSLinkTable;
class CKovoGO;
class CKovoSubLevelSettings;
class CKovoStatesGameLink;
class CKovoGameForObjects;
class CKovoGameForStates;
class CKovoGameForMenu;
class CKovoGameTexts;
class IKovoHUD;
class IKovoStateCommunicator;
class IKovoPlayerGameProperties;

// The current language index of the whole program (0 English, 1 Dutch, 2
// German, 3 French, 4 Spanish, 5 Italian); 0 until the game's Init sets it.
// Setting it asks for every text once, so the language file gains its keys.
int SetCurrentLanguage(int a_Index);
int GetCurrentLanguage();
// The text of an id with an empty argument, "..." appended when asked.
std::string GetMenuText(int a_TextId, bool a_AddDots);

class CKovoGame : public CNaloObject
{
public:
    // The player movement settings of section Player (and Item
    // ScaleCorrection) of ".\Settings\GAME.INI", in table order.
    enum GameSetting
    {
        GAME_ROTATION_SPEED,
        GAME_BBX_SIZE,
        GAME_BBY_SIZE,
        GAME_BBZ_SIZE,
        GAME_EYE_HEIGHT,
        GAME_WALK_FORWARD_SPEED,
        GAME_WALK_OTHER_SPEED,
        GAME_RUN_FORWARD_SPEED,
        GAME_RUN_OTHER_SPEED,
        GAME_AIR_FORWARD_SPEED,
        GAME_AIR_OTHER_SPEED,
        GAME_JUMP_HEIGHT,
        GAME_STEP_HEIGHT,
        GAME_ACCELERATION,
        GAME_GRAVITATION,
        GAME_DISTANCE_BETWEEN_EYES,
        GAME_ITEM_SCALE_CORRECTION,
        GAME_SETTING_COUNT
    };

    // Messages live this long after they were queued (once drawn); a text
    // equal to the last queued one is refused this long; at most this many
    // are drawn per frame.
    static constexpr int32_t MESSAGE_LIFE = 5000;
    static constexpr int32_t MESSAGE_REPEAT_TIME = 3000;
    static constexpr int MAX_MESSAGES_SHOWN = 8;

    // Reads the settings, the difficulty level and the cheats switch, and
    // installs the game's links (InstallLinks).
    CKovoGame();
    // Deletes the states, the levels (whoever still holds them) and the
    // script environment, and checks that nobody holds the empty sub-level
    // or a factory any more; then takes the links away.
    ~CKovoGame() override;

    CKovoGame(const CKovoGame&) = delete;
    CKovoGame& operator=(const CKovoGame&) = delete;

    // The game while it lives; Get asserts "m_Game" when there is none.
    static CKovoGame* Find();
    static CKovoGame& Get();

    // ----- Start-up (once the engine wrapper with its bitmap manager and
    // sound system exists): the states in the order GS_NONE, GS_GAME,
    // GS_LOADING, GS_INTRO, GS_RESULTS, GS_PAUSE, GS_RESTART, GS_MENU, the
    // black bitmap, the fonts, the language, the volumes, then DoInitialize,
    // DoAddPreloadActorFiles and RegisterGOFactories.
    void Init();
    bool GetInitialized() const { return m_Initialized; }

    // The game layer's objects, checked ("result!=NULL") and traced.
    CKovoGO* CreatePlayer();
    std::unique_ptr<CKovoSubLevelSettings> CreateSubLevelSettings(const std::string& a_SectionName);
    CKovoGameState* CreateGameState(int a_State, const std::string& a_Name);
    // The framework's own state of an id, for games that keep them.
    static std::unique_ptr<CKovoGameState> CreateFrameworkGameState(CKovoStatesGameLink& a_Game, int a_State,
                                                                    const std::string& a_Name);
    // The link the states are made with (the game as the states see it).
    CKovoStatesGameLink& GetStatesLink();

    // ----- The start-up census: what the game layer installed for the
    // framework when it was made and in Init, each with how many (0: it
    // should be there and is not). The framework's own game installs none.
    struct Install
    {
        std::string m_Name;
        int m_Count = 0;
    };
    virtual std::vector<Install> GetInstalls() const { return {}; }

    // ----- Game-object factories, sorted by entity class name. The
    // registry is locked except inside RegisterGOFactories.
    void AddGOFactory(CNaloRCPointer<CKovoGOFactory> a_Factory);
    void RegisterGOFactories();
    int GetNrGOFactories() const { return m_GOFactories.Count(); }
    CNaloRCPointer<CKovoGOFactory> GetGOFactory(int a_Index) const;
    // Empty when none.
    CNaloRCPointer<CKovoGOFactory> FindGOFactory(const std::string& a_EntityClassName) const;
    void RemoveGOFactory(const CNaloRCPointer<CKovoGOFactory>& a_Factory);

    // ----- Script environment: rebuilt at every world creation.
    bool HasScriptEnv() const { return m_ScriptEnv != nullptr; }
    // Asserts "m_ScriptEnv!=0".
    CNSLinkTable& GetScriptEnv();
    // Replaces the environment by a fresh one and lets the installed
    // declarer fill it with the script class and the natives.
    void DeclareScriptEnv();
    using ScriptEnvDeclarer = void (*)(CKovoGame& a_Game, CNSLinkTable& a_Env);
    // Returns the previous one; null: the environment stays empty.
    static ScriptEnvDeclarer SetScriptEnvDeclarer(ScriptEnvDeclarer a_Declarer);

    // ----- Game states
    // Asserts the id's range, that the state exists and carries the id.
    CKovoGameState* GetGameState(int a_State);
    int GetCurrentState() const { return m_CurrentState; }
    int GetNextState() const { return m_NextState; }
    int GetPreviousState() const { return m_PreviousState; }
    // Carried out at once: the old state fades out and is left, the new one
    // is entered, faded in and runs one frame. Asking for the state already
    // requested does nothing; asking while a change is carried out fails
    // "m_NextState == m_CurrentState".
    void SetCurrentState(int a_State);
    // Carries out a requested change, runs one frame of the current state
    // and updates the positioned sounds.
    void HandleCurrentState();
    // Modal: the current state's frames and the application's message
    // processing until the state is faded out (in).
    void FadeOutCurrentState();
    void FadeInCurrentState();
    // Switch to the state and run it until it reports finished; the results
    // screen is faded out at the end.
    void RunIntro();
    void RunResults();
    // Modal runs over the frozen play state; refused (with an error report)
    // outside GS_GAME or while it fades.
    virtual void Pause();
    // Acts on the answer: 0 ends the run, 1 requests "restart".
    virtual void Restart();
    // The in-game menu, run modally in GS_MENU.
    virtual void DisplayMenu();
    bool GetRestartRequested() const { return m_RestartRequested; }
    void SetRestartRequested(bool a_Requested) { m_RestartRequested = a_Requested; }

    // ----- On-screen messages
    // True when queued; refused: outside level 1 when a_FirstLevelOnly, a
    // text still queued (case ignored), the last queued text within 3000 ms.
    bool DisplayMessage(const std::string& a_Text, bool a_FirstLevelOnly);
    // Drops the shown messages older than 5000 ms and draws the oldest 8;
    // inside the engine frame of the play state.
    void ShowMessages();
    const std::vector<CKovoTextMessage>& GetMessages() const { return m_Messages; }

    // ----- Levels and sub-levels
    // Asserts "a_Level.IsNotNull()" and a new name.
    void AddLevel(const CNaloRCPointer<CKovoLevel>& a_Level);
    int GetLevelCount() const { return m_Levels.Count(); }
    // In name order (Level10 before Level2); asserts the index's range.
    CNaloRCPointer<CKovoLevel> GetLevel(int a_Index) const;
    CNaloRCPointer<CKovoLevel> FindLevelByName(const std::string& a_Name) const;
    // Asserts "result.IsNotNull()".
    CNaloRCPointer<CKovoLevel> GetLevelByName(const std::string& a_Name) const;
    CNaloRCPointer<CKovoLevel> GetCurrentLevel() const { return m_CurrentLevel; }
    CNaloRCPointer<CKovoSubLevel> GetCurrentSubLevel() const { return m_CurrentSubLevel; }
    // The level must be registered.
    void SetCurrentLevel(const CNaloRCPointer<CKovoLevel>& a_Level);
    // The sub-level must belong to the current level; null clears it.
    void SetCurrentSubLevel(const CNaloRCPointer<CKovoSubLevel>& a_SubLevel);
    // "empty sublevel" with an empty world, made on first use; the screens
    // outside play draw on it.
    CNaloRCPointer<CKovoSubLevel> GetEmptySubLevel();
    // The one "ad-hoc sublevel" of the "ad-hoc level", made on first use,
    // now with this world file; neither becomes current.
    void AddAdHocSubLevel(CNaloRCPointer<CKovoLevel>& a_Level, CNaloRCPointer<CKovoSubLevel>& a_SubLevel,
                          const std::string& a_WorldFileName);
    // The sub-level after the named one in the numbered structure. True with
    // the next sub-level and its level, or with a_LevelFinished when the
    // level has no further sub-level; false (reported) when the name does
    // not decode or nothing follows.
    bool FindNextSubLevel(const std::string& a_SubLevelName, CNaloRCPointer<CKovoSubLevel>& a_NewSubLevel,
                          CNaloRCPointer<CKovoLevel>& a_NewLevel, bool& a_LevelFinished);

    // ----- Sub-level change: "next", "nextsave", "restart" (any case) or a
    // world file. True when carried out or the run was ended; false when
    // refused (a change is under way) or failed (nothing changed).
    virtual bool ChangeToSubLevel(const std::string& a_Target);
    // The run loop hands a pending request to ChangeToSubLevel after the
    // frame and then clears it.
    void SetPendingSubLevelChange(const std::string& a_Target) { m_SubLevelChangeRequest = a_Target; }
    const std::string& GetPendingSubLevelChange() const { return m_SubLevelChangeRequest; }
    // Whether a sub-level change is under way.
    static bool IsChangingSubLevel();

    // ----- Shared values
    int GetDifficultyLevel() const { return m_DifficultyLevel; }
    void SetDifficultyLevel(int a_Level) { m_DifficultyLevel = a_Level; }
    bool GetCheatsEnabled() const { return m_CheatsEnabled; }
    void SetCheatsEnabled(bool a_Enabled) { m_CheatsEnabled = a_Enabled; }
    const std::vector<std::string>& GetPreloadActorFiles() const { return m_PreloadActorFiles; }
    float GetGameSetting(GameSetting a_Setting);
    // Null while fonts are skipped or not made yet.
    CNaloRCPointer<IKovoStateFont> GetMessageFont() const { return m_MessageFont; }
    CNaloRCPointer<IKovoStateFont> GetMenuFont() const { return m_MenuFont; }
    CNaloRCPointer<IKovoStateFont> GetMenuTitleFont() const { return m_MenuTitleFont; }
    CNaloRCPointer<IKovoStateFont> GetLargeFont() const { return m_LargeFont; }
    CNaloRCPointer<CKovoBitmap> GetBlackBitmap() const { return m_BlackBitmapHandle; }

    // ----- The player's parts, which the player class supplies: null in
    // the framework (the play state then asserts against a player without
    // its overlays, and no profile is saved or loaded).
    virtual IKovoPlayerGameProperties* GetPlayerGameProperties(CKovoGO& a_Player);
    virtual IKovoHUD* GetPlayerHUD(CKovoGO& a_Player);
    virtual IKovoStateCommunicator* GetPlayerCommunicator(CKovoGO& a_Player);

protected:
    // Ends the states and lets go of the current level and sub-level; a
    // derived game calls it before it removes links that the sub-levels use
    // as they go (the way-point system is deleted through one).
    void ReleaseLevels();
    void ReleaseLevelList();
    // ----- What the game layer supplies
    // Appends actor file names to the preload list.
    virtual void DoAddPreloadActorFiles(std::vector<std::string>& a_Files) = 0;
    // Creates the factories and passes each to AddGOFactory.
    virtual void DoRegisterGOFactories() {}
    // Before DoAddPreloadActorFiles.
    virtual void DoInitialize() {}
    virtual CKovoGO* DoCreatePlayer() = 0;
    virtual std::unique_ptr<CKovoSubLevelSettings> DoCreateSubLevelSettings(const std::string& a_SectionName) = 0;
    // a_Game is GetStatesLink().
    virtual std::unique_ptr<CKovoGameState> DoCreateGameState(CKovoStatesGameLink& a_Game, int a_State,
                                                              const std::string& a_Name) = 0;

    // Puts the game behind the seams that wait for it: the game objects'
    // link, the game states' link, the in-game menu's link, the texts'
    // language hook and (when none is installed) the texts and fonts of the
    // states. Called by the constructor; RemoveLinks puts the previous ones
    // back.
    void InstallLinks();
    void RemoveLinks();

private:
    void CreateFonts();
    void ReadLanguage();
    void SetVolumes();
    void FadeCurrentState(int a_Running, int a_End, const char* a_Trace);
    void RunUntilFinished(int a_State, const char* a_StateName, int a_Line);
    // The modal run of GS_PAUSE or GS_RESTART over GS_GAME; false when
    // refused.
    bool RunModalOverGame(int a_State, const char* a_Caller);
    bool ChangeToSubLevelUnguarded(const std::string& a_Target);
    // The world file of a target that no level holds: the target, else its
    // name in the levels folder; false (reported) when neither exists or
    // the file lies outside the data folder.
    bool FindWorldFile(const std::string& a_Target, std::string& a_Path);
    void SavePlayerProfile(CKovoGO* a_Player, const CNaloRCPointer<CKovoSubLevel>& a_SubLevel);
    void LoadPlayerProfile(CKovoGO* a_Player, const CNaloRCPointer<CKovoSubLevel>& a_SubLevel);

    bool m_Initialized = false;
    int32_t m_DifficultyLevel = 1;
    CNaloSortedList<CNaloRCPointer<CKovoLevel>, std::string> m_Levels;
    CNaloSortedList<CNaloRCPointer<CKovoGOFactory>, std::string> m_GOFactories;
    CNaloRCPointer<CKovoLevel> m_CurrentLevel;
    CNaloRCPointer<CKovoSubLevel> m_CurrentSubLevel;
    CNaloRCPointer<CKovoSubLevel> m_EmptySubLevel;
    std::string m_SubLevelChangeRequest;
    std::vector<CKovoTextMessage> m_Messages;
    std::unique_ptr<CKovoGameState> m_States[GS_NR_STATES];
    int32_t m_CurrentState = GS_NONE;
    int32_t m_NextState = GS_NONE;
    int32_t m_PreviousState = GS_NONE;
    bool m_RestartRequested = false;
    CNaloRCPointer<IKovoStateFont> m_MessageFont;
    bool m_CheatsEnabled = false;
    std::unique_ptr<CNSLinkTable> m_ScriptEnv;
    std::vector<std::string> m_PreloadActorFiles;
    int32_t m_LastMessageTime = -1;
    std::string m_LastMessage;
    CNaloRCPointer<CKovoBitmap> m_BlackBitmapHandle;
    std::vector<std::unique_ptr<CNaloSetting>> m_Settings;
    CNaloRCPointer<IKovoStateFont> m_MenuFont;
    CNaloRCPointer<IKovoStateFont> m_MenuTitleFont;
    CNaloRCPointer<IKovoStateFont> m_LargeFont;

    // The links, made and installed by InstallLinks, with what they replaced.
    std::unique_ptr<CKovoGameForObjects> m_ForObjects;
    std::unique_ptr<CKovoGameForStates> m_ForStates;
    std::unique_ptr<CKovoGameForMenu> m_ForMenu;
    std::unique_ptr<CKovoGameTexts> m_Texts;
    bool m_LinksInstalled = false;
    bool m_TextsInstalled = false;
};
