// The game object: names, membership, activity, hiding, the camera range,
// secrets, the exception guard, the reports and the base commands.
#include "GameTestSupport.h"

#include "KovoDebugSwitches.h"

#include "NaloException.h"
#include "NaloSetting.h"

#include <gtest/gtest.h>

#include <stdexcept>

using gametest::CRecordingGO;
using gametest::FailedCheck;

namespace
{
// Fixture for the game object tests; m_Application, m_Engine, MakeSubLevel, ErrorLogLines,
// TraceLines and SetSwitch used below come from gametest::GameTest.
class GameObject : public gametest::GameTest
{
protected:
    // Returns true as soon as one line contains a_Text as a substring; an empty list gives false,
    // and an empty a_Text matches any line, since find("") returns 0.
    static bool Contains(const std::vector<std::string>& a_Lines, const std::string& a_Text)
    {
        for (const std::string& line : a_Lines)
            if (line.find(a_Text) != std::string::npos)
                return true;
        return false;
    }
    // Counts the entries reached through the sub-level's active-list iterator, so the tests can
    // see whether an object is listed zero times, once, or more than once.
    static int CountActive(const CNaloRCPointer<CKovoSubLevel>& a_SubLevel)
    {
        int count = 0;
        for (CKovoGOListIterator it = a_SubLevel->GetActiveGameObjectList(); it.IsValid(); it.Next())
            ++count;
        return count;
    }
};
} // namespace

TEST_F(GameObject, NamesAreMadeUniqueAndFallBackToThePrefix)
{
    // The counter behind the numbers is shared and not reset between tests, so the test reads the
    // starting number n from the first name and expects each later call to add one.
    const std::string first = CKovoGO::MakeUniqueName("Door");
    const int n = std::stoi(first.substr(first.find('#') + 1));
    EXPECT_EQ(first, "Door#" + std::to_string(n));
    EXPECT_EQ(CKovoGO::MakeUniqueName("Door"), "Door#" + std::to_string(n + 1));
    // The counter is shared across prefixes: if the first name is "Door#17", then "Item" gets 19,
    // not 1.
    EXPECT_EQ(CKovoGO::MakeUniqueName("Item"), "Item#" + std::to_string(n + 2));
    // A null or empty name falls back to the default prefix; a non-empty name replaces the prefix
    // but still receives the next number.
    EXPECT_EQ(CKovoGO::MakeObjectName(nullptr, "Coin"), "Coin#" + std::to_string(n + 3));
    EXPECT_EQ(CKovoGO::MakeObjectName("", "Coin"), "Coin#" + std::to_string(n + 4));
    EXPECT_EQ(CKovoGO::MakeObjectName("Gate", "Coin"), "Gate#" + std::to_string(n + 5));
    // FailedCheck returns the text of the check that failed; a null default prefix fails even when
    // a usable name is given.
    EXPECT_EQ(FailedCheck([] { CKovoGO::MakeObjectName("Gate", nullptr); }), "a_DefaultPrefix != 0");
    // An empty name fails its check while the object is being constructed.
    EXPECT_EQ(FailedCheck([] { CRecordingGO empty(""); }), "m_Name.length() > 0");
}

