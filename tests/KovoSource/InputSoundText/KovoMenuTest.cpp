// The menu items and the menu cursor: sliders and lists stepped by their
// keys, menu codes and the stack, the looked-at item wrapping over
// unselectable lines, the busy frames of a slow slider, the menu sounds, the
// drawn lines, and the bands and slider on the software driver's picture.
#include "BareInput.h"
#include "MenuTestSupport.h"

#include "KovoGameState_GS_GAME.h"
#include "KovoGameState_GS_MENU.h"
#include "KovoInput.h"
#include "KovoKeyName.h"
#include "KovoMenu.h"
#include "KovoMenuItemDummy.h"
#include "KovoMenuItemKey.h"
#include "KovoMenuItemList.h"
#include "KovoMenuItemSelectable.h"
#include "KovoMenuItemSelectableList.h"
#include "KovoMenuItemSlider.h"

using namespace menutest;
using namespace statetest;

namespace
{
class Menus : public MenuTest
{
};

class CountedItem : public CKovoMenuItemDummy
{
public:
    explicit CountedItem(int& a_Deleted) : CKovoMenuItemDummy("counted"), m_Deleted(a_Deleted) {}
    ~CountedItem() override { ++m_Deleted; }
    int& m_Deleted;
};

struct StepCase
{
    const char* m_Name;
    int m_Start;
    MSG m_Message;
    bool m_Handled;
    int m_Value;
};
} // namespace

TEST_F(Menus, SlidersAndListsStepByTheirKeysClampingOrWrapping)
{
    OnStage([](Stage&) {
        CRecordingMenuLink link;
        CKovoMenuCursor cursor;
        // Slider 0..4: the arrows clamp, Enter wraps.
        const StepCase sliderCases[] = {
            {"left at 0", 0, KeyDown(VK_LEFT), true, 0},     {"enter at max", 4, KeyDown(VK_RETURN), true, 0},
            {"minus char", 2, Char('-'), true, 1},           {"pad 4", 2, KeyDown(VK_NUMPAD4), true, 1},
            {"pad 6", 2, KeyDown(VK_NUMPAD6), true, 3},      {"pad plus", 2, KeyDown(VK_ADD), true, 3},
            {"pad minus", 2, KeyDown(VK_SUBTRACT), true, 1}, {"right at max", 4, KeyDown(VK_RIGHT), true, 4},
            {"tab", 2, KeyDown(0x09), false, 2},
        };
        for (const StepCase& step : sliderCases)
        {
            SCOPED_TRACE(step.m_Name);
            Reset(step.m_Start);
            link.m_Sounds.clear();
            CKovoMenuItemSlider slider("Volume", &GetValue, &SetValue, 4, MENU_SOUND_TICK);
            EXPECT_EQ(slider.HandleKey(step.m_Message, cursor), step.m_Handled);
            EXPECT_EQ(slider.GetValue(), step.m_Value);
            EXPECT_EQ(g_Sets.size(), step.m_Handled ? 1u : 0u);
            EXPECT_EQ(link.m_Sounds, step.m_Handled ? std::vector<std::string>{"Trin.wav"} : std::vector<std::string>{});
        }
        EXPECT_TRUE(link.m_FramesBusy.empty());

        // Lists: the arrows wrap only when asked (a selectable list), Enter always.
        const std::vector<std::string> values{"a", "b", "c"};
        Reset(0);
        CKovoMenuItemList list("List", &GetValue, &SetValue, values, MENU_SOUND_TICK);
        EXPECT_TRUE(list.HandleKey(KeyDown(VK_LEFT), cursor));
        EXPECT_EQ(list.GetValue(), 0);
        Reset(2);
        list.RefreshValue();
        EXPECT_TRUE(list.HandleKey(KeyDown(VK_RETURN), cursor));
        EXPECT_EQ(list.GetValue(), 0);
        Reset(0);
        CKovoMenuItemSelectableList wrapping("Level", &GetValue, &SetValue, values, 4, MENU_SOUND_TICK, true);
        EXPECT_TRUE(wrapping.HandleKey(KeyDown(VK_LEFT), cursor));
        EXPECT_EQ(wrapping.GetValue(), 2);

        // A get function out of range, a slider maximum outside 2..10, a list without values.
        Reset(5);
        EXPECT_ASSERTION(CKovoMenuItemSlider("x", &GetValue, &SetValue, 4, 0), "m_Value >= 0 && m_Value <= m_MaxValue");
        Reset(0);
        EXPECT_ASSERTION(CKovoMenuItemSlider("x", &GetValue, &SetValue, 11, 0),
                         "m_MaxValue >= MIN_MAX_VALUE && m_MaxValue <= MAX_MAX_VALUE");
        EXPECT_ASSERTION(CKovoMenuItemList("x", &GetValue, &SetValue, {}, 0), "m_MaxValue >= 0");
    });
}

