// The line and box tests in a compiled level, and the AI state chain.
#include "NavigationTestSupport.h"

#include "KovoAIState.h"
#include "KovoWorldLineTests.h"

#include <gtest/gtest.h>

#include <memory>

using namespace navtest;

namespace
{
// An L of two rooms (a wide one and a narrow arm off its west half) and a
// room of its own to the east that no opening joins.
const char* const c_LLevel = R"(
room 0 0 0 256 128 256
room 0 0 256 128 128 512
room 384 0 0 512 128 256
)";

// Each test here starts in the L level instead of the helper's open room.
class WorldLineTest : public NavigationTest
{
protected:
    void SetUp() override
    {
        NavigationTest::SetUp();
        LoadLevel(c_LLevel);
    }
};

// The half width of 15 equals the distance to walls from the settings, and the box rises from the
// position's floor to 60.
TEST_F(WorldLineTest, CursorBoxStandsOnThePositionWithHalfWidthDistanceToWalls)
{
    const ExtentBox& box = GetCursorBox();
    EXPECT_FLOAT_EQ(box.Min.x, -15.0f);
    EXPECT_FLOAT_EQ(box.Min.y, 0.0f);
    EXPECT_FLOAT_EQ(box.Min.z, -15.0f);
    EXPECT_FLOAT_EQ(box.Max.x, 15.0f);
    EXPECT_FLOAT_EQ(box.Max.y, 60.0f);
    EXPECT_FLOAT_EQ(box.Max.z, 15.0f);
}

TEST_F(WorldLineTest, LinesAndBoxPathsAnswerByTheWalls)
{
    struct Case
    {
        const char* what;
        Vec3d a;
        Vec3d b;
        bool leaves;
        bool line;
        bool box;
    };
    // The arm spans x 0 to 128. The ray at x 120 stays 8 inside its wall, but the box's half width
    // of 15 reaches 135, past the wall. The point (300,32,128) lies in the solid between x 256 and
    // 384.
    const Case cases[] = {
        {"open floor of one room", {32, 32, 32}, {200, 32, 200}, true, true, true},
        {"round the inner corner of the L", {200, 32, 100}, {64, 32, 450}, true, false, false},
        {"into the arm close to its wall: the ray passes, the box does not", {120, 32, 100}, {120, 32, 400},
         true, true, false},
        {"down the middle of the arm", {64, 32, 100}, {64, 32, 450}, true, true, true},
        {"into the room no opening joins", {128, 32, 128}, {448, 32, 128}, false, false, false},
        {"from inside the solid", {300, 32, 128}, {200, 32, 128}, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LeavesMightSeeEachOther(m_World, c.a, c.b), c.leaves);
        EXPECT_EQ(IsLineFreeInSubLevel(&m_SubLevel, c.a, c.b), c.line);
        // In these cases a line of sight answers the same as a free line.
        EXPECT_EQ(IsLineOfSightFreeInSubLevel(&m_SubLevel, c.a, c.b), c.line);
        EXPECT_EQ(IsBoxPathFreeInSubLevel(&m_SubLevel, c.a, c.b), c.box);
        // The tests are symmetric in these cases.
        EXPECT_EQ(IsLineFreeInWorld(m_World, c.b, c.a), c.line);
    }
}

TEST_F(WorldLineTest, ASubLevelWithoutWorldOrNoSubLevelFailsItsCheck)
{
    // A sub-level without a world fails the world check, and a null sub-level fails the pointer
    // check.
    CTestSubLevel empty(nullptr);
    EXPECT_EQ(gametest::FailedCheck([&] { IsLineFreeInSubLevel(&empty, {0, 0, 0}, {1, 1, 1}); }), "m_EngineWorld");
    EXPECT_EQ(gametest::FailedCheck([&] { IsBoxPathFreeInSubLevel(nullptr, {0, 0, 0}, {1, 1, 1}); }), "m_Pointer");
}

