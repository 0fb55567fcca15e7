// The game: construction, Init and teardown, the factory registry, the script
// environment, the language index and the links the game fills.
#include "KovoGame.h"

#include "IKovoPlayerGameProperties.h"
#include "KovoGameForMenu.h"
#include "KovoGameForObjects.h"
#include "KovoGameForStates.h"
#include "KovoGameObject.h"
#include "KovoGameResources.h"
#include "KovoGameState_GS_GAME.h"
#include "KovoGameState_GS_INTRO.h"
#include "KovoGameState_GS_LOADING.h"
#include "KovoGameState_GS_MENU.h"
#include "KovoGameState_GS_NONE.h"
#include "KovoGameState_GS_PAUSE.h"
#include "KovoGameState_GS_RESTART.h"
#include "KovoGameState_GS_RESULTS.h"
#include "KovoGameTexts.h"
#include "KovoStatesTextLink.h"
#include "KovoSubLevelSettings.h"

#include "KovoActorDef.h"
#include "KovoBitMapResource.h"
#include "KovoCommPortrait.h"
#include "KovoActorSettings.h"
#include "KovoDebugSwitches.h"
#include "KovoEngine.h"
#include "KovoLanguage.h"
#include "KovoPlayerProfile.h"
#include "KovoResourceFolderName.h"
#include "KovoSoundSystem.h"
#include "KovoText.h"
#include "KovoTextHooks.h"

#include "NaloAssert.h"
#include "NaloFileSystem.h"
#include "NaloFloatSetting.h"
#include "NaloFormat.h"
#include "NaloSetting.h"
#include "NaloTrace.h"
#include "NSLinkTable.h"

#include "Engine/VFile.h"

#include <typeinfo>

namespace
{
// The game whose links are installed: InstallLinks sets it, RemoveLinks clears it only while it is
// still this game, and Find, Get and CurrentEngineSubLevel read it.
CKovoGame* g_Game = nullptr;

// The current sub-level as the bitmap resources and portraits take it.
CNaloRCPointer<IKovoEngineSubLevel> CurrentEngineSubLevel()
{
    // With no game the bitmap resources and portraits get an empty pointer.
    if (g_Game == nullptr)
        return CNaloRCPointer<IKovoEngineSubLevel>();
    return CNaloRCPointer<IKovoEngineSubLevel>(g_Game->GetCurrentSubLevel().Get());
}
// The program-wide language index; only SetCurrentLanguage changes it, and it stays 0 until then.
int g_CurrentLanguage = 0;
// Shared by every game, not held per game: SetScriptEnvDeclarer swaps it and DeclareScriptEnv
// calls it when it is not null.
CKovoGame::ScriptEnvDeclarer g_ScriptEnvDeclarer = nullptr;

// One game setting: its ini section, its key and its default value.
struct SettingRow
{
    const char* m_Section;
    const char* m_Key;
    float m_Default;
};
// Row i belongs to GameSetting i, because the constructor makes the settings in table order and
// GetGameSetting indexes by the enum, so a new setting needs its row at the matching place; for
// example GAME_EYE_HEIGHT is 4 and row 4 is Player EyeHeight with default 1.69.
constexpr SettingRow c_Settings[CKovoGame::GAME_SETTING_COUNT] = {
    {"Player", "RotationSpeed", 1.0f},      {"Player", "BBXSize", 0.78f},
    {"Player", "BBYSize", 1.81f},           {"Player", "BBZSize", 0.78f},
    {"Player", "EyeHeight", 1.69f},         {"Player", "WalkForwardSpeed", 3.0f},
    {"Player", "WalkOtherSpeed", 2.0f},     {"Player", "RunForwardSpeed", 7.5f},
    {"Player", "RunOtherSpeed", 5.0f},      {"Player", "AirForwardSpeed", 1.0f},
    {"Player", "AirOtherSpeed", 1.0f},      {"Player", "JumpHeight", 1.6f},
    {"Player", "StepHeight", 0.5f},         {"Player", "Acceleration", 20.0f},
    {"Player", "Gravitation", 25.0f},       {"Player", "DistanceBetweenEyes", 0.06f},
    {"Item", "ScaleCorrection", 0.006f},
};

// The states in the order Init makes them.
constexpr int c_StateOrder[GS_NR_STATES] = {GS_NONE,    GS_GAME,  GS_LOADING, GS_INTRO,
                                            GS_RESULTS, GS_PAUSE, GS_RESTART, GS_MENU};

// Builds the plain-file folder of a settings key and its default, and traces the full path as "key
// = path".
void TraceFolder(const char* a_Key, const char* a_Default)
{
    const CKovoResourceFolderName folder(a_Key, a_Default, VFILE_TYPE_PLAIN);
    NaloTrace("%s = %s", a_Key, folder.GetFullPath().c_str());
}
} // namespace

