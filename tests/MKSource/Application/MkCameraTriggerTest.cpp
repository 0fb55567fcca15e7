// Camera triggers in a generated level with the player under scripted input:
// each camera kind's mode on entering (with the errors and fall-backs of
// missing positions), the counts against MinTriggerTimes and
// MaxTriggerTimes, the code lock, the damage while inside and "enable" with
// ActivateOnEnable. The hero is not built yet: the player here is the
// framework's test player holding a real follow camera.
#include "MechanismsTestSupport.h"

#include "IMkDopHero.h"
#include "IMkFollowCameraOwner.h"
#include "MkCameraTriggerModel.h"
#include "MkDop.h"

#include "KovoGOFactoryTemplate.h"

#include "NSVnt.h"

#include "NaloTrace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace mechtest;

namespace
{
// A test player that is both the follow camera's owner and its hero. The camera is a real CMkDop,
// while every hero answer is fixed except the position, which follows the player, so the camera's
// mode and tracked object depend only on the triggers.
class CCameraPlayer : public playertest::CTestPlayer, public IMkFollowCameraOwner, public IMkDopHero
{
public:
    CMkDop* GetFollowCamera() const override { return m_Camera.get(); }
    Vec3d GetDopHeroPosition() override { return GetPosition(); }
    // The hero's box reaches 48 below the position and 16 above it, and is 32 wide in x and z.
    void GetDopHeroBox(Vec3d& a_Min, Vec3d& a_Max) override
    {
        a_Min = {-16.0f, -48.0f, -16.0f};
        a_Max = {16.0f, 16.0f, 16.0f};
    }
    float GetDopHeroHeading() override { return 0.0f; }
    Vec3d GetDopActorPosition() override { return GetPosition(); }
    CKovoGO* GetDopActor() override { return nullptr; }
    bool IsDopKeyHeld() override { return false; }
    Vec3d GetDopMovement() override { return {0.0f, 0.0f, 0.0f}; }
    bool IsDopInputEnabled() override { return true; }
    bool IsDopInputHeldByCamera() override { return false; }
    int32_t GetDopAnimState() override { return 0; }