TEST_F(Menus, TheCursorMovesOverSelectableItemsAndHandsOtherKeysToThem)
{
    OnStage([](Stage&) {
        CRecordingMenuLink link;
        CKovoMenuCursor cursor;
        link.m_Cursor = &cursor;
        int deleted = 0;
        auto* main = new CKovoMenu("Hoofdmenu", "Main", MENU_SOUND_OPEN);
        main->AddItem(new CKovoMenuItemDummy("first"));
        main->AddItem(new CKovoMenuItemSelectable("pop", 7, MENU_SOUND_CLOSE, false));
        main->AddItem(new CKovoMenuItemDummy(""));
        auto* sub = new CKovoMenu("Sub...", "Sub", MENU_SOUND_OPEN);
        sub->AddItem(new CountedItem(deleted));
        sub->AddItem(new CKovoMenuItemSelectable("leave", 3, MENU_SOUND_CLOSE, true));
        main->AddItem(sub);
        main->AddItem(new CKovoMenuItemSelectable("last", 1, MENU_SOUND_NONE, true));
        EXPECT_ASSERTION(main->AddItem(sub), "a_Item->m_ParentMenu==0");
        EXPECT_ASSERTION(main->GetItem(5), "a_Index >= 0 && a_Index < GetItemCount()");

        cursor.PushMenu(main);
        EXPECT_EQ(cursor.GetLookAt(), 0);
        // The first line is a dummy: drawing moves on as this does.
        cursor.SetLookAt(cursor.GetLookAt(), true);
        EXPECT_EQ(cursor.GetLookAt(), 1);
        const std::pair<int, int> moves[] = {{VK_DOWN, 3}, {VK_DOWN, 4}, {VK_DOWN, 1}, {VK_UP, 4}, {VK_UP, 3}};
        for (const auto& [key, lookAt] : moves)
        {
            EXPECT_TRUE(cursor.HandleKey(KeyDown(key)));
            EXPECT_EQ(cursor.GetLookAt(), lookAt);
        }
        EXPECT_TRUE(link.m_Sounds.empty());
        EXPECT_FALSE(cursor.HandleKey(KeyDown(VK_LEFT)));

        // Enter opens the sub-menu; its first line is no item to look at.
        EXPECT_TRUE(cursor.HandleKey(KeyDown(VK_RETURN)));
        EXPECT_EQ(cursor.GetTopMenu(), sub);
        cursor.SetLookAt(cursor.GetLookAt(), true);
        EXPECT_EQ(cursor.GetLookAt(), 1);
        // Escape (the Menu action) pops one menu, whatever the message.
        link.m_MenuDown = true;
        EXPECT_TRUE(cursor.HandleKey(KeyDown('A')));
        link.m_MenuDown = false;
        EXPECT_EQ(cursor.GetTopMenu(), main);
        EXPECT_EQ(link.m_MenuKeys.back(), VK_ESCAPE);

        // Busy: no key is taken.
        cursor.m_Busy = true;
        EXPECT_FALSE(cursor.HandleKey(KeyDown(VK_DOWN)));
        cursor.m_Busy = false;

        // A selecting item stores its code and pops (or clears the stack).
        cursor.SetLookAt(1, true);
        EXPECT_TRUE(cursor.HandleKey(KeyDown(VK_RETURN)));
        EXPECT_TRUE(cursor.IsStackEmpty());
        EXPECT_EQ(cursor.GetMenuCode(), 7);
        EXPECT_FALSE(cursor.HandleKey(KeyDown(VK_RETURN)));
        EXPECT_ASSERTION(cursor.PopMenu(), "m_Stack.size() > 0");
        EXPECT_EQ(link.m_Sounds,
                  (std::vector<std::string>{"OpenenRequestor.wav", "SluitenRequestor.wav", "SluitenRequestor.wav"}));

        // A menu without a selectable line: the moves keep -1, Enter is not handled.
        CKovoMenu empty("", "Empty", MENU_SOUND_OPEN);
        empty.AddItem(new CKovoMenuItemDummy("only"));
        cursor.PushMenu(&empty);
        cursor.SetLookAt(0, true);
        EXPECT_TRUE(cursor.HandleKey(KeyDown(VK_UP)));
        EXPECT_EQ(cursor.GetLookAt(), -1);
        EXPECT_FALSE(cursor.HandleKey(KeyDown(VK_RETURN)));
        cursor.ClearStack();

        // Deleting a menu deletes its sub-menus' items.
        delete main;
        EXPECT_EQ(deleted, 1);

        // The sounds: 0 and 4 are silent, other types fail.
        link.m_Sounds.clear();
        PlayMenuSound(0);
        PlayMenuSound(4);
        EXPECT_TRUE(link.m_Sounds.empty());
        EXPECT_ASSERTION(PlayMenuSound(5), "false");
        EXPECT_ASSERTION(PlayMenuSound(-1), "false");
    });
}

