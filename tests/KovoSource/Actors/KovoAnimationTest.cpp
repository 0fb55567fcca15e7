// Animations: when cells act (start time, repeat delay, life window) and when
// the timeline counts as finished.
#include "KovoAnimation.h"
#include "KovoAnimationCell.h"

#include "AssertTestSupport.h"
#include "UtilityTestSupport.h"

#include "KovoGameObject.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A game object with a fixed position at the origin whose SetPosition always reports success; it
// only gives the animations an owner to pass to their cells.
class Owner : public CKovoGO
{
public:
    Owner() : CKovoGO("Owner") {}
    Vec3d GetPosition() override { return Vec3d{0, 0, 0}; }
    bool SetPosition(const Vec3d&) override { return true; }
};

// One recorded action of a cell: the time since the animation's first frame, the frame step and
// whether this was the cell's first action.
struct Call
{
    int32_t Time, Step;
    bool First;
};

// A cell that does nothing but record each call the animation makes to it, so the tests can read
// when it acted; the game object passed in is ignored.
class ProbeCell : public CKovoAnimationCell
{
public:
    explicit ProbeCell(int32_t a_Start) : CKovoAnimationCell(a_Start) {}
    void DoOnFrameCall(int32_t a_Time, int32_t a_Step, bool a_First, CKovoGO*) override
    {
        m_Calls.push_back(Call{a_Time, a_Step, a_First});
    }
    const char* GetClassName() const override { return "ProbeCell"; }
    std::vector<Call> m_Calls;
};

class KovoAnimation : public ::testing::Test
{
protected:
    // Failed checks go to the recording handler, which the last test reads through
    // EXPECT_ASSERTION.
    void SetUp() override { SetNaloAssertHandler(kovotest::RecordingHandler); }
    // Creates a cell with the given start, repeat delay and life window and hands it to the
    // fixture's animation; the test never deletes it itself. By default it repeats with -1 and has
    // a life of 0.
    ProbeCell* Add(int32_t a_Start, int32_t a_Repeat = -1, int32_t a_Life = 0)
    {
        auto* cell = new ProbeCell(a_Start);
        cell->SetTiming(a_Repeat, a_Life);
        m_Animation.AddCell(cell);
        return cell;
    }
    // Frames at 1000, 1000 + step, ...: the times since the start at which the cell acted.
    std::vector<int32_t> Run(ProbeCell* a_Cell, std::initializer_list<int32_t> a_Steps)
    {
        // The first frame is at 1000 with step 0; the cells see times relative to it, so a cell
        // starting at 0 gets Time 0 here.
        int32_t now = 1000;
        m_Animation.OnFrameCall(now, 0, &m_Owner);
        for (int32_t step : a_Steps)
            m_Animation.OnFrameCall(now += step, step, &m_Owner);
        std::vector<int32_t> times;
        for (const Call& call : a_Cell->m_Calls)
            times.push_back(call.Time);
        return times;
    }
    Owner m_Owner;
    // Declared after m_Owner, so the owner already exists when its address is taken here.
    CKovoAnimation m_Animation{&m_Owner};
};
} // namespace

TEST_F(KovoAnimation, TheFirstFramePassesZeroAndCellsActFromTheirStartTime)
{
    // KOVOTIME_NONE means no life window; sequence numbers follow the order of AddCell, starting
    // at 1.
    ProbeCell* now = Add(0, -1, KOVOTIME_NONE);
    ProbeCell* later = Add(300, -1, KOVOTIME_NONE);
    EXPECT_EQ(now->GetSequenceNumber(), 1);
    EXPECT_EQ(later->GetSequenceNumber(), 2);
    // Frames at 0, 100, 200 and 450 relative: the cell starting at 0 acts in all four.
    Run(now, {100, 100, 250});
    ASSERT_EQ(now->m_Calls.size(), 4u);
    EXPECT_EQ(now->m_Calls[0].Time, 0);
    EXPECT_EQ(now->m_Calls[0].Step, 0);
    EXPECT_TRUE(now->m_Calls[0].First);
    EXPECT_FALSE(now->m_Calls[1].First);
    // 300 is first reached at 450.
    ASSERT_EQ(later->m_Calls.size(), 1u);
    // The time passed is that of the frame, not the cell's start time.
    EXPECT_EQ(later->m_Calls[0].Time, 450);
    EXPECT_TRUE(later->m_Calls[0].First);
}