    // The camera is given this player at construction and is destroyed with it.
    std::unique_ptr<CMkDop> m_Camera = std::make_unique<CMkDop>(this);
};

// The two event names passed to LoadWithScript, so Events and CountEvents see each firing of a
// trigger's enter and leave commands.
const std::vector<std::string> c_Events = {"CommandOnEnter", "CommandOnLeave"};

// The record's fields in order, with the fields the trigger does not read.
const char* const c_Classes =
    "class CameraPoint Origin:point NaloName:string\n"
    "class CameraTrigger Origin:point NaloName:string Text:string Reserved1:int Model:model PushVector:point "
    "SubLevel:string CommandOnEnter:string CommandOnLeave:string MaxTriggerTimes:int MinTriggerTimes:int "
    "Enabled:int ModelFlag:int DebugTrace:int DamagePerSecond:float Reserved2:int CameraKind:int CamUp:float "
    "CamBack:float CamPitch:float CamPos:CameraPoint TargetPos:CameraPoint Reserved3a:int Reserved3b:int "
    "CamTime:float Reserved4:int NrPositions:int Position1:CameraPoint Position2:CameraPoint "
    "Position3:CameraPoint Position4:CameraPoint Position5:CameraPoint Position6:CameraPoint "
    "Position7:CameraPoint Position8:CameraPoint Position9:CameraPoint Position10:CameraPoint "
    "ActivateOnEnable:int\n"
    "entity CameraPoint %Name%=P1 Origin=\"600 100 128\" NaloName=P1\n"
    "entity CameraPoint %Name%=P2 Origin=\"400 40 128\" NaloName=P2\n"
    "entity CameraPoint %Name%=P3 Origin=\"500 60 60\" NaloName=P3\n";

// The hall of the trigger tests: the player starts at x 64 and walks +x.
std::string Hall(const std::string& a_Volumes)
{
    // The test's volume lines are appended after the shared class and CameraPoint lines.
    return std::string("room 0 0 0 768 384 256\nstart 64 0 128 -1.5707963\n") + c_Classes + a_Volumes;
}

class CameraTriggerTest : public MechanismsTest
{
protected:
    void SetUp() override
    {
        MechanismsTest::SetUp();
        // The game's factory table (CMKGame) has this row; the test's game is
        // the framework's, so the row is added here as the game adds it.
        m_Game.m_Factories.push_back(CNaloRCPointer<CKovoGOFactory>(
            new CKovoGOFactoryTemplate<CMkCameraTriggerModel, MkCameraTriggerEntity>(
                CMkCameraTriggerModel::GetEntityName())));
        // Sorted with std::string's < so the added row sits in byte order among the rest, as the
        // game's own table keeps it.
        std::sort(m_Game.m_Factories.begin(), m_Game.m_Factories.end(),
                  [](const CNaloRCPointer<CKovoGOFactory>& a_A, const CNaloRCPointer<CKovoGOFactory>& a_B) {
                      return a_A->GetEntityName().GetName() < a_B->GetEntityName().GetName();
                  });
        // Each level load makes a CCameraPlayer, so Camera() below can reach its CMkDop.
        m_PlayerGame.m_MakePlayer = [] { return new CCameraPlayer(); };
    }
    // The dynamic_cast to a reference throws std::bad_cast if the player is of any other class.
    CMkDop& Camera() { return *dynamic_cast<CCameraPlayer&>(*m_Player).m_Camera; }
    CMkCameraTriggerModel* Trigger(const std::string& a_Name) { return Object<CMkCameraTriggerModel>(a_Name); }
    // The errors reported since the last call.
    std::vector<std::string> NewErrors()
    {
        // Copies the errors from index m_SeenErrors to the end, then moves the index to the end,
        // so a second call with no new reports returns an empty list.
        std::vector<std::string> errors(m_Application.m_Errors.begin() + static_cast<std::ptrdiff_t>(m_SeenErrors),
                                        m_Application.m_Errors.end());
        m_SeenErrors = m_Application.m_Errors.size();
        return errors;
    }
    size_t m_SeenErrors = 0;
};

// True when any text holds a_Part as a substring; an empty list gives false.
bool Contains(const std::vector<std::string>& a_Texts, const std::string& a_Part)
{
    return std::any_of(a_Texts.begin(), a_Texts.end(),
                       [&](const std::string& t) { return t.find(a_Part) != std::string::npos; });
}
} // namespace

