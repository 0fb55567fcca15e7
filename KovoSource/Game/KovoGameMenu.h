// The game's in-game menu (CKovoGame::DisplayMenu): continue, restart and
// quit, the key overview, display and sound options and, with cheats on, the
// cheat menu; run modally in the game's menu state over the frozen game, then
// the cheat switches and the chosen menu code are carried out.
#pragma once

#include <string>
#include <vector>

class CKovoGameMenu
{
public:
    // The menu codes the selecting items store in the cursor.
    enum
    {
        MC_CONTINUE = 0,
        MC_QUIT = 1,
        MC_RESTART = 2,
        MC_NEXT_LEVEL = 3,
        MC_GOTO_LEVEL = 4,
        MC_GIVE_ALL = 5,
        MC_GIVE_ALL_BUT_KEYS = 6
    };
    static constexpr int MAX_MENU_GAMMA_VALUE = 4;
    static constexpr int MAX_MENU_SCREEN_SIZE = 4;
    static constexpr int MAX_VOLUME_VALUE = 10;
    static constexpr int MAX_EFFECTS = 3;

    // Runs the whole menu through the installed game link.
    static void DisplayMenu();

    // The index of the table entry nearest to a_X; the first of equally
    // near entries wins.
    static int FindNearestIndex(float a_X, const float* a_Table, int a_Max);
    static int GammaToMenuIndex(float a_Gamma);
    static int ScreenSizeToMenuIndex(float a_Percentage);

    static std::vector<std::string> GetAllSubLevelNames();
    // 0 when the current sub-level is not found.
    static int GetCurrentSubLevelIndex();

    // The value functions of the sliders and lists.
    static void MenuGetGamma(int* a_Value, bool* a_Selectable, int a_MaxValue);
    static void MenuSetGamma(int a_Value, int a_MaxValue);
    static void MenuGetScreenSize(int* a_Value, bool* a_Selectable, int a_MaxValue);
    static void MenuSetScreenSize(int a_Value, int a_MaxValue);
    static void MenuGetVolume(int* a_Value, bool* a_Selectable, int a_MaxValue);
    static void MenuSetVolume(int a_Value, int a_MaxValue);
    static void MenuGetEffects(int* a_Value, bool* a_Selectable, int a_MaxValue);
    static void MenuSetEffects(int a_Value, int a_MaxValue);
    static void MenuGetLevel(int* a_Value, bool* a_Selectable, int a_MaxValue);
    static void MenuSetLevel(int a_Value, int a_MaxValue);
    static void MenuGetGodmode(int* a_Value, bool* a_Selectable, int a_MaxValue);
    static void MenuSetGodmode(int a_Value, int a_MaxValue);
    static void MenuGetFlying(int* a_Value, bool* a_Selectable, int a_MaxValue);
    static void MenuSetFlying(int a_Value, int a_MaxValue);
};