TEST_F(KovoAnimation, RepeatDelaysCarryTheirRestAndActAtMostOncePerFrame)
{
    // Each action moves the due time on by exactly 100 from the previous due time, not from the
    // frame. Due at 100, it acts at 120 and is next due at 200, which it meets at 210. It is then
    // due at 300 and the frame at 660 is late. The backlog is worked off one action per frame, at
    // 690, 720, 750, 780 and 810, with due times 400 to 800. At 840 the next due time, 900, is not
    // yet reached.
    ProbeCell* cell = Add(0, 100, KOVOTIME_NONE);
    EXPECT_EQ(Run(cell, {30, 30, 30, 30, 30, 30, 30, 450, 30, 30, 30, 30, 30, 30}),
              (std::vector<int32_t>{0, 120, 210, 660, 690, 720, 750, 780, 810}));
    // 0 and -1 act in every frame.
    for (int32_t repeat : {0, -1})
    {
        // A separate animation, so the fixture's cell plays no part; all four frames pass step 0.
        CKovoAnimation animation(&m_Owner);
        auto* every = new ProbeCell(0);
        every->SetTiming(repeat, KOVOTIME_NONE);
        animation.AddCell(every);
        for (int32_t now : {0, 10, 20, 30})
            animation.OnFrameCall(now, 0, &m_Owner);
        // Four frames give four actions for both 0 and -1.
        EXPECT_EQ(every->m_Calls.size(), 4u) << repeat;
    }
}

TEST_F(KovoAnimation, LifeWindowsCountTheStartTimeTwice)
{
    // Start 0, life 0: alive only at its first call.
    ProbeCell* zero = Add(0, -1, 0);
    // Start 400, life 400: alive until 800 after its first call (400).
    ProbeCell* window = Add(400, -1, 400);
    // Frames at 0, 400, 800, 1200 and 1201. The window cell's life closes at 400 + 400 + 400 =
    // 1200, inclusive, so the frame at 1201 gets no call.
    Run(zero, {400, 400, 400, 1});
    EXPECT_EQ(zero->m_Calls.size(), 1u);
    std::vector<int32_t> times;
    for (const Call& call : window->m_Calls)
        times.push_back(call.Time);
    EXPECT_EQ(times, (std::vector<int32_t>{400, 800, 1200}));
    // 1201 after the first frame, both cells are past their windows.
    EXPECT_TRUE(m_Animation.IsFinished(1000 + 1201));
}

TEST_F(KovoAnimation, AnAnimationIsFinishedWhenEveryCellIs)
{
    // An animation with no cells counts as finished.
    EXPECT_TRUE(m_Animation.IsFinished(1000));
    // Starts at 5000, with repeat -1 and life 0.
    Add(5000);
    m_Animation.OnFrameCall(1000, 0, &m_Owner);
    // 4999 after the first frame the cell has not acted yet.
    EXPECT_FALSE(m_Animation.IsFinished(1000 + 4999));
    m_Animation.OnFrameCall(1000 + 5000, 0, &m_Owner);
    // Once it has acted with life 0, the only cell is done.
    EXPECT_TRUE(m_Animation.IsFinished(1000 + 5000));
    // Reset: waiting again.
    m_Animation.Reset();
    // After Reset, with no frame called since, the animation is not finished even at a later time.
    EXPECT_FALSE(m_Animation.IsFinished(1000 + 6000));
    // Removes the cell that Add created; nothing here uses its pointer afterwards.
    m_Animation.DeleteAllCells();
    EXPECT_EQ(m_Animation.GetCellCount(), 0);
}

TEST_F(KovoAnimation, BrokenTimingsFailTheirChecks)
{
    // The recording handler lets the test go on after the failed check.
    EXPECT_ASSERTION(CKovoAnimation(nullptr), "m_Owner != 0");
    ProbeCell* cell = Add(0, -1, -5);
    // SetTiming takes the life of -5; the check fails only when the frame runs the cell.
    EXPECT_ASSERTION(m_Animation.OnFrameCall(0, 0, &m_Owner), "(a_LifeTime == KOVOTIME_NONE ) || ( a_LifeTime >= 0 )");
    (void)cell;
}