// No range check here; the index is stored first so CheckAllTexts already asks each text in the
// new language, and the stored index is returned.
int SetCurrentLanguage(int a_Index)
{
    g_CurrentLanguage = a_Index;
    CheckAllTexts();
    return g_CurrentLanguage;
}

int GetCurrentLanguage()
{
    return g_CurrentLanguage;
}

// For example a text "Load" with a_AddDots gives "Load..."; without it the text comes back as
// GetText gives it.
std::string GetMenuText(int a_TextId, bool a_AddDots)
{
    std::string text = GetText(a_TextId, std::string(), false);
    if (a_AddDots)
        text += "...";
    return text;
}

// Reads what it needs from settings files only; the states, fonts, black bitmap and volumes come
// with Init, which needs the engine.
CKovoGame::CKovoGame()
    : m_Levels(CompareLevelName<CNaloRCPointer<CKovoLevel>>),
      m_GOFactories(CompareFactoryEntityName<CNaloRCPointer<CKovoGOFactory>>)
{
    // One setting object per table row, all bound to the game ini file, so m_Settings ends with
    // GAME_SETTING_COUNT entries in enum order.
    for (const SettingRow& row : c_Settings)
        m_Settings.push_back(std::make_unique<CNaloSetting>(row.m_Key, row.m_Section, row.m_Default,
                                                            GetGameIniFileName()));
    // Locked from the start: AddGOFactory asserts against a locked registry, so factories arrive
    // only through RegisterGOFactories.
    m_GOFactories.SetIsLocked(true);

    // The base folder is set before the folder names below are built, so their traced full paths
    // are formed against it.
    CNaloFileSystem::Instance()->SetBaseFolder(".");
    TraceFolder("SoundsFolder", ".\\Sounds");
    TraceFolder("SoundsLowFolder", ".\\SoundsLow");
    NaloTrace("BitmapsFolder = %s", CKovoResourceFolderName::Bitmaps().GetFullPath().c_str());
    NaloTrace("ActorsFolder = %s", GetActorsFolder().GetFullPath().c_str());
    TraceFolder("LevelsFolder", ".\\Levels");
    TraceFolder("SettingsFolder", ".\\Settings");
    TraceFolder("ScreenShotsFolder", ".\\ScreenShots");

    // Set here, not in Init, so GetInitialized is already true before Init has run; ReleaseLevels
    // and the destructor clear it.
    m_Initialized = true;
    {
        // The block drops the setting object once read; the player ini supplies the difficulty,
        // default 1.
        CNaloSetting difficulty("DifficultyLevel", "General", 1, GetPlayerIniFileName());
        m_DifficultyLevel = difficulty.GetInt();
    }
    // Any non-zero value of the debug setting enables cheats.
    m_CheatsEnabled = GET_GLOBAL_SETTING_DebugSecretCommands().GetInt() != 0;
    // From here on Find and Get return this game.
    InstallLinks();
}

// The states go first, then the current level and sub-level are cleared, so the current level no
// longer counts as a holder when ReleaseLevelList checks use counts.
void CKovoGame::ReleaseLevels()
{
    m_Initialized = false;
    for (auto& state : m_States)
        state.reset();
    SetCurrentLevel(CNaloRCPointer<CKovoLevel>());
    SetCurrentSubLevel(CNaloRCPointer<CKovoSubLevel>());
    ReleaseLevelList();
}

