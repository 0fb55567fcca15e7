/*
 * Builds and runs the in-game pause menu: a main menu of continue, restart and quit, nested pages
 * for controls, display and sound, and a cheats page when the game allows cheats. DisplayMenu
 * reaches the game through two links, the menu link for actions and texts and the states link for
 * the menu state, then drives that state's Enter, Handle loop and Leave on a local cursor. Slider
 * and list items read and write their values through the static Menu* function pairs. Display,
 * sound and effect changes take effect at once, while the level, god-mode and flying cheats are
 * only recorded in file-level statics and applied after the menu closes, followed by the action
 * picked by the cursor's final menu code.
 */
#include "KovoGameMenu.h"

#include "IKovoPlayerGameProperties.h"
#include "KovoGameState_GS_MENU.h"
#include "KovoMenuGameLink.h"
#include "KovoStatesGameLink.h"

#include "KovoMenu.h"
#include "KovoMenuCursor.h"
#include "KovoMenuItemDummy.h"
#include "KovoMenuItemKey.h"
#include "KovoMenuItemList.h"
#include "KovoMenuItemSelectable.h"
#include "KovoMenuItemSelectableList.h"
#include "KovoMenuItemSlider.h"
#include "KovoSoundSystem.h"

#include "KovoCamera.h"
#include "KovoDebugSwitches.h"
#include "KovoEngine.h"
#include "KovoGlobalSettings.h"
#include "KovoPlayerProfile.h"

#include "NaloAssert.h"
#include "NaloFloatSetting.h"
#include "NaloFormat.h"
#include "NaloReportError.h"
#include "NaloTrace.h"

#include <cmath>
#include <memory>

