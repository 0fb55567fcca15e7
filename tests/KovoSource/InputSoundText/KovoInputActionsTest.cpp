// Input actions: key texts, binding edits, superseding combinations, keys,
// mouse and joystick through the real main window, and the auto-repeat.
#include "InputFrontTestSupport.h"

#include "NaloFormat.h"

#include <vector>

namespace
{
KovoKeyCombination Keys(std::initializer_list<int> a_Codes)
{
    KovoKeyCombination combination;
    for (int code : a_Codes)
        combination.Add(code);
    return combination;
}

std::vector<int> Codes(const KovoKeyCombination& a_Combination)
{
    std::vector<int> codes;
    for (int i = 0; i < a_Combination.Count(); ++i)
        codes.push_back(a_Combination[i]);
    return codes;
}

std::string RecordText(int a_TextId, const std::string& a_Argument, bool)
{
    return NaloFormat("<%d:%s>", a_TextId, a_Argument.c_str());
}

class InputActions : public InputFrontTest
{
protected:
    void SetUp() override
    {
        InputFrontTest::SetUp();
        StartWith("");
    }

    // Binds a_Text alone to the action, as a player's file would.
    static void Bind(CKovoInputActions& a_Actions, const std::string& a_Name, const std::string& a_Text)
    {
        CKovoInputAction& action = a_Actions.FindAction(a_Name);
        CKovoInputActions::ClearCombinations(action);
        a_Actions.AddCombinationsFromText(action, a_Text);
        a_Actions.RebuildSupersedingLists();
    }

};
} // namespace