// A use count other than 1 means a holder besides the list; such a level is reported by name, its
// list pointer is released either way, and the list is emptied after the loop.
void CKovoGame::ReleaseLevelList()
{
    // A level still held elsewhere is let go, not deleted under its holder.
    for (int i = 0; i < m_Levels.Count(); ++i)
    {
        CNaloRCPointer<CKovoLevel>& level = m_Levels[i];
        if (level->GetUseCount() != 1)
            NaloError(__FILE__, __LINE__,
                      NaloFormat("Level %s is still in use at the end of the game", level->GetName().c_str()));
        level.Release();
    }
    m_Levels.DeleteAll();
}

// The same steps as ReleaseLevels, then the empty sub-level, the level list, the actor settings,
// the factory check and the script environment, with the links removed last.
CKovoGame::~CKovoGame()
{
    m_Initialized = false;
    for (auto& state : m_States)
        state.reset();
    SetCurrentLevel(CNaloRCPointer<CKovoLevel>());
    SetCurrentSubLevel(CNaloRCPointer<CKovoSubLevel>());

    // A check that fails here is reported, not thrown: a destructor must
    // not end the program.
    if (m_EmptySubLevel.IsNotNull())
    {
        try
        {
            m_EmptySubLevel->Exit();
        }
        catch (...)
        {
            NaloError(__FILE__, __LINE__, "The empty sublevel could not be left");
        }
        // Checked only after Exit has run; the game's own pointer accounts for the count of 1.
        if (m_EmptySubLevel->GetUseCount() != 1)
            NaloError(__FILE__, __LINE__, "m_EmptySubLevel->GetUseCount() == 1: the empty sublevel is still in use");
        // Released even when still in use, so the game itself holds it no longer.
        m_EmptySubLevel.Release();
    }

    ReleaseLevelList();

    CKovoActorSettings::DeleteAll();

    // Unlocked again for teardown; the loop below only reports factories held elsewhere, and the
    // list lets go of its pointers when the member is destroyed.
    m_GOFactories.SetIsLocked(false);
    for (int i = 0; i < m_GOFactories.Count(); ++i)
        if (m_GOFactories[i]->GetUseCount() != 1)
            NaloError(__FILE__, __LINE__,
                      NaloFormat("m_GOFactories[ i ]->GetUseCount()==1: GO Factory %s is still in use",
                                 m_GOFactories[i]->GetEntityName().GetName().c_str()));

    // The script environment goes before RemoveLinks, so the links stay in place while it and
    // everything above are destroyed.
    m_ScriptEnv.reset();
    RemoveLinks();
}

// Null before any game has installed its links and after this game's RemoveLinks.
CKovoGame* CKovoGame::Find()
{
    return g_Game;
}

CKovoGame& CKovoGame::Get()
{
    NALO_ASSERT_TEXT(g_Game != nullptr, "m_Game", std::string());
    return *g_Game;
}

// Guarded by m_LinksInstalled, so a second call changes nothing; the link objects are made before
// g_Game is set and the links are pointed at them.
void CKovoGame::InstallLinks()
{
    if (m_LinksInstalled)
        return;
    m_ForObjects = std::make_unique<CKovoGameForObjects>(*this);
    m_ForStates = std::make_unique<CKovoGameForStates>(*this);
    m_ForMenu = std::make_unique<CKovoGameForMenu>(*this);
    m_Texts = std::make_unique<CKovoGameTexts>();
    g_Game = this;
    CKovoGameLink::Install(m_ForObjects.get());
    CKovoStatesGameLink::Install(m_ForStates.get());
    CKovoMenuGameLink::Install(m_ForMenu.get());
    SetKovoTextLanguageHook(&GetCurrentLanguage);
    CKovoBitMapResource::SetCurrentSubLevelFunc(&CurrentEngineSubLevel);
    CKovoCommPortrait::SetCurrentSubLevelFunc(&CurrentEngineSubLevel);
    // Texts and fonts installed by someone else (a test, a tool) stay.
    CKovoStatesTextLink* texts = CKovoStatesTextLink::Install(nullptr);
    m_TextsInstalled = texts == nullptr;
    CKovoStatesTextLink::Install(m_TextsInstalled ? m_Texts.get() : texts);
    m_LinksInstalled = true;
}