namespace
{
// Slider positions map to these values by index; reading back picks the nearest entry, so a gamma
// set elsewhere still lands on a position.
const float s_GammaValues[CKovoGameMenu::MAX_MENU_GAMMA_VALUE + 1] = {0.5f, 0.75f, 1.0f, 1.5f, 2.0f};
// Render-rect percentages for the camera, one per screen-size slider position.
const float s_ScreenSizeValues[CKovoGameMenu::MAX_MENU_SCREEN_SIZE + 1] = {60.0f, 70.0f, 80.0f, 90.0f, 100.0f};

// Kept between the cheat menu's value functions and the code after the menu;
// read again each time the cheat menu is built.
int s_SelectedLevel = 0;
int s_GodmodeValue = 0;
// The changed flags are set only when a list value actually moves, so leaving a list untouched
// leaves the player's state alone.
bool s_GodmodeChanged = false;
int s_FlyingValue = 0;
bool s_FlyingChanged = false;

CKovoSoundSystem& SoundSystem()
{
    // Asserts when the engine has no sound system or one of another kind, since the volume
    // functions need the concrete type.
    auto* soundSystem = dynamic_cast<CKovoSoundSystem*>(CKovoEngine::Instance().GetSoundSystem());
    NALO_ASSERT_TEXT(soundSystem != nullptr, "m_SoundSystem", "No sound system.");
    return *soundSystem;
}

CNaloRCPointer<CKovoCamera> CurrentCamera()
{
    CNaloRCPointer<CKovoCamera> camera = CKovoEngine::Instance().GetCurrentCamera();
    NALO_ASSERT_TEXT(camera.IsNotNull(), "m_Pointer", "No current camera.");
    return camera;
}

std::string MenuText(int a_TextId, bool a_AddDots = false)
{
    // Menu texts come from the installed menu link by id; a_AddDots is passed straight through.
    return CKovoMenuGameLink::Get().GetMenuText(a_TextId, a_AddDots);
}

CKovoMenu* BuildControlsMenu(CKovoInput* a_Input)
{
    // The first page holds the movement and fire keys, each bound to the input by action name; the
    // second page is nested as an item of the first and holds the menu, pause and quit keys.
    auto* controls = new CKovoMenu(MenuText(79, true), MenuText(79), MENU_SOUND_OPEN);
    static const struct
    {
        int m_TextId;
        const char* m_Action;
    } firstPage[] = {{88, "Fire"},     {95, "Jump"},     {117, "Walk"},     {89, "MoveForward"}, {90, "MoveBack"},
                     {93, "TurnLeft"}, {94, "TurnRight"}, {91, "MoveLeft"}, {92, "MoveRight"}};
    for (const auto& key : firstPage)
        controls->AddItem(new CKovoMenuItemKey(MenuText(key.m_TextId), a_Input, key.m_Action));
    // A blank dummy item serves as a spacer before the nested page.
    controls->AddItem(new CKovoMenuItemDummy(""));

    auto* secondPage = new CKovoMenu(MenuText(78, true), MenuText(79), MENU_SOUND_OPEN);
    secondPage->AddItem(new CKovoMenuItemKey(MenuText(85), a_Input, "Menu"));
    secondPage->AddItem(new CKovoMenuItemKey(MenuText(86), a_Input, "Pause"));
    secondPage->AddItem(new CKovoMenuItemKey(MenuText(87), a_Input, "Quit"));
    secondPage->AddItem(new CKovoMenuItemDummy(""));
    // Each page ends with a selectable carrying code 0 and the close sound, its last argument
    // false unlike the cheat action items.
    secondPage->AddItem(new CKovoMenuItemSelectable(MenuText(97, true), 0, MENU_SOUND_CLOSE, false));
    controls->AddItem(secondPage);
    controls->AddItem(new CKovoMenuItemSelectable(MenuText(97, true), 0, MENU_SOUND_CLOSE, false));
    return controls;
}

CKovoMenu* BuildDisplayMenu()
{
    auto* display = new CKovoMenu(MenuText(98, true), MenuText(98), MENU_SOUND_OPEN);
    auto* brightness = new CKovoMenuItemSlider(MenuText(99), &CKovoGameMenu::MenuGetGamma, &CKovoGameMenu::MenuSetGamma,
                                               CKovoGameMenu::MAX_MENU_GAMMA_VALUE, MENU_SOUND_TICK);
    // Only brightness is marked busy while setting; its setter writes the player's ini file as
    // well as the engine gamma.
    brightness->m_BusyWhileSetting = true;
    display->AddItem(brightness);
    display->AddItem(new CKovoMenuItemSlider(MenuText(100), &CKovoGameMenu::MenuGetScreenSize,
                                             &CKovoGameMenu::MenuSetScreenSize, CKovoGameMenu::MAX_MENU_SCREEN_SIZE,
                                             MENU_SOUND_TICK));
    display->AddItem(new CKovoMenuItemDummy(""));
    display->AddItem(new CKovoMenuItemSelectable(MenuText(97, true), 0, MENU_SOUND_CLOSE, false));
    return display;
}

CKovoMenu* BuildSoundMenu()
{
    auto* sound = new CKovoMenu(MenuText(101, true), MenuText(101), MENU_SOUND_OPEN);
    sound->AddItem(new CKovoMenuItemSlider(MenuText(102), &CKovoGameMenu::MenuGetVolume, &CKovoGameMenu::MenuSetVolume,
                                           CKovoGameMenu::MAX_VOLUME_VALUE, MENU_SOUND_TICK));
    sound->AddItem(new CKovoMenuItemDummy(""));
    sound->AddItem(new CKovoMenuItemSelectable(MenuText(97, true), 0, MENU_SOUND_CLOSE, false));
    return sound;
}

CKovoMenu* BuildCheatsMenu(const std::vector<std::string>& a_SubLevelNames)
{
    // Index 0 is off and 1 is on, matching how DisplayMenu seeds and applies the god-mode and
    // flying values.
    const std::vector<std::string> offOn{MenuText(104), MenuText(103)};
    auto* cheats = new CKovoMenu(MenuText(105, true), MenuText(105), MENU_SOUND_OPEN);
    // Items with a nonzero menu code feed the switch at the end of DisplayMenu.
    cheats->AddItem(
        new CKovoMenuItemSelectable(MenuText(106), CKovoGameMenu::MC_NEXT_LEVEL, MENU_SOUND_CLOSE, true));
    // A game without sub-levels has nothing to go to.
    if (!a_SubLevelNames.empty())
        cheats->AddItem(new CKovoMenuItemSelectableList(MenuText(107), &CKovoGameMenu::MenuGetLevel,
                                                        &CKovoGameMenu::MenuSetLevel, a_SubLevelNames,
                                                        CKovoGameMenu::MC_GOTO_LEVEL, MENU_SOUND_TICK, true));
    cheats->AddItem(new CKovoMenuItemList(MenuText(108), &CKovoGameMenu::MenuGetFlying, &CKovoGameMenu::MenuSetFlying,
                                          offOn, MENU_SOUND_TICK));
    cheats->AddItem(new CKovoMenuItemList(MenuText(109), &CKovoGameMenu::MenuGetGodmode,
                                          &CKovoGameMenu::MenuSetGodmode, offOn, MENU_SOUND_TICK));
    cheats->AddItem(
        new CKovoMenuItemSelectable(MenuText(110), CKovoGameMenu::MC_GIVE_ALL_BUT_KEYS, MENU_SOUND_CLOSE, true));
    cheats->AddItem(new CKovoMenuItemSelectable(MenuText(111), CKovoGameMenu::MC_GIVE_ALL, MENU_SOUND_CLOSE, true));
    // The effects list appears only with the debug secret-commands setting; its four entries give
    // indices 0 to 3, stored as the DisplayEffects value.
    if (GET_GLOBAL_SETTING_DebugSecretCommands().GetBool())
        cheats->AddItem(new CKovoMenuItemList(MenuText(112), &CKovoGameMenu::MenuGetEffects,
                                              &CKovoGameMenu::MenuSetEffects,
                                              {MenuText(113), MenuText(114), MenuText(115), MenuText(116)},
                                              MENU_SOUND_TICK));
    cheats->AddItem(new CKovoMenuItemDummy(""));
    cheats->AddItem(new CKovoMenuItemSelectable(MenuText(97, true), 0, MENU_SOUND_CLOSE, false));
    return cheats;
}

CKovoGameState* ReachState(CKovoStatesGameLink& a_Game, int a_State)
{
    // Checks the id range, that the game has that state, and that the state reports the same id,
    // so a state stored under the wrong id is caught.
    NALO_ASSERT(a_State >= 0 && a_State < GS_NR_STATES);
    CKovoGameState* state = a_Game.GetGameState(a_State);
    NALO_ASSERT(state != 0);
    NALO_ASSERT(state->GetState() == a_State);
    return state;
}
} // namespace