TEST_F(GameObject, NaloNamesAreMadeValid)
{
    // Each case gives the input, the expected result, and fragments of the single warning or error
    // expected for it. Whitespace is trimmed and collapsed with a warning, and a digit followed by
    // letters gets a space inserted. A '-', '#' or '.' ends the name at that character with an
    // error, keeping only the valid part before it.
    const struct
    {
        const char* Input;
        const char* Result;
        const char* Warning; // part of the warning, or null
        const char* Error;   // part of the error, or null
    } cases[] = {
        {"Door_1", "Door_1", nullptr, nullptr},
        {"  red   door  ", "red door", "Converted NaloName '  red   door  ' to 'red door'", nullptr},
        {"door", "door", nullptr, nullptr},
        {"", "", nullptr, nullptr},
        {"2nd door", "2 nd door", "Converted NaloName '2nd door' to '2 nd door'", nullptr},
        {"gate-1", "gate", nullptr, "(Expected alphanumeric character(s); found '-1')"},
        {"gate#2", "gate", nullptr, "Invalid NaloName 'gate#2' (ERROR: Syntax error near '#')"},
        {"a.b", "a", nullptr, "found '.'"},
    };
    for (const auto& c : cases)
    {
        // Both lists are cleared so that each case counts only the reports it causes.
        m_Application.m_Errors.clear();
        m_Application.m_Warnings.clear();
        EXPECT_EQ(CKovoGO::MakeValidNaloName(c.Input), c.Result) << c.Input;
        if (c.Warning != nullptr)
        {
            // ASSERT stops at a wrong count, so index 0 on the next line is always in range.
            ASSERT_EQ(m_Application.m_Warnings.size(), 1u) << c.Input;
            EXPECT_NE(m_Application.m_Warnings[0].find(std::string("CKovoGO::MakeValidNaloName(): ") + c.Warning),
                      std::string::npos)
                << m_Application.m_Warnings[0];
        }
        else
            EXPECT_TRUE(m_Application.m_Warnings.empty()) << c.Input;
        if (c.Error != nullptr)
        {
            ASSERT_EQ(m_Application.m_Errors.size(), 1u) << c.Input;
            EXPECT_NE(m_Application.m_Errors[0].find("CKovoGO::MakeValidNaloName(): Invalid NaloName"), std::string::npos);
            EXPECT_NE(m_Application.m_Errors[0].find(c.Error), std::string::npos) << m_Application.m_Errors[0];
        }
        else
            EXPECT_TRUE(m_Application.m_Errors.empty()) << c.Input;
    }
}

// Activity is kept in the flag and, while the object belongs to a sub-level, also in that
// sub-level's active list. The destroy queue belongs to the sub-level and follows the object when
// it moves.
TEST_F(GameObject, ActivityAndTheDestroyQueueFollowTheSubLevel)
{
    auto subLevel = MakeSubLevel();
    auto other = MakeSubLevel("SubLevel1_2");
    auto* go = new CRecordingGO("lamp");
    go->SetActive(true); // outside a sub-level only the flag changes
    EXPECT_TRUE(go->IsActive());
    // Adding an object that is already active puts it straight into the active list.
    subLevel->AddGameObject(go);
    EXPECT_EQ(CountActive(subLevel), 1);
    // A repeated SetActive(true) must not add a second entry, so the count stays 1.
    go->SetActive(true);
    EXPECT_EQ(CountActive(subLevel), 1);
    go->SetActive(false);
    EXPECT_EQ(CountActive(subLevel), 0);
    go->SetActive(true);

    go->Destroy();
    // A second Destroy does not queue the object again: the count below is 1.
    go->Destroy();
    EXPECT_TRUE(go->IsDestroyed());
    int queued = 0;
    for (CKovoGOListIterator it = subLevel->GetDestroyedGameObjectList(); it.IsValid(); it.Next())
        ++queued;
    EXPECT_EQ(queued, 1);

    // Moved to another sub-level, it is queued and active there.
    subLevel->RemoveGameObject(go);
    // Removal clears the object's sub-level link and takes it out of both the destroy queue and
    // the active list.
    EXPECT_FALSE(go->TestSubLevel());
    EXPECT_FALSE(subLevel->GetDestroyedGameObjectList().IsValid());
    EXPECT_EQ(CountActive(subLevel), 0);
    // The new sub-level queues the object again because it is still destroyed, and lists it as
    // active because its flag is still set.
    other->AddGameObject(go);
    EXPECT_EQ(other->GetDestroyedGameObjectList().Get(), go);
    EXPECT_EQ(CountActive(other), 1);
    // The Nalo name may only change while the object has no sub-level.
    EXPECT_EQ(FailedCheck([&] { go->SetNaloName("late"); }), "!TestSubLevel()");
    other->Exit();
    subLevel->Exit();
}