// Undoes InstallLinks in reverse order; the texts link is cleared only when this game installed
// its own.
void CKovoGame::RemoveLinks()
{
    if (!m_LinksInstalled)
        return;
    if (m_TextsInstalled)
        CKovoStatesTextLink::Install(nullptr);
    CKovoCommPortrait::SetCurrentSubLevelFunc(nullptr);
    CKovoBitMapResource::SetCurrentSubLevelFunc(nullptr);
    SetKovoTextLanguageHook(nullptr);
    CKovoMenuGameLink::Install(nullptr);
    CKovoStatesGameLink::Install(nullptr);
    CKovoGameLink::Install(nullptr);
    // A game installed after this one stays in g_Game.
    if (g_Game == this)
        g_Game = nullptr;
    m_LinksInstalled = false;
}

// m_ForStates is made by InstallLinks in the constructor.
CKovoStatesGameLink& CKovoGame::GetStatesLink()
{
    return *m_ForStates;
}

void CKovoGame::Init()
{
    // Each state replaces any earlier one in its slot and is made through the game layer's
    // DoCreateGameState; a null result asserts.
    for (int state : c_StateOrder)
        m_States[state].reset(CreateGameState(state, GetGameStateName(state)));

    CKovoEngine& engine = CKovoEngine::Instance();
    CKovoBitmapMgr* bitmaps = engine.GetBitmapMgr();
    NALO_ASSERT_TEXT(bitmaps != nullptr, "m_BitmapMgr", std::string());
    // The handle is replaced only when the bitmap manager returns a different bitmap, so a
    // repeated Init keeps the handle it had.
    const CNaloRCPointer<CKovoBitmap> black = bitmaps->GetOrCreateBitmapFromFileName(g_BitmapBlack.m_Bitmap);
    if (black.Get() != m_BlackBitmapHandle.Get())
        m_BlackBitmapHandle = black;
    NALO_ASSERT(m_BlackBitmapHandle.IsNotNull( ));

    // With the debug switch set no fonts are made and the font getters return null.
    if (GET_GLOBAL_SETTING_DebugSkipFonts().GetInt() == 0)
        CreateFonts();
    ReadLanguage();
    SetVolumes();

    // The game layer's hooks run last, after the framework's own resources: initialize, then the
    // preload list, then the factories.
    DoInitialize();
    DoAddPreloadActorFiles(m_PreloadActorFiles);
    RegisterGOFactories();
}

// Font heights are fractions of the screen height (message 2.5%, menu and title 5%, large about
// 10.4%); only fonts still null are made, so a second call keeps the existing ones.
void CKovoGame::CreateFonts()
{
    CKovoEngine& engine = CKovoEngine::Instance();
    NALO_ASSERT_TEXT(engine.GetInitialized(), "m_Initialized", std::string());
    const float height = static_cast<float>(engine.GetScreenHeight());
    const int width = engine.GetScreenWidth();
    // Small screens get a larger message font, so the text stays readable.
    const float factor = width <= 320 ? 2.0f : width <= 400 ? 1.5f : 1.0f;
    CKovoStatesTextLink& texts = CKovoStatesTextLink::Get();
    if (m_MessageFont.IsNull())
        m_MessageFont = texts.CreateFontAlways(GetFont2Name(), static_cast<int>(height * 0.025f * factor), 0, true);
    if (m_MenuFont.IsNull())
        m_MenuFont = texts.CreateFontAlways(GetFont2Name(), static_cast<int>(height * 0.05f), 0, true);
    if (m_MenuTitleFont.IsNull())
        m_MenuTitleFont = texts.CreateFontAlways(GetFont2Name(), static_cast<int>(height * 0.05f), 0, true);
    if (m_LargeFont.IsNull())
        m_LargeFont = texts.CreateFontAlways(GetFont1Name(), static_cast<int>(height * 0.104166664f), 400, true);
}

void CKovoGame::ReadLanguage()
{
    // An unknown code is reported by the conversion and gives German.
    SetCurrentLanguage(LanguageCodeToIndex(ReadLanguageSetting()));
}