TEST_F(Menus, ASlowSliderShowsABusyFrameBeforeAndAFrameAfterItsSetCall)
{
    OnStage([](Stage&) {
        CRecordingMenuLink link;
        CKovoMenuCursor cursor;
        link.m_Cursor = &cursor;
        CKovoMenu menu("", "Display", MENU_SOUND_OPEN);
        Reset(1);
        auto* slider = new CKovoMenuItemSlider("Brightness", &GetValue, &SetValue, 4, MENU_SOUND_TICK);
        slider->m_BusyWhileSetting = true;
        menu.AddItem(slider);
        cursor.PushMenu(&menu);
        EXPECT_TRUE(cursor.HandleKey(KeyDown(VK_RIGHT)));
        EXPECT_EQ(link.m_FramesBusy, (std::vector<bool>{true, false}));
        EXPECT_EQ(slider->GetValue(), 2);
        EXPECT_FALSE(cursor.IsBusy());
    });
}

TEST_F(Menus, TheMenuIsDrawnLineByLineWithTheTitleCentred)
{
    OnStage([](Stage& stage) {
        CRecordingMenuLink link;
        LoadKeyNames();
        BareInput input;
        input.LoadActionBindings();
        CKovoMenuCursor cursor;
        ShowMenuBitmaps(stage);
        CKovoMenu menu("", "Title", MENU_SOUND_OPEN);
        menu.AddItem(new CKovoMenuItemSelectable("Go", 0, 0, true));
        menu.AddItem(new CKovoMenuItemDummy(""));
        // A label (0.1 + 10 x 0.05 = 0.6) ending right of the key column.
        menu.AddItem(new CKovoMenuItemKey("Long label", &input, "Fire"));
        menu.AddItem(new CKovoMenuItemKey("Jump", &input, "Jump"));
        Reset(0);
        menu.AddItem(new CKovoMenuItemSelectableList("List", &GetValue, &SetValue, {"a", "b"}, 4, 0, true));
        cursor.PushMenu(&menu);

        CNaloRCPointer<CPrintFont> font(new CPrintFont);
        stage.Engine().BeginFrame();
        cursor.DrawMenu(0.1f, 0.1f, KovoMenuFont(font.Get()));
        stage.Engine().EndFrame();
        const auto& title = static_cast<const CPrintFont&>(*link.m_TitleFont).m_Prints;
        ASSERT_EQ(title.size(), 1u);
        EXPECT_EQ(title[0].m_Text, "Title");
        EXPECT_FLOAT_EQ(title[0].m_X, (1.0f - 0.25f) * 0.5f);
        EXPECT_FLOAT_EQ(title[0].m_Y, (0.09583333f - 0.1f) * 0.5f - 0.010416667f);

        // Lines from two line heights below y; looked at in orange, the rest
        // white when selectable and grey when not.
        const Print* go = font->Find("Go");
        ASSERT_NE(go, nullptr);
        EXPECT_FLOAT_EQ(go->m_Y, 0.3f);
        EXPECT_FLOAT_EQ(go->m_Red, 255.0f);
        const Print* label = font->Find("Long label");
        ASSERT_NE(label, nullptr);
        EXPECT_FLOAT_EQ(label->m_Y, 0.5f);
        EXPECT_FLOAT_EQ(label->m_Red, 160.0f);
        const std::string fireKeys = input.GetActionKeysText("Fire");
        const Print* keys = font->Find(fireKeys);
        ASSERT_NE(keys, nullptr);
        EXPECT_FLOAT_EQ(keys->m_X, 0.6f + 0.05f);
        EXPECT_FLOAT_EQ(keys->m_Y, 0.5f);
        const Print* jumpKeys = font->Find(input.GetActionKeysText("Jump"));
        ASSERT_NE(jumpKeys, nullptr);
        EXPECT_FLOAT_EQ(jumpKeys->m_X, CKovoMenuItemKey::KEY_X_POS);
        EXPECT_FLOAT_EQ(jumpKeys->m_Y, 0.6f);
        const Print* list = font->Find("[ a ]");
        ASSERT_NE(list, nullptr);
        EXPECT_FLOAT_EQ(list->m_X, 0.6f);
        EXPECT_FLOAT_EQ(list->m_Y, 0.7f);

        // A selectable list not looked at shows its first value again; busy,
        // the title waits and the lines are grey.
        CKovoMenuItemSelectableList* selectableList = static_cast<CKovoMenuItemSelectableList*>(menu.GetItem(4));
        cursor.SetLookAt(4, true);
        EXPECT_TRUE(cursor.HandleKey(KeyDown(VK_RIGHT)));
        EXPECT_EQ(selectableList->GetValue(), 1);
        cursor.SetLookAt(0, true);
        cursor.m_Busy = true;
        font->m_Prints.clear();
        stage.Engine().BeginFrame();
        cursor.DrawMenu(0.1f, 0.1f, KovoMenuFont(font.Get()));
        stage.Engine().EndFrame();
        EXPECT_EQ(selectableList->GetValue(), 0);
        EXPECT_EQ(g_Value, 1);
        EXPECT_EQ(static_cast<const CPrintFont&>(*link.m_TitleFont).m_Prints.back().m_Text, "Even wachten...");
        EXPECT_FLOAT_EQ(font->Find("List")->m_Red, 160.0f);
        EXPECT_FLOAT_EQ(font->Find("Go")->m_Red, 255.0f);
        cursor.ClearStack();
    });
}