TEST_F(InputActions, KeyTextsParseWithAnySeparatorsAndPrintWithTheTableNames)
{
    const struct
    {
        const char* m_Text;
        std::vector<int> m_Codes;
    } cases[] = {
        {"Alt+Left", {18, 37}}, {"alt + LEFT", {18, 37}}, {"Alt Left", {18, 37}},
        {"Alt+Left++ ", {18, 37}}, {"Left+Alt", {37, 18}}, {"", {}},
        {"Control+Alt+Delete", {17, 18, 46}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Codes(CKovoInputActions::ParseCombination(c.m_Text)), c.m_Codes) << c.m_Text;
    EXPECT_EQ(CKovoInputActions::GetCombinationText(CKovoInputActions::ParseCombination("alt  +  left"), false),
              "Alt+Left");

    const KovoKeyCombinationList leadingComma = CKovoInputActions::ParseCombinationList(",Space");
    ASSERT_EQ(leadingComma.Count(), 2);
    EXPECT_EQ(leadingComma[0].Count(), 0);
    EXPECT_EQ(Codes(leadingComma[1]), std::vector<int>{32});
    const KovoKeyCombinationList two = CKovoInputActions::ParseCombinationList("Space,,Enter,");
    ASSERT_EQ(two.Count(), 2);
    EXPECT_EQ(Codes(two[1]), std::vector<int>{13});
    EXPECT_EQ(CKovoInputActions::ParseCombinationList("").Count(), 0);

    // In code, a text that begins with a plus sign names the empty key.
    EXPECT_ASSERTION(CKovoInputActions::ParseCombination("+Space"), "false");
    EXPECT_EQ(kovotest::g_LastMessage, "No such key ''.");

    CKovoInputActions actions;
    CKovoInputAction& jump = actions.FindAction("jump");
    actions.AddCombinationsFromText(jump, ",Space");
    EXPECT_EQ(CKovoInputActions::GetActionText(jump, false), "RightMouse,Space");
    Bind(actions, "Jump", "Space,,Enter");
    EXPECT_EQ(CKovoInputActions::GetActionText(jump, false), "Space,Enter");
    Bind(actions, "Jump", "");
    EXPECT_EQ(CKovoInputActions::GetActionText(jump, false), "");
}

TEST_F(InputActions, CombinationsCompareWithoutOrder)
{
    using A = CKovoInputActions;
    EXPECT_TRUE(A::SameCombination(Keys({18, 37}), Keys({37, 18})));
    EXPECT_FALSE(A::SameCombination(Keys({18, 37}), Keys({18})));
    EXPECT_FALSE(A::SameCombination(Keys({18, 37}), Keys({18, 39})));
    EXPECT_TRUE(A::IsPartOfCombination(Keys({37}), Keys({18, 37})));
    EXPECT_FALSE(A::IsPartOfCombination(Keys({18, 37}), Keys({37, 18})));
    EXPECT_FALSE(A::IsPartOfCombination(Keys({39}), Keys({18, 37})));
}

// Combinations of a few keys are kept in the object, longer ones beside it:
// every length keeps its keys in order through copies, moves and growth.
TEST_F(InputActions, CombinationsOfEveryLengthKeepTheirKeys)
{
    for (int length = 0; length <= 7; ++length)
    {
        SCOPED_TRACE(length);
        std::vector<int> codes;
        KovoKeyCombination combination;
        for (int i = 0; i < length; ++i)
        {
            codes.push_back(100 + i);
            combination.Add(100 + i);
            ASSERT_EQ(Codes(combination), codes);
        }
        EXPECT_EQ(std::vector<int>(combination.begin(), combination.end()), codes);
        KovoKeyCombination copy = combination;
        copy.Add(7);
        EXPECT_EQ(Codes(combination), codes);
        KovoKeyCombination moved = std::move(copy);
        EXPECT_EQ(copy.Count(), 0);
        codes.push_back(7);
        EXPECT_EQ(Codes(moved), codes);
        copy = moved;
        moved = std::move(combination);
        EXPECT_EQ(combination.Count(), 0);
        EXPECT_EQ(Codes(copy), codes);
        codes.pop_back();
        EXPECT_EQ(Codes(moved), codes);
        moved.Clear();
        moved.Add(5);
        EXPECT_EQ(Codes(moved), std::vector<int>{5});
    }
}

TEST_F(InputActions, EditsMoveCombinationsBetweenActions)
{
    CKovoInputActions actions;
    // Left and Alt in that order take away the built-in Alt+Left of TurnLeft,
    // but are written in their own order.
    CKovoInputAction& moveLeft = actions.FindAction("MoveLeft");
    CKovoInputAction& turnLeft = actions.FindAction("TurnLeft");
    actions.AddCombinationsFromText(moveLeft, "Left+Alt");
    EXPECT_EQ(CKovoInputActions::GetActionText(turnLeft, false), "");
    EXPECT_EQ(CKovoInputActions::GetActionText(moveLeft, false), "Left,Left+Alt");
    EXPECT_TRUE(HasTrace("WARNING!! Key 'Left+Alt' for action 'MoveLeft' was already bound to an action."));

    // Removal moves the last combination into the gap.
    CKovoInputAction& fire = actions.FindAction("Fire");
    actions.AddCombinationsFromText(fire, "Enter,Tab");
    EXPECT_EQ(CKovoInputActions::GetActionText(fire, false), "LeftMouse,Control,Enter,Tab");
    EXPECT_TRUE(CKovoInputActions::RemoveCombination(fire, Keys({1})));
    EXPECT_EQ(CKovoInputActions::GetActionText(fire, false), "Tab,Control,Enter");
    EXPECT_FALSE(CKovoInputActions::RemoveCombination(fire, Keys({1})));
    EXPECT_TRUE(CKovoInputActions::HasCombination(actions.FindAction("Scores"), Keys({9})) == false);
    EXPECT_TRUE(actions.UnbindCombinations("Control"));
    EXPECT_FALSE(actions.UnbindCombinations("Control"));

    // BindKey: an unknown action is ignored; a limit clears a full action first.
    actions.BindKey("NoSuchAction", Keys({65}), 0);
    actions.BindKey("fire", Keys({65}), 3);
    EXPECT_EQ(CKovoInputActions::GetActionText(fire, false), "Tab,Enter,A");
    actions.BindKey("fire", Keys({66}), 3);
    EXPECT_EQ(CKovoInputActions::GetActionText(fire, false), "B");

    EXPECT_TRUE(actions.HasAction("JUMP"));
    EXPECT_FALSE(actions.HasAction("Jmup"));
    EXPECT_ASSERTION(actions.FindAction("Jmup"), "(actionNr!=-1)");
    EXPECT_EQ(kovotest::g_LastMessage, "Unknown action 'Jmup'.");
    EXPECT_ASSERTION(actions.GetActionKeysText("Jmup"), "(actionNr!=-1)");
}

TEST_F(InputActions, ShownKeyTextsUseTheLanguage)
{
    CKovoInputActions actions;
    SetKeyDisplayTextSource(&RecordText);
    EXPECT_EQ(actions.GetActionKeysText("turnleft"), "Alt+<63:>");
    EXPECT_EQ(actions.GetActionKeysText("Fire"), "<63:<73:>>,Control");
    EXPECT_EQ(CKovoInputActions::GetActionText(actions.FindAction("Fire"), false), "LeftMouse,Control");
}

TEST_F(InputActions, TheLongerCombinationHeldWins)
{
    CNaloMainWindow& window = MakeWindow();
    CKovoInputActions actions;
    Bind(actions, "TurnLeft", "Alt+Left");
    Bind(actions, "MoveLeft", "Left");

    Key(window, VK_LEFT, true);
    EXPECT_TRUE(actions.IsActionActive("MoveLeft", nullptr, false));
    EXPECT_FALSE(actions.IsActionActive("TurnLeft", nullptr, false));
    Key(window, VK_MENU, true);
    EXPECT_TRUE(actions.IsActionActive("TurnLeft", nullptr, false));
    EXPECT_FALSE(actions.IsActionActive("MoveLeft", nullptr, false));
    Key(window, VK_LEFT, false);
    EXPECT_FALSE(actions.IsActionActive("TurnLeft", nullptr, false));
    EXPECT_FALSE(actions.IsActionActive("MoveLeft", nullptr, false));
    Key(window, VK_MENU, false);

    // An action without combinations is never held, but its extra key counts.
    actions.ClearCombinations(actions.FindAction("Pause"));
    Key(window, VK_ESCAPE, true);
    EXPECT_FALSE(actions.IsActionActive("Pause", nullptr, false));
    EXPECT_TRUE(actions.IsActionActive("Pause", nullptr, false, VK_ESCAPE));
    EXPECT_TRUE(actions.IsActionActive("Menu", nullptr, false));
}

// Which longer combinations hold which: every pair of another action's
// combination that contains one of the action's own, in the order of the
// own combinations, the other actions and their combinations; a key twice
// counts for both places, and an empty combination is part of every other.
TEST_F(InputActions, TheLongerCombinationsOfOtherActionsAreListedInOrder)
{
    CKovoInputActions actions;
    Bind(actions, "Fire", "Alt+Left,Control+Shift+Left");
    Bind(actions, "Jump", "Left,Shift");
    Bind(actions, "Walk", "Shift+Alt");
    Bind(actions, "Menu", "Alt+Alt+Alt");
    Bind(actions, "Pause", "Alt,Left+Alt+Shift");
    using Pairs = std::vector<std::pair<int, int>>;
    const auto listed = [&actions](int a_Action) {
        Pairs found;
        for (const KovoSupersedingPair& pair : actions.GetAction(a_Action).m_Superseding)
            found.emplace_back(pair.m_ActionIndex, pair.m_CombinationIndex);
        return found;
    };
    const auto expected = [&actions](int a_Action) {
        Pairs found;
        for (const KovoKeyCombination& own : actions.GetAction(a_Action).m_Combinations)
            for (int y = 0; y < actions.GetActionCount(); ++y)
                for (int k = 0; y != a_Action && k < actions.GetAction(y).m_Combinations.Count(); ++k)
                    if (CKovoInputActions::IsPartOfCombination(own, actions.GetAction(y).m_Combinations[k]))
                        found.emplace_back(y, k);
        return found;
    };
    for (const bool withEmpty : {false, true})
    {
        if (withEmpty)
        {
            actions.FindAction("Quit").m_Combinations.Add(KovoKeyCombination());
            actions.RebuildSupersedingLists();
        }
        size_t total = 0;
        for (int x = 0; x < actions.GetActionCount(); ++x)
        {
            EXPECT_EQ(listed(x), expected(x)) << actions.GetAction(x).m_Name;
            total += listed(x).size();
        }
        EXPECT_EQ(total, withEmpty ? 42u : 12u);
    }
    // Left of Jump is held by Fire's two and by Pause's longer one.
    EXPECT_EQ(listed(9).size(), 6u);
    EXPECT_EQ(listed(9).front(), std::make_pair(0, 0));
}

TEST_F(InputActions, MouseButtonsNeedTheHandleJoystickButtonsDoNot)
{
    AttachJoystick();
    CNaloMainWindow& window = MakeWindow();
    window.GetJoystick().SetDefaultKeys();
    CKovoInputActions actions;
    CNaloInputHandle* mine = window.CreateInputHandle("CKovoInput", false);
    CNaloInputHandle* console = window.CreateInputHandle("Console", true);

    PlatformInjectMouseButton(window.GetWindowHandle(), 1, true, 10, 10);
    Pump(window);
    window.UpdateMouse();
    EXPECT_TRUE(actions.IsActionActive("Fire", mine, false));
    EXPECT_FALSE(actions.IsActionActive("Jump", mine, false));
    window.SetActiveInputHandle(console);
    EXPECT_FALSE(actions.IsActionActive("Fire", mine, false));
    EXPECT_TRUE(actions.IsActionActive("Fire", console, false));
    PlatformInjectMouseButton(window.GetWindowHandle(), 1, false, 10, 10);
    Pump(window);
    window.UpdateMouse();

    // Joystick: the stick left is the Left key and button 1 is Control, read
    // even while the exclusive console has the input.
    PlatformJoystickSetFakeAxis(m_Fake, 0, 0);
    PlatformJoystickSetFakeButton(m_Fake, 0, true);
    window.UpdateMouse();
    EXPECT_TRUE(actions.IsActionActive("MoveLeft", mine, false));
    EXPECT_TRUE(actions.IsActionActive("Fire", mine, false));
    EXPECT_FALSE(actions.IsActionActive("MoveRight", mine, false));
    PlatformJoystickSetFakeAxis(m_Fake, 0, 65535);
    PlatformJoystickSetFakeAxis(m_Fake, 1, 0);
    PlatformJoystickSetFakeButton(m_Fake, 0, false);
    window.UpdateMouse();
    EXPECT_TRUE(actions.IsActionActive("MoveRight", mine, false));
    EXPECT_TRUE(actions.IsActionActive("MoveForward", mine, false));
    EXPECT_FALSE(actions.IsActionActive("MoveLeft", mine, false));
    EXPECT_FALSE(actions.IsActionActive("Fire", mine, false));
}

TEST_F(InputActions, AutoRepeatFiresOnPressAndEvery320MillisecondsAt10MillisecondPolls)
{
    CNaloMainWindow& window = MakeWindow();
    CKovoInputActions actions;
    inputfront::g_Now = 5000;
    EXPECT_FALSE(actions.IsActionActive("Menu", nullptr, true)); // seen released
    Key(window, VK_ESCAPE, true);
    std::vector<int> fired;
    for (int t = 0; t <= 700; t += 10)
    {
        inputfront::g_Now = 5010 + t;
        if (actions.IsActionActive("Menu", nullptr, true))
            fired.push_back(t);
    }
    EXPECT_EQ(fired, (std::vector<int>{0, 320, 640}));
    Key(window, VK_ESCAPE, false);
    inputfront::g_Now = 6000;
    EXPECT_FALSE(actions.IsActionActive("Menu", nullptr, true));
    Key(window, VK_ESCAPE, true);
    inputfront::g_Now = 6010;
    EXPECT_TRUE(actions.IsActionActive("Menu", nullptr, true));
}

TEST_F(InputActions, AutoRepeatOfAFreshActionAndAcrossTheCounterWrap)
{
    CNaloMainWindow& window = MakeWindow();
    CKovoInputActions actions;
    Key(window, 'P', true);
    // Held at its first poll: the time since 0 is gathered, true at the next.
    inputfront::g_Now = 1000;
    EXPECT_FALSE(actions.IsActionActive("Pause", nullptr, true));
    inputfront::g_Now = 1010;
    EXPECT_TRUE(actions.IsActionActive("Pause", nullptr, true));

    // The counter passes from the largest int to negative values: no failure,
    // the poll across the wrap gathers nothing, and the repeat goes on.
    Key(window, 'P', false);
    inputfront::g_Now = INT32_MAX - 15;
    EXPECT_FALSE(actions.IsActionActive("Pause", nullptr, true));
    Key(window, 'P', true);
    inputfront::g_Now = INT32_MAX - 5;
    EXPECT_TRUE(actions.IsActionActive("Pause", nullptr, true));
    std::vector<int> fired;
    for (int t = 0; t <= 400; t += 10)
    {
        inputfront::g_Now = INT32_MIN + 4 + t;
        if (actions.IsActionActive("Pause", nullptr, true))
            fired.push_back(t);
    }
    EXPECT_EQ(fired, std::vector<int>{320});
}

// A key pressed and let go between two looks at the keys (a tap between two
// frames): the live question misses it, the press question answers it once.
// A press seen held is taken with it, so it does not answer again once the
// key is up; with the auto-repeat every new press answers at once, however
// soon after the last; one tap answers one question (the extra key too).
TEST_F(InputActions, ATapBetweenTwoLooksAnswersThePressQuestionOnce)
{
    CNaloMainWindow& window = MakeWindow();
    CKovoInputActions actions;
    const auto tap = [&](int a_Key) {
        ASSERT_TRUE(PlatformInjectKey(window.GetWindowHandle(), a_Key, true));
        ASSERT_TRUE(PlatformInjectKey(window.GetWindowHandle(), a_Key, false));
        Pump(window);
        window.UpdateMouse();
    };
    inputfront::g_Now = 5000;
    tap(VK_F12);
    EXPECT_FALSE(actions.IsActionActive("Quit", nullptr, false));
    EXPECT_TRUE(actions.IsActionPressed("Quit", nullptr, false));
    EXPECT_FALSE(actions.IsActionPressed("Quit", nullptr, false));
    Key(window, VK_F12, true);
    EXPECT_TRUE(actions.IsActionPressed("Quit", nullptr, false));
    Key(window, VK_F12, false);
    EXPECT_FALSE(actions.IsActionPressed("Quit", nullptr, false));

    for (const int now : {6000, 6010, 6020})
    {
        inputfront::g_Now = now;
        tap(VK_ESCAPE);
        EXPECT_TRUE(actions.IsActionPressed("Menu", nullptr, true)) << now;
    }
    inputfront::g_Now = 6030;
    tap(VK_ESCAPE);
    EXPECT_TRUE(actions.IsActionPressed("Pause", nullptr, true, VK_ESCAPE));
    EXPECT_FALSE(actions.IsActionPressed("Menu", nullptr, true));
}
