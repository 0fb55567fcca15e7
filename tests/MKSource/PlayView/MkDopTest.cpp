// The follow camera: its speed table, turning and elevation; the mode
// setters; and, on the running engine in a generated room, where it puts the
// level camera behind a standing or walking hero, how it finds a free view
// past a wall, and how the fixed, tracking and path modes end.
#include "IMkDopHero.h"
#include "MkDop.h"

#include "KovoCamera.h"
#include "KovoClock.h"
#include "KovoCollision.h"
#include "KovoEngine.h"

#include "RealEngineTestSupport.h"

#include "NaloGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace gametest;
using namespace worldtest;

namespace
{
constexpr float c_Pi = 3.14159265358979f;

// The camera is tested on its own: this stands for the hero, whose body and
// movement are not under test here, with a box of height 56 whose feet lie
// 40 below the eye.
class CFakeHero : public IMkDopHero
{
public:
    Vec3d GetDopHeroPosition() override { return m_Position; }
    void GetDopHeroBox(Vec3d& a_Min, Vec3d& a_Max) override
    {
        a_Min = Vec3d{-16.0f, -40.0f, -16.0f};
        a_Max = Vec3d{16.0f, 16.0f, 16.0f};
    }
    float GetDopHeroHeading() override { return m_Heading; }
    Vec3d GetDopActorPosition() override { return m_Position; }
    CKovoGO* GetDopActor() override { return nullptr; }
    bool IsDopKeyHeld() override { return m_KeyHeld; }
    Vec3d GetDopMovement() override { return m_Movement; }
    bool IsDopInputEnabled() override { return true; }
    bool IsDopInputHeldByCamera() override { return false; }
    int32_t GetDopAnimState() override { return m_AnimState; }

    Vec3d m_Position{256.0f, 40.0f, 256.0f};
    float m_Heading = c_Pi * 0.5f;
    bool m_KeyHeld = false;
    Vec3d m_Movement{0.0f, 0.0f, 0.0f};
    int32_t m_AnimState = 1;
};
constexpr float c_H = 56.0f;
// The nearest walls may press the camera to the hero's eye.
constexpr float c_Nearest = 1.5f * c_H;
// Further above or below the camera's pitch than this, the hero's eye is
// out of the picture (whose half height is 27 degrees) or at its edge.
constexpr float c_InPicture = 20.0f * c_Pi / 180.0f;

const char* const c_Room = "room 0 0 0 512 192 512\n"
                           "start 256 0 256 0\n";

class MkDopEngine : public enginetest::EngineFolder
{
protected:
    void SetUp() override
    {
        EngineFolder::SetUp();
        PutDrivers(enginetest::SOFTWARE);
    }
};

// The camera in the room's sub-level, with its first frame placed.
struct CameraInRoom
{
    explicit CameraInRoom(CFakeHero& a_Hero, const char* a_Description = c_Room)
        : m_Level("Dop.bsp", a_Description, [](CRecordingGame&) {}), m_Hero(a_Hero)
    {
        if (!m_Level.m_Ready)
            return;
        m_Dop = new CMkDop(&a_Hero);
        m_Level.m_SubLevel->AddGameObject(m_Dop);
    }
    void Frames(int a_Count, int32_t a_Step = 20)
    {
        for (int i = 0; i < a_Count; ++i)
        {
            m_Now += a_Step;
            m_Dop->OnFrameCall(m_Now, a_Step);
        }
    }
    Vec3d CameraPosition() const { return CKovoEngine::Instance().GetLevelCamera()->GetPosition(); }
    // Whether a wall of the level stands between the camera and the hero.
    bool WallHidesHero() const
    {
        CKovoCollision query(m_Level.m_SubLevel);
        return query.IsInSolid(CameraPosition()) || query.Check(CameraPosition(), m_Hero.m_Position);
    }
    float HeroDistance() const
    {
        const Vec3d camera = CameraPosition();
        const Vec3d d{camera.x - m_Hero.m_Position.x, camera.y - m_Hero.m_Position.y, camera.z - m_Hero.m_Position.z};
        return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    }
    Vec3d CameraRotation() const { return CKovoEngine::Instance().GetLevelCamera()->GetRotation(); }