TEST_F(CameraTriggerTest, EachKindPutsTheCameraIntoItsModeOnEntering)
{
    // One row per trigger: its name, its entity fields, the camera mode expected after entering,
    // whether the camera then tracks the player, and the error text expected, or null when none
    // may be reported.
    struct Case
    {
        const char* m_Name;
        const char* m_Pairs;
        int32_t m_Mode;
        bool m_TracksPlayer;
        const char* m_Error;
    };
    // Mode 5 is expected wherever the kind is not handled (9) or its needed positions are missing.
    // A missing target alone keeps mode 7 but reports an error. Path positions need not start at 1
    // or fill NrPositions: Gaps names 2, 5 and 9 with NrPositions 3, Short gives 3 of 5, and both
    // still reach mode 10.
    const Case cases[] = {
        {"Preset", "CameraKind=1 CamUp=1.5 CamBack=2 CamPitch=-10", 6, false, nullptr},
        {"Fixed", "CameraKind=2 CamPos=P1 TargetPos=P2 CamTime=2000", 7, false, nullptr},
        {"NoTarget", "CameraKind=2 CamPos=P2", 7, false, "No target pos specified"},
        {"NoCamPos", "CameraKind=2 TargetPos=P2", 5, false, "No cam pos specified"},
        {"Watch", "CameraKind=3 CamPos=P3 CamTime=1000", 8, true, nullptr},
        {"Other", "CameraKind=9", 5, false, nullptr},
        {"Gaps", "CameraKind=4 NrPositions=3 Position2=P1 Position5=P2 Position9=P3", 10, true, nullptr},
        {"NoPath", "CameraKind=4 NrPositions=3", 5, false, "No camera script positions specified"},
        {"Short", "CameraKind=4 NrPositions=5 Position1=P1 Position2=P2 Position3=P3", 10, true, nullptr},
        {"NoCount", "CameraKind=4 NrPositions=0 Position1=P1", 5, false, "NrPositions 0 is outside 1..10"},
    };
    std::string volumes;
    // Each volume is 30 wide in x, spans the full height and depth, and starts 60 after the one
    // before: 100 to 130, 160 to 190, up to 640 to 670 for the tenth. The player walking +x
    // therefore leaves one before entering the next, in table order.
    int x = 100;
    for (const Case& c : cases)
    {
        volumes += "volume CameraTrigger " + std::string(c.m_Name) + " " + std::to_string(x) + " 0 0 " +
                   std::to_string(x + 30) + " 384 256 " + c.m_Pairs + "\n";
        x += 60;
    }
    LoadWithScript(Hall(volumes), c_Events);
    ASSERT_FALSE(HasFatalFailure());
    // Drops the errors of the load, so each case below sees only what entering its own trigger
    // reports.
    NewErrors();
    // With the start heading, this input walks the player along +x through the volumes in order.
    m_Player->Input().m_Direction = {0.0f, 0.0f, -1.0f};
    for (const Case& c : cases)
    {
        CMkCameraTriggerModel* trigger = Trigger(c.m_Name);
        ASSERT_NE(trigger, nullptr) << c.m_Name;
        // Waits up to 300 steps for the first entry; the case fails here if the player never
        // reaches the volume.
        ASSERT_TRUE(StepsUntil([&] { return trigger->GetTimesTriggered() == 1; }, 300)) << c.m_Name;
        EXPECT_EQ(Camera().GetMode(), c.m_Mode) << c.m_Name;
        // Only rows whose kind 3 or 4 found its positions leave the camera tracking the player.
        EXPECT_EQ(Camera().GetTrackedObject() == m_Player, c.m_TracksPlayer) << c.m_Name;
        const std::vector<std::string> errors = NewErrors();
        if (c.m_Error != nullptr)
            EXPECT_TRUE(Contains(errors, c.m_Error)) << c.m_Name;
        else
            EXPECT_TRUE(errors.empty()) << c.m_Name << ": " << (errors.empty() ? "" : errors[0]);
    }
    // Each fired its enter event, and all but the last their leave event.
    EXPECT_EQ(CountEvents("CommandOnEnter"), 10);
}

// Stay contains the start point, x 64 and z 128, so the idle player is inside from the first
// frame. MinTriggerTimes=3 keeps Stay TS_NOT_TRIGGERED at counts 1 and 2 and moves it to
// TS_START_TRIGGERING at 3. Once, at x 300 to 340, has MaxTriggerTimes=1.
TEST_F(CameraTriggerTest, MinimumCountsFramesInsideAndMaximumEndsTheTrigger)
{
    LoadWithScript(Hall("volume CameraTrigger Stay 32 0 32 160 384 224 MinTriggerTimes=3 CameraKind=1\n"
                        "volume CameraTrigger Once 300 0 0 340 384 256 MaxTriggerTimes=1 CameraKind=1\n"),
                   c_Events);
    ASSERT_FALSE(HasFatalFailure());
    CMkCameraTriggerModel* stay = Trigger("Stay");
    CMkCameraTriggerModel* once = Trigger("Once");
    ASSERT_TRUE(stay != nullptr && once != nullptr);
    // Standing inside: two frames only count, the third starts.
    ASSERT_TRUE(StepsUntil([&] { return stay->GetTimesTriggered() == 1; }, 20));
    EXPECT_EQ(stay->GetState(), CMkCameraTriggerModel::TS_NOT_TRIGGERED);
    Step();
    EXPECT_EQ(stay->GetState(), CMkCameraTriggerModel::TS_NOT_TRIGGERED);
    Step();
    EXPECT_EQ(stay->GetTimesTriggered(), 3);
    EXPECT_EQ(stay->GetState(), CMkCameraTriggerModel::TS_START_TRIGGERING);
    EXPECT_EQ(Camera().GetMode(), 6);
    // Five more frames inside take Stay from starting to TS_TRIGGERED.
    for (int i = 0; i < 5; ++i)
        Step();
    EXPECT_EQ(stay->GetState(), CMkCameraTriggerModel::TS_TRIGGERED);

    // Through "Once" and back: it fires on the first entry only.
    m_Player->Input().m_Direction = {0.0f, 0.0f, -1.0f};
    // Walks past Once to beyond x 420, then back below 250, crossing it twice; only the first
    // crossing counts.
    ASSERT_TRUE(StepsUntil([&] { return m_Player->GetPosition().x > 420.0f; }, 400));
    m_Player->Input().m_Direction = {0.0f, 0.0f, 1.0f};
    ASSERT_TRUE(StepsUntil([&] { return m_Player->GetPosition().x < 250.0f; }, 400));
    EXPECT_EQ(once->GetTimesTriggered(), 1);
    const int entered = CountEvents("CommandOnEnter");
    // Once the maximum is reached, a trigger command fires no enter event either.
    once->OnCommand("trigger", nullptr, CNSArgList());
    EXPECT_EQ(CountEvents("CommandOnEnter"), entered) << "the maximum holds for commands too";
}