TEST_F(GameObject, HideAndShowRestorePositionVisibilityAndActivity)
{
    auto subLevel = MakeSubLevel();
    auto* go = new CRecordingGO("crate", {1.0f, 2.0f, 3.0f});
    go->SetActive(true);
    subLevel->AddGameObject(go);

    EXPECT_FALSE(go->Show()); // shown: nothing happens
    // Hide(true) saves the position, moves the object to x = -999999, deactivates it and marks it
    // hidden and invisible.
    EXPECT_TRUE(go->Hide(true));
    EXPECT_TRUE(go->IsHidden());
    EXPECT_FALSE(go->IsVisible());
    EXPECT_FALSE(go->IsActive());
    EXPECT_EQ(go->m_Position.x, -999999.0f);
    go->m_Position = {7.0f, 7.0f, 7.0f};
    EXPECT_TRUE(go->Hide(true)); // a second hide keeps the first saved position
    // Before Show, the object is deactivated and the position setter is made to report failure.
    // Show then returns false, yet it still restores activity and visibility, and the saved (1, 2,
    // 3) rather than (7, 7, 7).
    go->SetActive(false);
    go->m_SetPositionResult = false;
    EXPECT_FALSE(go->Show());
    EXPECT_TRUE(go->IsActive());
    EXPECT_TRUE(go->IsVisible());
    EXPECT_FALSE(go->IsHidden());
    EXPECT_EQ(go->m_Position.x, 1.0f);
    EXPECT_EQ(go->m_Position.z, 3.0f);

    // Hide without deactivating keeps the object running.
    go->m_SetPositionResult = true;
    // Hide(false) hides the object but leaves it active.
    go->Hide(false);
    EXPECT_TRUE(go->IsActive());
    subLevel->Exit();
}

TEST_F(GameObject, CameraRangeIsMeasuredOnEveryFourteenthActiveCall)
{
    // The torch is 10 units from the camera. GetRangeSquared gives 2560000 = 1600 squared, the
    // normal-mode boundary in the table below.
    m_Engine.m_Camera = {100.0f, 50.0f, -20.0f};
    CRecordingGO go("torch", {110.0f, 50.0f, -20.0f});
    EXPECT_EQ(go.GetRangeSquared(), 2560000.0f);
    // The call made while inactive does not advance the call counter: after SetActive, exactly 13
    // more calls pass before the 14th measures.
    EXPECT_FALSE(go.IsInCameraRange()); // inactive
    go.SetActive(true);
    // Between measurements the stored answer is returned, and it starts as false, so the first 13
    // calls say false even though the torch is in range.
    for (int i = 1; i <= 13; ++i)
        EXPECT_FALSE(go.IsInCameraRange()) << i;
    EXPECT_TRUE(go.IsInCameraRange());
    // After moving 4900 units away, the stored true holds for 13 calls and the 14th measures
    // false.
    go.m_Position = {5000.0f, 50.0f, -20.0f};
    for (int i = 1; i <= 13; ++i)
        EXPECT_TRUE(go.IsInCameraRange()) << i;
    EXPECT_FALSE(go.IsInCameraRange());

    // The range boundary, normal and low-end.
    const struct
    {
        bool LowEnd;
        float Distance;
        bool In;
    } cases[] = {{false, 1600, true}, {false, 1601, false}, {true, 1000, true}, {true, 1001, false}};
    for (const auto& c : cases)
    {
        m_Application.m_LowEnd = c.LowEnd;
        CRecordingGO probe("probe", {100.0f + c.Distance, 50.0f, -20.0f});
        probe.SetActive(true);
        bool answer = false;
        // Fourteen calls on a fresh probe make the last one a measuring call.
        for (int i = 0; i < 14; ++i)
            answer = probe.IsInCameraRange();
        EXPECT_EQ(answer, c.In) << c.Distance;
    }

    // Without a current camera the 14th call fails the camera check.
    m_Engine.m_HasCamera = false;
    // go has made 28 active calls so far, two full cycles. Thirteen more bring the next one to a
    // measurement, which needs the camera pointer.
    for (int i = 0; i < 13; ++i)
        go.IsInCameraRange();
    EXPECT_EQ(FailedCheck([&] { go.IsInCameraRange(); }), "m_Pointer");
}

TEST_F(GameObject, SecretsAreCountedAndFoundOnce)
{
    auto subLevel = MakeSubLevel();
    auto* secret = new CRecordingGO("chest");
    secret->SetIsSecret(true);
    auto* plain = new CRecordingGO("rock");
    subLevel->AddGameObject(secret);
    subLevel->AddGameObject(plain);
    // The count comes from the secret flag at the time the object is added: only the chest counts.
    EXPECT_EQ(subLevel->GetNrSecrets(), 1);

    // Only the first find of a secret returns true, raises the found count and plays
    // SecretFound.wav. A repeat or a non-secret object returns false and plays nothing.
    EXPECT_TRUE(secret->FoundSecret());
    EXPECT_FALSE(secret->FoundSecret());
    EXPECT_FALSE(plain->FoundSecret());
    EXPECT_EQ(subLevel->GetSecretsFound(), 1);
    EXPECT_EQ(m_Engine.m_Sounds, std::vector<std::string>{"SecretFound.wav"});
    subLevel->Exit();
}