    CRealEngineLevel m_Level;
    CFakeHero& m_Hero;
    CMkDop* m_Dop = nullptr;
    int32_t m_Now = 1000;
};

void ExpectNear(const Vec3d& a_Actual, const Vec3d& a_Expected, float a_Tolerance = 0.01f)
{
    EXPECT_NEAR(a_Actual.x, a_Expected.x, a_Tolerance);
    EXPECT_NEAR(a_Actual.y, a_Expected.y, a_Tolerance);
    EXPECT_NEAR(a_Actual.z, a_Expected.z, a_Tolerance);
}
} // namespace

TEST(MkDop, ApproachSpeedFollowsTheTableWithinItsLimits)
{
    struct Case
    {
        float Distance;
        bool Fixed;
        float Speed;
    };
    const Case cases[] = {{40.0f, false, 150.0f},  {50.0f, false, 150.0f},  {55.9f, false, 150.0f},
                          {59.5f, false, 163.784f}, {60.0f, false, 182.082f}, {60.9f, false, 182.082f},
                          {200.0f, false, 470.0f},  {1.0e6f, false, 470.0f},  {300.0f, true, 150.0f}};
    for (const Case& c : cases)
        EXPECT_NEAR(CMkDop::ApproachSpeed(c.Distance, c.Fixed), c.Speed, 0.001f) << c.Distance;
    EXPECT_FLOAT_EQ(CMkDop::SpeedTableEntry(0), 10.0f);
    EXPECT_FLOAT_EQ(CMkDop::SpeedTableEntry(99), 1009.9f);
    EXPECT_NEAR(CMkDop::SpeedTableEntry(8), 145.286f, 0.001f);
    EXPECT_NEAR(CMkDop::SpeedTableEntry(28), 477.246f, 0.001f);
}

TEST(MkDop, TurnTowardsCoversTheFractionOfTheShorterArc)
{
    const Vec3d y{0.0f, 1.0f, 0.0f};
    struct Case
    {
        float Current;
        float Target;
        float Speed;
        int32_t Step;
        float Result;
    };
    const Case cases[] = {
        {0.0f, 1.0f, 1.5f, 100, 0.15f},     // a held key: 2.0 x 0.75 per second
        {0.0f, 1.0f, 1.5f, 667, 1.0f},      // from 2/3 s on the turn ends in one frame
        {0.5f, 0.5005f, 0.1f, 1, 0.5005f},  // a rest below 0.001 ends at once
        {0.2f, -0.2f, 1.0f, 500, 0.0f},     // across zero
        {-0.2f, 0.4f, 1.0f, 500, 0.1f},     // across zero the other way
        {3.0f, -3.0f, 1.0f, 500, c_Pi},     // the short way round through pi
        {-3.0f, 3.0f, 2.0f, 250, -c_Pi},    // and back
        {1.0f, -2.0f, 1.0f, 1000, -2.0f},   // a whole turn lands on the target
        {1.0f, -2.0f, 1.0f, 500, -0.5f},    // half of it goes the short way, through 0
    };
    for (const Case& c : cases)
    {
        const float result = CMkDop::TurnTowards(y, c.Current, c.Target, c.Speed, c.Step);
        EXPECT_NEAR(std::fabs(NormalizeAngle(result - c.Result)), 0.0f, 0.001f)
            << c.Current << " -> " << c.Target << " gave " << result;
    }
    EXPECT_NEAR(CMkDop::ElevationAngle(Vec3d{0, 0, 0}, Vec3d{10, 10, 0}), c_Pi / 4.0f, 1e-5f);
    EXPECT_NEAR(CMkDop::ElevationAngle(Vec3d{0, 0, 0}, Vec3d{0, -5, 0}), -c_Pi / 2.0f, 1e-5f);
    EXPECT_EQ(CMkDop::ElevationAngle(Vec3d{1, 1, 1}, Vec3d{1, 1, 1}), 0.0f);
}