int CKovoGameMenu::FindNearestIndex(float a_X, const float* a_Table, int a_Max)
{
    NALO_ASSERT(a_Max > 0);
    int best = 0;
    for (int i = 1; i < a_Max; ++i)
        if (std::fabs(a_X - a_Table[i]) < std::fabs(a_X - a_Table[best]))
            best = i;
    return best;
}

int CKovoGameMenu::GammaToMenuIndex(float a_Gamma)
{
    // The table has MAX_MENU_GAMMA_VALUE + 1 entries, as slider values run from 0 to the max
    // inclusive.
    return FindNearestIndex(a_Gamma, s_GammaValues, MAX_MENU_GAMMA_VALUE + 1);
}

int CKovoGameMenu::ScreenSizeToMenuIndex(float a_Percentage)
{
    return FindNearestIndex(a_Percentage, s_ScreenSizeValues, MAX_MENU_SCREEN_SIZE + 1);
}

std::vector<std::string> CKovoGameMenu::GetAllSubLevelNames()
{
    std::vector<std::string> names;
    // Names keep the order GetAllSubLevels gives; the level list's indices refer to this order.
    for (const KovoMenuSubLevel& subLevel : CKovoMenuGameLink::Get().GetAllSubLevels())
        names.push_back(subLevel.m_Name);
    return names;
}

int CKovoGameMenu::GetCurrentSubLevelIndex()
{
    const std::vector<KovoMenuSubLevel> subLevels = CKovoMenuGameLink::Get().GetAllSubLevels();
    for (size_t i = 0; i < subLevels.size(); ++i)
        if (subLevels[i].m_Current)
            return static_cast<int>(i);
    // Falls back to the first entry when none is marked current, an empty list included.
    return 0;
}

void CKovoGameMenu::MenuGetGamma(int* a_Value, bool* a_Selectable, int a_MaxValue)
{
    // The assertion ties the slider's range to the gamma table's size.
    NALO_ASSERT(a_MaxValue == MAX_MENU_GAMMA_VALUE);
    *a_Selectable = true;
    *a_Value = GammaToMenuIndex(CKovoEngine::Instance().GetGamma());
}