// The master volume is touched only when no stored value exists; music and effects are read from
// the player ini on every call.
void CKovoGame::SetVolumes()
{
    auto* sound = dynamic_cast<CKovoSoundSystem*>(CKovoEngine::Instance().GetSoundSystem());
    NALO_ASSERT_TEXT(sound != nullptr, "m_SoundSystem", std::string());
    // 0.9 on the first run only: a volume the player chose (the menu's
    // slider, the debug keys) is stored and must survive the next start.
    CNaloSetting stored("MasterVolume", "Engine", std::string(), nullptr);
    if (!stored.HasValue() || stored.GetValue().empty())
        sound->SetMasterVolume(0.9f);
    // Stored as 0 to 100 with default 80 and scaled to 0 to 1, so 80 becomes a volume of 0.8.
    CNaloFloatSetting music("MusicVolume", "Sound", 80.0f, 0.0f, 100.0f, GetPlayerIniFileName());
    sound->SetMusicVolume(music.GetFloat() * 0.01f);
    CNaloFloatSetting effects("SoundVolume", "Sound", 80.0f, 0.0f, 100.0f, GetPlayerIniFileName());
    sound->SetSoundVolume(effects.GetFloat() * 0.01f);
}

// Asserts the enum range, then reads the setting made for that row in the constructor.
float CKovoGame::GetGameSetting(GameSetting a_Setting)
{
    NALO_ASSERT(a_Setting >= 0 && a_Setting < GAME_SETTING_COUNT);
    return m_Settings[static_cast<size_t>(a_Setting)]->GetFloat();
}

CKovoGO* CKovoGame::CreatePlayer()
{
    CKovoGO* result = DoCreatePlayer();
    NALO_ASSERT_TEXT(result != nullptr, "result!=NULL", "DoCreatePlayer() returns NULL");
    // The dynamic type is traced through typeid, so the log names the derived player class; a null
    // player has asserted just before.
    NaloTrace("CKovoGame::CreatePlayer() creates type %s", typeid(*result).name());
    return result;
}

std::unique_ptr<CKovoSubLevelSettings> CKovoGame::CreateSubLevelSettings(const std::string& a_SectionName)
{
    std::unique_ptr<CKovoSubLevelSettings> result = DoCreateSubLevelSettings(a_SectionName);
    NALO_ASSERT_TEXT(result != nullptr, "result!=NULL", "DoCreateSubLevelSettings() returns NULL");
    NaloTrace("CKovoGame::CreateSubLevelSettings() creates type %s", ClassNameOf(*result).c_str());
    return result;
}

CKovoGameState* CKovoGame::CreateGameState(int a_State, const std::string& a_Name)
{
    // The states are made with m_ForStates, the game as the states link shows it; ownership passes
    // to the caller, and Init stores it in m_States.
    std::unique_ptr<CKovoGameState> result = DoCreateGameState(*m_ForStates, a_State, a_Name);
    NALO_ASSERT_TEXT(result != nullptr, "result!=NULL",
                     NaloFormat("DoCreateGameState( %s ) returns NULL", a_Name.c_str()));
    NaloTrace("CKovoGame::DoCreateGameState() creates type %s", ClassNameOf(*result).c_str());
    return result.release();
}

std::unique_ptr<CKovoGameState> CKovoGame::CreateFrameworkGameState(CKovoStatesGameLink& a_Game, int a_State,
                                                                    const std::string& a_Name)
{
    // An id outside the eight framework states yields null, which CreateGameState would then
    // assert on.
    switch (a_State)
    {
    case GS_NONE:
        return std::make_unique<CKovoGameState_GS_NONE>(a_Game, a_State, a_Name);
    case GS_LOADING:
        return std::make_unique<CKovoGameState_GS_LOADING>(a_Game, a_State, a_Name);
    case GS_INTRO:
        return std::make_unique<CKovoGameState_GS_INTRO>(a_Game, a_State, a_Name);
    case GS_GAME:
        return std::make_unique<CKovoGameState_GS_GAME>(a_Game, a_State, a_Name);
    case GS_RESULTS:
        return std::make_unique<CKovoGameState_GS_RESULTS>(a_Game, a_State, a_Name);
    case GS_MENU:
        return std::make_unique<CKovoGameState_GS_MENU>(a_Game, a_State, a_Name);
    case GS_PAUSE:
        return std::make_unique<CKovoGameState_GS_PAUSE>(a_Game, a_State, a_Name);
    case GS_RESTART:
        return std::make_unique<CKovoGameState_GS_RESTART>(a_Game, a_State, a_Name);
    default:
        return nullptr;
    }
}