TEST_F(Menus, TheBandsAndTheSliderAreDrawnAtTheirScreenRectangles)
{
    OnStage([](Stage& stage) {
        CRecordingMenuLink link;
        CTestGame& game = stage.m_Game;
        PlayedSubLevel played(game, "Door", false);
        auto& play = game.Make<CKovoGameState_GS_GAME>(GS_GAME);
        game.m_Current = GS_GAME;
        play.Enter();
        play.Handle();
        auto& menuState = game.Make<CKovoGameState_GS_MENU>(GS_MENU);
        game.m_MenuFont = CNaloRCPointer<IKovoStateFont>(new CPrintFont);

        CKovoMenuCursor cursor;
        ShowMenuBitmaps(stage);
        CKovoMenu menu("", "Sound", MENU_SOUND_OPEN);
        Reset(10);
        menu.AddItem(new CKovoMenuItemSlider("Volume", &GetValue, &SetValue, 10, MENU_SOUND_TICK));
        cursor.PushMenu(&menu);
        menuState.SetMenuCursor(&cursor);
        menuState.SetUnderlyingState(&play);
        menuState.Enter();
        menuState.Handle();
        menuState.Leave();
        const Picture picture = Stage::Shown();
        ASSERT_EQ(picture.m_Width, 640);

        // Header band: 46 lines of the first (green) bitmap; footer: the last
        // 34 lines of the second (red) one.
        for (int x : {10, 320, 630})
        {
            EXPECT_EQ(picture.Green(x, 20), 255) << x;
            EXPECT_EQ(picture.Green(x, 50), 0) << x;
            EXPECT_EQ(picture.Red(x, 460), 255) << x;
            EXPECT_EQ(picture.Red(x, 440), 0) << x;
        }
        // The slider's line starts at 0.3 and is 0.1 high: its bar runs from
        // x 340 to 468 and y 168 to 176; the knob at the maximum from x 456
        // to 464 and y 164 to 179.
        EXPECT_EQ(picture.Green(400, 172), 255);
        EXPECT_EQ(picture.Green(335, 172), 0);
        EXPECT_EQ(picture.Green(400, 165), 0);
        EXPECT_EQ(picture.Green(460, 165), 255);
        EXPECT_EQ(picture.Green(472, 172), 0);
        menuState.SetMenuCursor(nullptr);
        cursor.ClearStack();
    });
}