// Each hook rethrows the exception after logging two lines. The first names the base method, the
// second the object's dynamic class and its name, giving four lines in order.
TEST_F(GameObject, AThrowingHookLogsBothLinesAndTheExceptionGoesOn)
{
    CRecordingGO go("boiler");
    go.m_ThrowInFrameCall = true;
    go.m_ThrowInRender = true;
    EXPECT_THROW(go.OnFrameCall(10, 5), std::runtime_error);
    EXPECT_THROW(go.OnRender(), std::runtime_error);
    const std::vector<std::string> lines = ErrorLogLines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[0].find("caught exception during CKovoGO::OnFrameCall()"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("Caught exception during gametest::CRecordingGO::OnFrameCall() (name boiler)"),
              std::string::npos)
        << lines[1];
    EXPECT_NE(lines[2].find("caught exception during CKovoGO::OnRender()"), std::string::npos);
    EXPECT_NE(lines[3].find("Caught exception during gametest::CRecordingGO::OnRender() (name boiler)"),
              std::string::npos);
}

// A positive delay holds the frame hook back until the delay has passed since the first call. The
// hook then runs on every call.
TEST_F(GameObject, TheStartDelayHoldsTheFrameHookBackFromTheFirstCall)
{
    // Three objects as three staggered explosions: no delay, 150 and 310 ms.
    CRecordingGO first("first");
    CRecordingGO second("second");
    CRecordingGO third("third");
    second.SetStartDelay(150);
    third.SetStartDelay(310);
    EXPECT_EQ(third.GetStartDelay(), 310);
    std::vector<int32_t> started;
    for (int32_t now = 1000; now <= 1400; now += 20)
        for (CRecordingGO* go : {&first, &second, &third})
        {
            // Comparing the size before and after the call detects the first call on which the
            // hook really ran.
            const size_t before = go->m_FrameCalls.size();
            go->OnFrameCall(now, 20);
            if (before == 0 && !go->m_FrameCalls.empty())
                started.push_back(now);
        }
    // The delay runs from the first call; the hook then runs every call.
    EXPECT_EQ(started, (std::vector<int32_t>{1000, 1160, 1320}));
    // Third runs at 1320, 1340, 1360, 1380 and 1400: five calls.
    EXPECT_EQ(third.m_FrameCalls.size(), 5u);
    // A negative delay is none.
    CRecordingGO fourth("fourth");
    fourth.SetStartDelay(-5);
    fourth.OnFrameCall(10, 5);
    EXPECT_EQ(fourth.m_FrameCalls.size(), 1u);
}

// A report has the form "'name': error: text (class)". Once a Nalo name is set it replaces the
// object name, so the warning shows 'Bell'.
TEST_F(GameObject, ReportsNameTheObjectAndItsClass)
{
    CRecordingGO go("bell#3");
    go.Error("no sound");
    go.SetNaloName("Bell");
    go.Warning("too loud");
    ASSERT_EQ(m_Application.m_Errors.size(), 1u);
    EXPECT_EQ(m_Application.m_Errors[0], "'bell#3': error: no sound (gametest::CRecordingGO)");
    ASSERT_EQ(m_Application.m_Warnings.size(), 1u);
    EXPECT_EQ(m_Application.m_Warnings[0], "'Bell': warning: too loud (gametest::CRecordingGO)");
}