TEST_F(MkDopEngine, ModeSettersRefuseWhatTheyCannotTake)
{
    ASSERT_EQ(kovotest::RunInChild(m_Folder, [] {
        CFakeHero hero;
        CameraInRoom room(hero);
        ASSERT_TRUE(room.m_Level.m_Ready);
        CMkDop& dop = *room.m_Dop;
        EXPECT_FALSE(dop.IsActive()) << "the hero calls its frame";
        EXPECT_EQ(dop.GetName(), "MkCamera");
        EXPECT_EQ(dop.SetMode(4), 5);
        EXPECT_EQ(dop.SetMode(12), 5);
        EXPECT_EQ(dop.SetMode(5), 5);
        EXPECT_EQ(dop.SetMode(6), 0);
        EXPECT_EQ(dop.GetPreviousMode(), 5);
        EXPECT_EQ(dop.SetModeParams(6, 1.0f, 2.0f, -10.0f), 0) << "mode 6 again with new offsets";
        EXPECT_EQ(dop.SetModeParams(6, 1.0f, 2.0f, -10.0f), 6);

        // Tracking returns to the mode before it.
        auto* target = new CRecordingGO("Target");
        room.m_Level.m_SubLevel->AddGameObject(target);
        target->SetActive(true);
        EXPECT_EQ(dop.TrackObject(9, target, 0), 0);
        EXPECT_EQ(dop.GetTrackedObject(), target);
        EXPECT_EQ(dop.StopTracking(), 9);
        EXPECT_EQ(dop.GetMode(), 6);
        EXPECT_EQ(dop.GetTrackedObject(), nullptr);

        dop.SetViewPreset(2);
        EXPECT_EQ(dop.GetViewPreset(), 2);
        dop.SetViewPreset(3);
        dop.SetViewPreset(-1);
        EXPECT_EQ(dop.GetViewPreset(), 2);
    }), 0);
}

TEST_F(MkDopEngine, StandingAndWalkingPlaceTheCameraBehindTheHero)
{
    ASSERT_EQ(kovotest::RunInChild(m_Folder, [] {
        CFakeHero hero;
        CameraInRoom room(hero);
        ASSERT_TRUE(room.m_Level.m_Ready);
        const float feet = hero.m_Position.y - 40.0f;
        // The first frame places without smoothing: preset 0 standing.
        room.Frames(1);
        ExpectNear(room.CameraPosition(), Vec3d{256.0f, feet + 1.5f * c_H, 256.0f + 1.7f * c_H});
        ExpectNear(room.CameraRotation(), Vec3d{-15.0f * c_Pi / 180.0f, 0.0f, 0.0f}, 0.001f);
        EXPECT_EQ(CKovoEngine::Instance().GetCurrentCamera().Get(), CKovoEngine::Instance().GetLevelCamera().Get());

        // Walking backwards: higher, further and steeper once it got there.
        hero.m_KeyHeld = true;
        hero.m_Movement = Vec3d{0.0f, 0.0f, 1.0f};
        room.Frames(400);
        ExpectNear(room.CameraPosition(), Vec3d{256.0f, feet + 1.6f * c_H, 256.0f + 2.7f * c_H});
        EXPECT_NEAR(room.CameraRotation().x, -27.0f * c_Pi / 180.0f, 0.001f);

        // Preset 2 standing.
        hero.m_KeyHeld = false;
        hero.m_Movement = Vec3d{0.0f, 0.0f, 0.0f};
        room.m_Dop->SetViewPreset(2);
        room.Frames(400);
        ExpectNear(room.CameraPosition(), Vec3d{256.0f, feet + 2.0f * c_H, 256.0f + 2.5f * c_H});
        EXPECT_NEAR(room.CameraRotation().x, -18.0f * c_Pi / 180.0f, 0.001f);

    }), 0);
}

TEST_F(MkDopEngine, WallBehindTheStandingHeroLeadsToAFreeView)
{
    ASSERT_EQ(kovotest::RunInChild(m_Folder, [] {
        CFakeHero hero;
        hero.m_Position = Vec3d{256.0f, 40.0f, 490.0f};
        CameraInRoom room(hero);
        ASSERT_TRUE(room.m_Level.m_Ready);
        room.Frames(1);
        EXPECT_TRUE(room.m_Dop->IsHoldingView());
        const Vec3d camera = room.CameraPosition();
        EXPECT_LT(camera.z, 512.0f) << "inside the room";
        // The search's first clear point lies 80 degrees (eight steps of 10)
        // to the left of straight behind the hero.
        const float direction = std::atan2(-(camera.z - hero.m_Position.z), camera.x - hero.m_Position.x);
        EXPECT_NEAR(direction, -10.0f * c_Pi / 180.0f, 0.01f);
        // The held view stays while it sees the hero, and turns to look at it.
        room.Frames(100);
        EXPECT_TRUE(room.m_Dop->IsHoldingView());
        ExpectNear(room.CameraPosition(), camera);
        EXPECT_NEAR(NormalizeAngle(room.CameraRotation().y + c_Pi * 0.5f -
                                   HeadingFromTo(camera, hero.m_Position)), 0.0f, 0.01f);

        // In the open the view is straight behind and nothing is held; the
        // body moved in this frame, so the placement is the moving one.
        hero.m_Position = Vec3d{256.0f, 40.0f, 200.0f};
        room.m_Dop->SetMode(6);
        room.m_Dop->SetMode(5);
        room.Frames(1);
        EXPECT_FALSE(room.m_Dop->IsHoldingView());
        ExpectNear(room.CameraPosition(), Vec3d{256.0f, 1.25f * c_H, 200.0f + 2.5f * c_H});
    }), 0);
}