// Gate lies at y 0 to 64 and z 0 to 64, away from the player's z of 128, so only the code commands
// below can fire it. Command names and code pieces match in any case: "oPEN" and "gate" make up
// "OpenGate".
TEST_F(CameraTriggerTest, CodePiecesInAnyCaseOpenIt)
{
    LoadWithScript(Hall("volume CameraTrigger Gate 600 0 0 700 64 64 CameraKind=2 CamPos=P1 TargetPos=P2\n"),
                   c_Events);
    ASSERT_FALSE(HasFatalFailure());
    CMkCameraTriggerModel* gate = Trigger("Gate");
    ASSERT_NE(gate, nullptr);
    EXPECT_TRUE(gate->OnCommand("RESETCODE", nullptr, CNSArgList(CNSVnt(std::string("OpenGate")))));
    EXPECT_TRUE(gate->OnCommand("AddCode", nullptr, CNSArgList(CNSVnt(std::string("oPEN")))));
    // Half the code fires nothing.
    EXPECT_TRUE(Events().empty());
    // The last piece completes the code: enter and leave both fire at once, and the camera takes
    // the mode of a fixed CamPos P1 and TargetPos P2.
    EXPECT_TRUE(gate->OnCommand("addcode", nullptr, CNSArgList(CNSVnt(std::string("gate")))));
    EXPECT_EQ(Events(), (std::vector<std::string>{"CommandOnEnter", "CommandOnLeave"}));
    EXPECT_EQ(Camera().GetMode(), 7);
    // A piece that is not a string is refused with false and an error naming the value.
    EXPECT_FALSE(gate->OnCommand("AddCode", nullptr, CNSArgList(CNSVnt(int32_t{4}))));
    EXPECT_TRUE(Contains(m_Application.m_Errors, "AddCode( '4' ): invalid codestring"));
}

namespace
{
// The traces the trigger writes while a test's sink listens.
std::vector<std::string>& Traces()
{
    // Kept across tests; a test that listens clears it first.
    static std::vector<std::string> s_Traces;
    return s_Traces;
}

void KeepTrace(const char* a_Text)
{
    Traces().emplace_back(a_Text);
}
} // namespace