void CKovoGame::AddGOFactory(CNaloRCPointer<CKovoGOFactory> a_Factory)
{
    NALO_ASSERT_TEXT(a_Factory.IsNotNull(), "m_Pointer", std::string());
    NALO_ASSERT(!m_GOFactories.GetIsLocked());
    // Keyed by the factory's entity class name, which keeps the registry sorted for FindGOFactory;
    // allowed only while unlocked.
    m_GOFactories.Insert(a_Factory->GetEntityName().GetName(), a_Factory);
}

// The registry is open only during DoRegisterGOFactories; on an exception it is locked again
// before the exception passes on, so it never stays open.
void CKovoGame::RegisterGOFactories()
{
    m_GOFactories.SetIsLocked(false);
    try
    {
        DoRegisterGOFactories();
    }
    catch (...)
    {
        m_GOFactories.SetIsLocked(true);
        throw;
    }
    m_GOFactories.SetIsLocked(true);
}

CNaloRCPointer<CKovoGOFactory> CKovoGame::GetGOFactory(int a_Index) const
{
    NALO_ASSERT(a_Index >= 0 && a_Index < m_GOFactories.Count());
    return m_GOFactories[a_Index];
}

CNaloRCPointer<CKovoGOFactory> CKovoGame::FindGOFactory(const std::string& a_EntityClassName) const
{
    bool exist = false;
    // FindIndex reports through exist whether the name is present; the index is used only then.
    const int index = m_GOFactories.FindIndex(a_EntityClassName, exist);
    return exist ? m_GOFactories[index] : CNaloRCPointer<CKovoGOFactory>();
}

// Since the registry is locked outside RegisterGOFactories, removal works only from inside
// DoRegisterGOFactories or after the destructor unlocks it.
void CKovoGame::RemoveGOFactory(const CNaloRCPointer<CKovoGOFactory>& a_Factory)
{
    NALO_ASSERT_TEXT(a_Factory.IsNotNull(), "m_Pointer", std::string());
    bool exist = false;
    const int index = m_GOFactories.FindIndex(a_Factory->GetEntityName().GetName(), exist);
    NALO_ASSERT(exist);
    NALO_ASSERT(!m_GOFactories.GetIsLocked());
    m_GOFactories.RemoveAt(index);
}

CNSLinkTable& CKovoGame::GetScriptEnv()
{
    NALO_ASSERT_TEXT(m_ScriptEnv != nullptr, "m_ScriptEnv!=0", std::string());
    return *m_ScriptEnv;
}

// Each call discards the previous environment and builds a new one; with no declarer it stays
// empty but present, so HasScriptEnv is true.
void CKovoGame::DeclareScriptEnv()
{
    m_ScriptEnv = std::make_unique<CNSLinkTable>();
    if (g_ScriptEnvDeclarer != nullptr)
        g_ScriptEnvDeclarer(*this, *m_ScriptEnv);
}

// The previous declarer is returned so the caller can put it back later.
CKovoGame::ScriptEnvDeclarer CKovoGame::SetScriptEnvDeclarer(ScriptEnvDeclarer a_Declarer)
{
    const ScriptEnvDeclarer previous = g_ScriptEnvDeclarer;
    g_ScriptEnvDeclarer = a_Declarer;
    return previous;
}

// Null in the framework; a derived game overrides these to return the player's parts.
IKovoPlayerGameProperties* CKovoGame::GetPlayerGameProperties(CKovoGO&)
{
    return nullptr;
}

IKovoHUD* CKovoGame::GetPlayerHUD(CKovoGO&)
{
    return nullptr;
}

IKovoStateCommunicator* CKovoGame::GetPlayerCommunicator(CKovoGO&)
{
    return nullptr;
}