TEST_F(MkDopEngine, TimedAndTrackingModesEndByThemselves)
{
    ASSERT_EQ(kovotest::RunInChild(m_Folder, [] {
        CFakeHero hero;
        CameraInRoom room(hero);
        ASSERT_TRUE(room.m_Level.m_Ready);
        CMkDop& dop = *room.m_Dop;
        room.Frames(1);

        // A fixed view for 100 ms looks from its place at its point.
        EXPECT_EQ(dop.SetFixedView(7, Vec3d{10, 50, 10}, Vec3d{10, 50, 100}, 100.0f, 0), 0);
        room.Frames(1);
        ExpectNear(room.CameraPosition(), Vec3d{10, 50, 10});
        EXPECT_NEAR(room.CameraRotation().y, NormalizeAngle(-c_Pi * 0.5f - c_Pi * 0.5f), 0.001f);
        room.Frames(5);
        EXPECT_EQ(dop.GetMode(), 5);

        // The watched target goes inactive, then dies: back the same frame,
        // and a dead target is never read.
        auto* target = new CRecordingGO("Target");
        room.m_Level.m_SubLevel->AddGameObject(target);
        target->SetActive(true);
        dop.TrackObject(9, target, 0);
        room.Frames(1);
        EXPECT_EQ(dop.GetMode(), 9);
        target->SetActive(false);
        room.Frames(1);
        EXPECT_EQ(dop.GetMode(), 5);
        target->SetActive(true);
        dop.TrackObject(9, target, 0);
        room.m_Level.m_SubLevel->RemoveGameObject(target);
        delete target;
        EXPECT_EQ(dop.GetTrackedObject(), nullptr);
        room.Frames(1);
        EXPECT_EQ(dop.GetMode(), 5);

        // A path: the first point at once, then 150 units per second.
        Vec3d points[10] = {Vec3d{100, 60, 100}, Vec3d{100, 60, 300}, Vec3d{300, 60, 300}};
        EXPECT_EQ(dop.SetModeWithObject(10, nullptr, 5000.0f, 0), 0);
        dop.SetPath(3, points);
        room.Frames(1);
        ExpectNear(room.CameraPosition(), points[0]);
        room.Frames(2);
        ExpectNear(room.CameraPosition(), Vec3d{100, 60, 106});
        EXPECT_EQ(dop.GetPathIndex(), 1);
        // The last point at the distance's speed, where the camera stays.
        room.Frames(200);
        EXPECT_EQ(dop.GetPathIndex(), 2);
        ExpectNear(room.CameraPosition(), points[2]);

        // Counts the path cannot hold store nothing: the mode ends at once.
        for (const int32_t count : {0, -3, 11})
        {
            dop.SetMode(5);
            EXPECT_EQ(dop.SetModeWithObject(10, nullptr, 5000.0f, 0), 0);
            dop.SetPath(count, points);
            room.Frames(1);
            EXPECT_EQ(dop.GetMode(), 5) << count;
        }
    }), 0);
}