// Deleting an object that is still linked logs the failed check "m_SubLevel == 0" and unlinks it
// from the object list, the active list and the destroy queue.
TEST_F(GameObject, DeletingAnObjectStillInItsSubLevelReportsAndUnlinksIt)
{
    auto subLevel = MakeSubLevel();
    auto* go = new CRecordingGO("stray");
    go->SetActive(true);
    go->Destroy();
    subLevel->AddGameObject(go);
    delete go;
    EXPECT_TRUE(Contains(ErrorLogLines(), "m_SubLevel == 0"));
    EXPECT_EQ(subLevel->FindGameObjectByName("stray"), nullptr);
    EXPECT_FALSE(subLevel->GetGameObjectList().IsValid());
    EXPECT_FALSE(subLevel->GetActiveGameObjectList().IsValid());
    EXPECT_FALSE(subLevel->GetDestroyedGameObjectList().IsValid());
    // A frame call after the delete walks the sub-level's lists; none of them may still hold the
    // freed object.
    subLevel->OnFrameCall(); // nothing left that points at the freed object
}

// Base command names match regardless of case. hide deactivates the object and show restores its
// position and activity, as Hide(true) and Show do.
TEST_F(GameObject, BaseCommandsIgnoreCaseAndUnknownOnesAreTracedOnlyWhenAsked)
{
    auto subLevel = MakeSubLevel();
    auto* go = new CRecordingGO("gate", {4.0f, 0.0f, 0.0f});
    auto* sender = new CRecordingGO("lever");
    subLevel->AddGameObject(go);
    subLevel->AddGameObject(sender);
    const CNSArgList none;

    EXPECT_TRUE(go->OnCommand("ENaBle", nullptr, none));
    EXPECT_TRUE(go->IsActive());
    EXPECT_TRUE(go->OnCommand("hide", nullptr, none));
    EXPECT_TRUE(go->IsHidden());
    EXPECT_FALSE(go->IsActive());
    EXPECT_TRUE(go->OnCommand("SHOW", nullptr, none));
    EXPECT_TRUE(go->IsActive());
    EXPECT_EQ(go->m_Position.x, 4.0f);
    EXPECT_TRUE(go->OnCommand("disable", nullptr, none));
    EXPECT_FALSE(go->IsActive());

    // "destroy" deals the damage 1e8 with the sender; a class that does not
    // die from damage stays in play.
    EXPECT_TRUE(go->OnCommand("Destroy", sender, none));
    // The sender is passed on as the source of the damage.
    ASSERT_EQ(go->m_Damage.size(), 1u);
    EXPECT_EQ(go->m_Damage[0], 1e8f);
    EXPECT_EQ(go->m_DamagedBy[0], sender);
    EXPECT_FALSE(go->IsDestroyed());
    // With m_Mortal set, the same damage destroys the object.
    go->m_Mortal = true;
    go->OnCommand("destroy", nullptr, none);
    EXPECT_TRUE(go->IsDestroyed());

    // Unknown: false and silent unless a party traces commands under DebugCommand.
    EXPECT_FALSE(go->OnCommand("Open", nullptr, none));
    // DebugCommand alone traces nothing. Tracing also needs the sender or the receiver to have
    // SetTraceCommands(true).
    SetSwitch(GET_GLOBAL_SETTING_DebugCommand(), true);
    EXPECT_FALSE(go->OnCommand("Open", nullptr, none));
    EXPECT_TRUE(TraceLines().empty());
    sender->SetTraceCommands(true);
    const CNSArgList args(CNSVnt(2.5), CNSVnt(int32_t{7}), CNSVnt("up"));
    EXPECT_FALSE(go->OnCommand("Open", sender, args));
    go->SetTraceCommands(true);
    EXPECT_FALSE(go->OnCommand("Open", nullptr, none));
    // A traced unknown command gives a "Sending" line with its arguments and an "UNKNOWN" line. A
    // null sender is printed as "NULL (NULL)".
    const std::vector<std::string> expected = {
        "Sending Command Open( 2, 7, up ) to gate (gametest::CRecordingGO) by lever (gametest::CRecordingGO)",
        "UNKNOWN Command Open sent to gate (gametest::CRecordingGO) by lever (gametest::CRecordingGO)",
        "Sending Command Open(  ) to gate (gametest::CRecordingGO) by NULL (NULL)",
        "UNKNOWN Command Open sent to gate (gametest::CRecordingGO) by NULL (NULL)",
    };
    // Only lines that mention "Command" are compared, so other trace output does not affect the
    // result.
    std::vector<std::string> seen;
    for (const std::string& line : TraceLines())
        if (line.find("Command") != std::string::npos)
            seen.push_back(line);
    EXPECT_EQ(seen, expected);
    subLevel->Exit();
}