void CKovoGameMenu::MenuSetGamma(int a_Value, int a_MaxValue)
{
    NALO_ASSERT(a_MaxValue == MAX_MENU_GAMMA_VALUE);
    // a_Value indexes the table directly, so it must lie between 0 and MAX_MENU_GAMMA_VALUE.
    const float gamma = s_GammaValues[a_Value];
    // The chosen gamma is written to the player's ini file, formatted with %f, before the engine
    // applies it.
    CNaloFloatSetting setting("Gamma", "Display", 1.0f, 0.0f, 3.0f, GetPlayerIniFileName());
    setting.SetValue(NaloFormat("%f", static_cast<double>(gamma)));
    setting.WriteToIniFile();
    CKovoEngine::Instance().SetGamma(gamma);
}

void CKovoGameMenu::MenuGetScreenSize(int* a_Value, bool* a_Selectable, int a_MaxValue)
{
    NALO_ASSERT(a_MaxValue == MAX_MENU_SCREEN_SIZE);
    // Fetched first so a missing camera asserts before any output is set; the slider is selectable
    // only while the link's screen-size flag is clear.
    const CNaloRCPointer<CKovoCamera> camera = CurrentCamera();
    *a_Selectable = !CKovoMenuGameLink::Get().GetScreenSizeFlag();
    *a_Value = ScreenSizeToMenuIndex(camera->GetRenderRectPercentage());
}

void CKovoGameMenu::MenuSetScreenSize(int a_Value, int a_MaxValue)
{
    NALO_ASSERT(a_MaxValue == MAX_MENU_SCREEN_SIZE);
    // Takes effect on the current camera at once and, unlike gamma, is not written to the ini file
    // here.
    CurrentCamera()->SetRenderRectPercentage(s_ScreenSizeValues[a_Value]);
}

void CKovoGameMenu::MenuGetVolume(int* a_Value, bool* a_Selectable, int a_MaxValue)
{
    // The master volume in 0 to 1 is scaled to slider steps and rounded half up: with a_MaxValue
    // 10, 0.37 gives 3.7 + 0.5, truncated to 4. The slider is selectable only when sound is
    // allowed and the system is initialized.
    CKovoSoundSystem& soundSystem = SoundSystem();
    *a_Value = static_cast<int>(soundSystem.GetMasterVolume() * static_cast<float>(a_MaxValue) + 0.5f);
    *a_Selectable = CKovoSoundSystem::GetSoundAllowed() && soundSystem.GetIsInitialized();
}

void CKovoGameMenu::MenuSetVolume(int a_Value, int a_MaxValue)
{
    CKovoSoundSystem& soundSystem = SoundSystem();
    // Back to the 0 to 1 range: step 4 of 10 gives 0.4.
    soundSystem.SetMasterVolume(static_cast<float>(a_Value) / static_cast<float>(a_MaxValue));
    // The slider moves the master volume, so that is the setting kept for
    // the next start (not the player's music volume).
    soundSystem.SaveMasterVolume();
}

void CKovoGameMenu::MenuGetEffects(int* a_Value, bool* a_Selectable, int a_MaxValue)
{
    NALO_ASSERT(a_MaxValue == MAX_EFFECTS);
    *a_Value = GET_GLOBAL_SETTING_DisplayEffects().GetInt();
    *a_Selectable = true;
}

void CKovoGameMenu::MenuSetEffects(int a_Value, int a_MaxValue)
{
    NALO_ASSERT(a_MaxValue == MAX_EFFECTS);
    // Stored as the decimal list index in the DisplayEffects setting.
    GET_GLOBAL_SETTING_DisplayEffects().SetValue(NaloFormat("%d", a_Value));
}

void CKovoGameMenu::MenuGetLevel(int* a_Value, bool* a_Selectable, int)
{
    *a_Value = s_SelectedLevel;
    *a_Selectable = true;
}

void CKovoGameMenu::MenuSetLevel(int a_Value, int)
{
    // Only recorded; the jump happens after the menu closes, when its code is MC_GOTO_LEVEL.
    s_SelectedLevel = a_Value;
}