TEST_F(MkDopEngine, WallsNeverPressTheCameraAgainstTheHeroNorHideHim)
{
    // A hero by the room's west wall (x = 0) facing east, so that the place
    // behind him lies in the wall: side-stepping along it, standing with
    // his back to it, walking backwards into it. Side-stepping, the room is
    // high enough for the camera to rise behind him; walking backwards it
    // stands further off, too far for the ceiling, and looks at him from
    // beside, as it does from the free view a standing hero's search finds.
    // When he stops after side-stepping, the camera keeps its raised place
    // and goes on looking down at him: with the standing view's pitch he
    // would sink out of the picture's bottom edge.
    struct Case
    {
        const char* Name;
        Vec3d Start;
        Vec3d Step; // per frame, while a key is held
        bool KeyHeld;
        Vec3d Movement;
        bool Rises;
        int StandsFrom; // the frame from which no key is held (0: never)
    };
    const Case cases[] = {{"side-step along the wall", {40, 40, 120}, {0, 0, 4}, true, {1, 0, 0}, true, 0},
                          {"standing with the back to it", {30, 40, 400}, {0, 0, 0}, false, {0, 0, 0}, false, 0},
                          {"walking backwards into it", {220, 40, 256}, {-4, 0, 0}, true, {0, 0, 1}, false, 0},
                          {"side-step along the wall, then standing", {40, 40, 120}, {0, 0, 4}, true, {1, 0, 0},
                           true, 30}};
    for (const Case& c : cases)
        EXPECT_EQ(kovotest::RunInChild(m_Folder, [&c] {
            CFakeHero hero;
            hero.m_Position = c.Start;
            hero.m_Heading = 0.0f;
            CameraInRoom room(hero);
            ASSERT_TRUE(room.m_Level.m_Ready);
            for (int frame = 1; frame <= 60; ++frame)
            {
                const bool keyHeld = c.KeyHeld && (c.StandsFrom == 0 || frame < c.StandsFrom);
                hero.m_KeyHeld = keyHeld;
                hero.m_Movement = keyHeld ? c.Movement : Vec3d{0.0f, 0.0f, 0.0f};
                room.Frames(1);
                // From the first frame on: the level camera starts at the
                // origin, in the wall's corner.
                ASSERT_GE(room.HeroDistance(), c_Nearest - 0.01f) << c.Name << ", frame " << frame;
                ASSERT_FALSE(room.WallHidesHero()) << c.Name << ", frame " << frame;
                const float elevation = CMkDop::ElevationAngle(room.CameraPosition(), hero.m_Position);
                ASSERT_LT(std::fabs(NormalizeAngle(room.CameraRotation().x - elevation)), c_InPicture)
                    << c.Name << ", frame " << frame;
                // Risen behind him it keeps his heading, and so the
                // player's directions.
                if (c.Rises)
                {
                    ASSERT_NEAR(NormalizeAngle(room.CameraRotation().y + c_Pi * 0.5f), hero.m_Heading, 0.001f)
                        << c.Name << ", frame " << frame;
                }
                if (keyHeld)
                    hero.m_Position = Vec3d{std::max(hero.m_Position.x + c.Step.x, 30.0f), hero.m_Position.y,
                                            hero.m_Position.z + c.Step.z};
            }
        }), 0) << c.Name;
}

TEST_F(MkDopEngine, WithoutAFreeViewTheCameraKeepsTheLastPlaceThatShowedTheHero)
{
    ASSERT_EQ(kovotest::RunInChild(m_Folder, [] {
        // A low dead end 40 wide off the room; the hero near its end faces
        // it, the camera behind him in the corridor. Then he turns round:
        // behind him the end wall, beside him the corridor's walls, above
        // him its roof: no free view.
        CFakeHero hero;
        hero.m_Position = Vec3d{680.0f, 40.0f, 256.0f};
        hero.m_Heading = 0.0f;
        CameraInRoom room(hero, "room 0 0 0 512 192 512\n"
                                "corridor 512 0 236 712 110 276\n"
                                "start 256 0 256 0\n");
        ASSERT_TRUE(room.m_Level.m_Ready);
        room.Frames(1);
        ExpectNear(room.CameraPosition(), Vec3d{680.0f - 1.7f * c_H, 1.5f * c_H, 256.0f});

        hero.m_Heading = c_Pi;
        room.Frames(100);
        const Vec3d kept = room.CameraPosition();
        room.Frames(50);
        ExpectNear(room.CameraPosition(), kept);
        EXPECT_LT(kept.x, 680.0f - c_Nearest) << "still behind the way he came";
        EXPECT_GE(room.HeroDistance(), c_Nearest);
        EXPECT_FALSE(room.WallHidesHero());
        // And it looks at him.
        EXPECT_NEAR(NormalizeAngle(room.CameraRotation().y + c_Pi * 0.5f - HeadingFromTo(kept, hero.m_Position)),
                    0.0f, 0.01f);
    }), 0);
}