// A state that records its calls and can finish itself in its step.
class CRecordingState : public CKovoAIState
{
public:
    // Records its initialisations and steps. It sets the flag given to it when destroyed, so a
    // test can see when a chain deletes it.
    CRecordingState(CKovoGO* a_Actor, const std::string& a_Name, bool* a_Deleted = nullptr)
        : CKovoAIState(a_Actor), m_Name(a_Name), m_Deleted(a_Deleted)
    {
    }
    ~CRecordingState() override
    {
        if (m_Deleted)
            *m_Deleted = true;
    }
    void DoInitialize() override { ++m_Inits; }
    void DoFrameCall(int32_t a_Step, int32_t a_Now) override
    {
        m_Steps.push_back({a_Step, a_Now});
        // Finishing inside the step shows that later frame calls no longer step.
        if (m_FinishInStep)
            SetFinished();
    }
    std::string GetName() const override { return m_Name; }

    std::string m_Name;
    bool* m_Deleted;
    int m_Inits = 0;
    bool m_FinishInStep = false;
    std::vector<std::pair<int32_t, int32_t>> m_Steps;
};

// The first FrameCall initialises once and then steps. Once finished, further calls neither
// initialise nor step. They only trace, and only while the actor traces commands. The trace
// reports a sub-state id of -1 when there is none.
TEST_F(NavigationTest, AFirstFrameCallInitialisesAndStepsAFinishedStateOnlyTraces)
{
    gametest::CRecordingGO actor("Grobber#1");
    actor.SetTraceCommands(true);
    CRecordingState state(&actor, "Attack");
    state.m_FinishInStep = true;

    state.FrameCall(20, 1000);
    EXPECT_EQ(state.m_Inits, 1);
    EXPECT_TRUE(state.IsInitialized());
    ASSERT_EQ(state.m_Steps.size(), 1u);
    EXPECT_EQ(state.m_Steps[0], std::make_pair(20, 1000));
    EXPECT_TRUE(state.IsFinished());

    TraceLines().clear();
    state.FrameCall(20, 1020);
    EXPECT_EQ(state.m_Inits, 1);
    EXPECT_EQ(state.m_Steps.size(), 1u);
    EXPECT_EQ(TraceLines(),
              std::vector<std::string>{"framecall for Attack state of CursorActor Grobber#1 with substateId -1"});

    actor.SetTraceCommands(false);
    TraceLines().clear();
    CRecordingState quiet(&actor, "Idle");
    quiet.FrameCall(10, 5);
    EXPECT_TRUE(TraceLines().empty());
}

TEST_F(NavigationTest, SubStatesAreReplacedKeptOrDeletedWithTheChain)
{
    gametest::CRecordingGO actor("Grobber#2");
    bool firstDeleted = false;
    bool secondDeleted = false;
    bool deepDeleted = false;
    auto main = std::make_unique<CRecordingState>(&actor, "Main");
    // Asking for a missing sub-state fails its check, and the deepest id is -1 with no chain.
    EXPECT_EQ(gametest::FailedCheck([&] { main->GetSubState(); }), "m_SubState != 0");
    EXPECT_EQ(main->GetDeepestSubStateId(), -1);

    auto* first = new CRecordingState(&actor, "First", &firstDeleted);
    main->SetSubState(3, first);
    // Setting the same state again only changes the id and does not delete it.
    main->SetSubState(4, first);
    EXPECT_FALSE(firstDeleted);
    EXPECT_EQ(main->GetSubStateId(), 4);
    EXPECT_EQ(main->GetSubState(), first);

    first->SetSubState(7, new CRecordingState(&actor, "Deep", &deepDeleted));
    EXPECT_EQ(main->GetDeepestSubStateId(), -1) << "the last state of the chain has no sub-state id of its own";
    EXPECT_EQ(first->GetSubStateId(), 7);

    // Replacing a sub-state deletes the old one together with its own sub-states.
    main->SetSubState(5, new CRecordingState(&actor, "Second", &secondDeleted));
    EXPECT_TRUE(firstDeleted);
    EXPECT_TRUE(deepDeleted);
    // Deleting the main state deletes its current sub-state.
    main.reset();
    EXPECT_TRUE(secondDeleted);
}
} // namespace