void CKovoGameMenu::MenuGetGodmode(int* a_Value, bool* a_Selectable, int)
{
    *a_Value = s_GodmodeValue;
    *a_Selectable = true;
}

void CKovoGameMenu::MenuSetGodmode(int a_Value, int)
{
    if (a_Value != s_GodmodeValue)
        s_GodmodeChanged = true;
    s_GodmodeValue = a_Value;
}

void CKovoGameMenu::MenuGetFlying(int* a_Value, bool* a_Selectable, int)
{
    *a_Value = s_FlyingValue;
    *a_Selectable = true;
}

void CKovoGameMenu::MenuSetFlying(int a_Value, int)
{
    // Flying value 1 means collision is turned off, as DisplayMenu seeds and applies it.
    if (a_Value != s_FlyingValue)
        s_FlyingChanged = true;
    s_FlyingValue = a_Value;
}

void CKovoGameMenu::DisplayMenu()
{
    CKovoMenuGameLink& link = CKovoMenuGameLink::Get();
    // Both links are needed: the menu link for actions and texts, the states link to reach the
    // menu state and the state under it.
    CKovoStatesGameLink* game = CKovoStatesGameLink::Find();
    NALO_ASSERT_TEXT(game != nullptr, "m_Game", "The menu needs a game.");

    // With fonts skipped the menu cannot be drawn, so the game fades out and quits instead.
    if (GET_GLOBAL_SETTING_DebugSkipFonts().GetBool())
    {
        NaloReportErrorAt(__FILE__, __LINE__, "CKovoGame::DisplayMenu(): no fonts; can't display menu");
        link.FadeOutCurrentState();
        link.SetQuit(true);
        return;
    }
    // The menu opens only over the running game state and not mid-fade, since that state is handed
    // to the menu state as its underlying state.
    if (game->GetCurrentStateId() != GS_GAME)
    {
        NaloReportErrorAt(__FILE__, __LINE__, "CKovoGame::DisplayMenu(): menu can only be invoked during GS_GAME");
        return;
    }
    CKovoGameState* current = ReachState(*game, game->GetCurrentStateId());
    if (current->GetFadeState() == CKovoGameState::FS_FADING_IN ||
        current->GetFadeState() == CKovoGameState::FS_FADING_OUT)
    {
        NaloReportErrorAt(__FILE__, __LINE__, "CKovoGame::DisplayMenu(): menu cannot be invoked during fade in/out");
        return;
    }
    // The cast yields null if the GS_MENU slot holds another kind of state; that is asserted just
    // before use.
    auto* menuState = dynamic_cast<CKovoGameState_GS_MENU*>(ReachState(*game, GS_MENU));

    CKovoMenuCursor cursor;
    // The main menu is owned here; the sub-menu pages are handed to it as items.
    std::unique_ptr<CKovoMenu> mainMenu(new CKovoMenu("Hoofdmenu", MenuText(74), MENU_SOUND_OPEN));
    mainMenu->AddItem(new CKovoMenuItemSelectable(MenuText(75), MC_CONTINUE, MENU_SOUND_NONE, true));
    mainMenu->AddItem(new CKovoMenuItemSelectable(MenuText(76), MC_RESTART, MENU_SOUND_NONE, true));
    mainMenu->AddItem(new CKovoMenuItemSelectable(MenuText(77), MC_QUIT, MENU_SOUND_NONE, true));
    mainMenu->AddItem(new CKovoMenuItemDummy(""));
    mainMenu->AddItem(BuildControlsMenu(link.GetInput()));
    mainMenu->AddItem(BuildDisplayMenu());
    mainMenu->AddItem(BuildSoundMenu());

    // A sub-level without a player (a cut-scene level) still gets the menu;
    // the player's cheats are then left out.
    IKovoPlayerGameProperties* playerGP = link.GetPlayerGameProperties();
    // Names are gathered once, before the menu runs; the level list and the later MC_GOTO_LEVEL
    // lookup both index this same vector.
    const std::vector<std::string> subLevelNames = GetAllSubLevelNames();
    const bool cheats = link.GetCheatsEnabled();
    if (cheats)
    {
        // Statics are seeded from the live state before the cheats page is built, so its lists
        // show current values and the changed flags mark only edits made during this visit;
        // collision enabled, for example, seeds flying as 0.
        s_SelectedLevel = GetCurrentSubLevelIndex();
        s_GodmodeValue = playerGP != nullptr && playerGP->IsGodMode() ? 1 : 0;
        s_FlyingValue = CKovoEngine::Instance().GetCollisionEnabled() ? 0 : 1;
        s_GodmodeChanged = false;
        s_FlyingChanged = false;
        mainMenu->AddItem(BuildCheatsMenu(subLevelNames));
    }

    PlayMenuSound(MENU_SOUND_OPEN);
    NALO_ASSERT(menuState != 0);
    // The cursor is a local whose address the menu state keeps, so it must be cleared on every way
    // out.
    cursor.PushMenu(mainMenu.get());
    menuState->SetMenuCursor(&cursor);
    menuState->SetUnderlyingState(current);
    // On an exception the menu state's pointers to the local cursor and to the current state are
    // cleared before rethrowing, so neither outlives this call.
    try
    {
        menuState->Enter();
        do
            menuState->Handle();
        while (!menuState->IsFinished());
        menuState->Leave();
    }
    catch (...)
    {
        menuState->SetMenuCursor(nullptr);
        menuState->SetUnderlyingState(nullptr);
        throw;
    }
    menuState->SetMenuCursor(nullptr);
    menuState->SetUnderlyingState(nullptr);
    // The menu tree goes only once the state no longer points to it; the cursor still holds the
    // final menu code.
    mainMenu.reset();

    if (cheats)
    {
        // God mode changes only with a player; the message is chosen from the value read back, not
        // the requested one.
        if (s_GodmodeChanged && playerGP != nullptr)
        {
            playerGP->SetGodMode(s_GodmodeValue != 0);
            link.ShowText(playerGP->IsGodMode() ? 43 : 44);
        }
        if (s_FlyingChanged)
        {
            CKovoEngine& engine = CKovoEngine::Instance();
            // Flying 1 turns collision off; the message again reads the engine's resulting state.
            engine.SetCollisionEnabled(s_FlyingValue == 0);
            link.ShowText(engine.GetCollisionEnabled() ? 42 : 41);
        }
    }

    // The cheat toggles above are applied whatever code ended the menu; this switch then acts on
    // the chosen item.
    const int menuCode = cursor.GetMenuCode();
    switch (menuCode)
    {
    case MC_CONTINUE:
        break;
    case MC_QUIT:
        // Quit fades the state out and then asks the application to quit, as with skipped fonts.
        link.FadeOutCurrentState();
        link.SetQuit(true);
        break;
    case MC_RESTART:
        // Restart is only set as a pending change, while next and goto call ChangeToSubLevel
        // directly.
        link.SetPendingSubLevelChange("restart");
        break;
    case MC_NEXT_LEVEL:
        link.ChangeToSubLevel("next");
        break;
    case MC_GOTO_LEVEL:
    {
        std::string worldFileName;
        // The selected index is checked against the names gathered before the menu, then matched
        // by name in a fresh list to find the world file; the first sub-level of that name wins,
        // and an out-of-range index leaves the name empty and asserts.
        for (const KovoMenuSubLevel& subLevel : link.GetAllSubLevels())
            if (s_SelectedLevel >= 0 && static_cast<size_t>(s_SelectedLevel) < subLevelNames.size() &&
                subLevel.m_Name == subLevelNames[static_cast<size_t>(s_SelectedLevel)])
            {
                worldFileName = subLevel.m_WorldFileName;
                break;
            }
        NALO_ASSERT_TEXT(!worldFileName.empty(), "subLevel.IsNotNull()", "No such sub-level.");
        // Goto passes the world file name, where next-level passes the word next.
        link.ChangeToSubLevel(worldFileName);
        break;
    }
    case MC_GIVE_ALL:
        // The give-all codes do nothing without a player.
        if (playerGP != nullptr)
            playerGP->GiveAll();
        break;
    case MC_GIVE_ALL_BUT_KEYS:
        if (playerGP != nullptr)
            playerGP->GiveAllButKeys();
        break;
    default:
        // Any code not listed asserts with its number.
        NALO_ASSERT_TEXT(false, "false", NaloFormat("Unknown menuCode %i", menuCode));
    }
}