// Scripted has Text and DebugTrace set, Other neither. The "enable" sent by Other must make traces
// that name the triggers by their script names, each followed by the object's name in brackets.
TEST_F(CameraTriggerTest, ItKeepsItsTextAndItsTracesNameItByItsScriptNameFirst)
{
    LoadWithScript(Hall("volume CameraTrigger Scripted 100 0 0 130 384 256 Text=hello DebugTrace=1\n"
                        "volume CameraTrigger Other 600 0 0 630 384 256\n"),
                   c_Events);
    ASSERT_FALSE(HasFatalFailure());
    CMkCameraTriggerModel* scripted = Trigger("Scripted");
    CMkCameraTriggerModel* other = Trigger("Other");
    ASSERT_NE(scripted, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(scripted->GetExtraName(), "hello");
    EXPECT_EQ(other->GetExtraName(), "");
    Traces().clear();
    ASSERT_TRUE(AddTraceSink(KeepTrace));
    scripted->OnCommand("enable", other, CNSArgList());
    m_Player->Input().m_Direction = {0.0f, 0.0f, -1.0f};
    // The result is kept and the sink removed before asserting, since a failing ASSERT returns
    // from the test and would leave KeepTrace installed.
    const bool entered = StepsUntil([&] { return scripted->GetState() == CMkCameraTriggerModel::TS_TRIGGERED; }, 300);
    RemoveTraceSink(KeepTrace);
    ASSERT_TRUE(entered);
    for (const std::string& line :
         {"CMkCameraTriggerModel Scripted (" + scripted->GetName() + ") is ACTIVATED on command by Other (" +
              other->GetName() + ")",
          std::string("Trigger Scripted state changing to 'TS_START_TRIGGERING' (m_TimesTriggered 1, MinTriggerTimes 0)"),
          std::string("Trigger Scripted state changing to 'TS_TRIGGERED'")})
        EXPECT_TRUE(Contains(Traces(), line)) << line << "\n" << (Traces().empty() ? "" : Traces()[0]);
}

// Acid contains the start point. The expected loss of 0.2 health at 2 per second means the hundred
// steps count as a tenth of a second.
TEST_F(CameraTriggerTest, DamagePerSecondHurtsWhileInside)
{
    LoadWithScript(Hall("volume CameraTrigger Acid 32 0 32 160 384 224 DamagePerSecond=2 CameraKind=1\n"), c_Events);
    ASSERT_FALSE(HasFatalFailure());
    CMkCameraTriggerModel* acid = Trigger("Acid");
    ASSERT_NE(acid, nullptr);
    // Damage is measured only from TS_TRIGGERED on, once the start of the triggering has passed.
    ASSERT_TRUE(StepsUntil([&] { return acid->GetState() == CMkCameraTriggerModel::TS_TRIGGERED; }, 20));
    const float before = m_Player->Properties().m_Health;
    Step(100);
    EXPECT_NEAR(before - m_Player->Properties().m_Health, 0.2f, 1e-4f);
}

// Lift starts disabled and lies at z 0 to 64, where the idle player is not. "enable" with
// ActivateOnEnable runs the whole triggering at once: mode 6, the enter event and a push of 50 in
// y. With no player inside, it ends within 10 steps with the leave event, the push back at 0 and a
// count of one.
TEST_F(CameraTriggerTest, EnableWithActivateOnEnableStartsAWholeTriggering)
{
    LoadWithScript(Hall("volume CameraTrigger Lift 600 0 0 700 64 64 Enabled=0 ActivateOnEnable=1 "
                        "PushVector=\"0 50 0\" CameraKind=1 CommandOnEnter=x CommandOnLeave=x\n"),
                   c_Events);
    ASSERT_FALSE(HasFatalFailure());
    CMkCameraTriggerModel* lift = Trigger("Lift");
    ASSERT_NE(lift, nullptr);
    EXPECT_FALSE(lift->IsActive());
    EXPECT_TRUE(lift->OnCommand("enable", nullptr, CNSArgList()));
    EXPECT_TRUE(lift->IsActive());
    EXPECT_EQ(Camera().GetMode(), 6);
    EXPECT_EQ(Events(), std::vector<std::string>{"CommandOnEnter"});
    EXPECT_EQ(m_Player->GetPushVector().y, 50.0f);
    // The player is not inside: the triggering ends, and only the push it
    // gave is taken back.
    ASSERT_TRUE(StepsUntil([&] { return lift->GetState() == CMkCameraTriggerModel::TS_NOT_TRIGGERED; }, 10));
    EXPECT_EQ(Events(), (std::vector<std::string>{"CommandOnEnter", "CommandOnLeave"}));
    EXPECT_EQ(m_Player->GetPushVector().y, 0.0f);
    EXPECT_EQ(lift->GetTimesTriggered(), 1);
}
