// The projectiles in a generated level on SoftDrv: the factory's table over
// the type numbers, the flight rules, the sweep against actors of each side
// and against world models, the burst with its explosion, the homing magic
// ball, the mushroom's trail, and untrusted settings.
#include "ProjectileTestSupport.h"

#include "AssertTestSupport.h"

#include "MkMushroomProperties.h"
#include "MkProjectileSettings.h"
#include "MkWeaponMagicBall.h"
#include "MkWeaponMushroom.h"

#include "KovoEffectTexturedTrail.h"
#include "KovoModel.h"
#include "KovoSpriteParticle.h"

#include "NaloFormat.h"

#include "World/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace projectiletest;

namespace
{
class MkProjectiles : public effectstest::CChildTest
{
};

constexpr int32_t c_Step = 20;
constexpr char c_OnHit[] = "OnHitCommand";

float Length(const Vec3d& a_V)
{
    return std::sqrt(a_V.x * a_V.x + a_V.y * a_V.y + a_V.z * a_V.z);
}

Vec3d Minus(const Vec3d& a_A, const Vec3d& a_B)
{
    return {a_A.x - a_B.x, a_A.y - a_B.y, a_A.z - a_B.z};
}

#define EXPECT_VEC_NEAR(a, b, tolerance)                                                                              \
    do                                                                                                                \
    {                                                                                                                 \
        const Vec3d va = (a), vb = (b);                                                                               \
        EXPECT_NEAR(va.x, vb.x, tolerance);                                                                           \
        EXPECT_NEAR(va.y, vb.y, tolerance);                                                                           \
        EXPECT_NEAR(va.z, vb.z, tolerance);                                                                           \
    } while (0)

// Steps until the projectile burst (it is deleted at the next step).
bool StepUntilBurst(Level& a_Level, CMkWeaponProjectile* a_Projectile, int a_MaxSteps)
{
    for (int i = 0; i < a_MaxSteps; ++i)
    {
        a_Level.Step(c_Step);
        if (a_Projectile->HasExploded())
            return true;
    }
    return false;
}

// Box actors to hit, standing on the floor of the west room at z 200.
const char* const c_Targets = "entity KovoAnyActor NaloName=Walker ActorName=target Origin=\"100 0 200\"\n"
                              "entity KovoAnyActor NaloName=Hero ActorName=target Origin=\"180 0 200\"\n"
                              "entity KovoAnyActor NaloName=Post ActorName=post Origin=\"60 0 60\"\n";
} // namespace

TEST_F(MkProjectiles, EachTypeReadsItsSectionOnceAndIsNamedAfterItsObjectName)
{
    RunInChild([] {
        Level level("");
        ASSERT_TRUE(level.m_Ready);
        struct Row
        {
            int m_Type;
            const char* m_Section;
            const char* m_ObjectName;
            bool m_ByPlayer;
            float m_Scale; // the kind's Size, or the launch's 0.8
        };
        const Row rows[] = {{1, "MkBone", "MkBone", false, 1.1f},
                            {2, "MkEnemyShot", "MkEnemyShot", false, 0.8f},
                            {3, "MkGoo", "MkGoo", false, 1.3f},
                            {4, "MkJesterBall", "MkJesterBall", false, 1.4f},
                            {5, "MkMagma", "MkMagma", false, 1.5f},
                            {6, "MkMushRoom", "MkMushRoom", false, 1.6f},
                            {7, "MkPoison", "MkPoison", false, 1.7f},
                            {8, "MkPowerShot", "MkPowershot", true, 0.8f},
                            {9, "MkShot", "MkProjectile", true, 0.8f},
                            {10, "MkSkull", "MkSkull", false, 2.0f},
                            {11, "MkSuperShot", "MkSupershot", true, 0.8f}};
        std::string text;
        for (const Row& row : rows)
            text += NaloFormat("[%s]\nDamage=%d\nSize=%.1f\nRechargeTime=2.9\n", row.m_Section, 10 * row.m_Type,
                               static_cast<double>(row.m_Scale));
        WriteSettings("Normal", text);
        // A settings file of another difficulty that nothing may read.
        WriteSettings("Hard", "[MkShot]\nDamage=999\n");
        for (int pass = 0; pass < 2; ++pass)
            for (const Row& row : rows)
            {
                SCOPED_TRACE(row.m_Section);
                CMkWeaponProjectile* p = level.Launch(row.m_Type, {40.0f, 64.0f, 200.0f}, {0.0f, 0.0f, -1.0f},
                                                      row.m_ByPlayer);
                ASSERT_NE(p, nullptr);
                EXPECT_EQ(p->GetName().rfind(std::string(row.m_ObjectName) + "#", 0), 0u) << p->GetName();
                EXPECT_EQ(GetProjectileTypeName(row.m_Type), row.m_Section);
                EXPECT_FLOAT_EQ(p->m_Damage, 10.0f * static_cast<float>(row.m_Type));
                EXPECT_FLOAT_EQ(p->m_Scale, row.m_Scale);
                EXPECT_EQ(p->GetFiredByPlayer(), row.m_ByPlayer);
                EXPECT_TRUE(p->GetActive());
                EXPECT_FALSE(p->GetFrames().empty());
                // The speeding shots keep RechargeTime in whole seconds.
                EXPECT_EQ(p->m_RechargeTime, row.m_ByPlayer ? 2 : 0);
                if (pass == 0 && &row == &rows[std::size(rows) - 1])
                {
                    // Every kind has read its section: a second launch
                    // reads no file (a read would write the missing keys back).
                    std::filesystem::remove("Settings/ProjectileNormal.ini");
                    level.m_DifficultyGame->SetDifficultyLevel(1);
                }
            }
        EXPECT_FALSE(std::filesystem::exists("Settings/ProjectileNormal.ini"));
        // A later change of difficulty does not reload a kind.
        level.m_DifficultyGame->SetDifficultyLevel(2);
        EXPECT_FLOAT_EQ(level.Launch(9, {40.0f, 64.0f, 200.0f}, {0.0f, 0.0f, -1.0f}, true)->m_Damage, 90.0f);

        const int before = static_cast<int>(objectstest::AllOf<CMkWeaponProjectile>(level.m_SubLevel).size());
        for (int type : {0, 12})
        {
            CMkWeaponProjectile* p = reinterpret_cast<CMkWeaponProjectile*>(1);
            EXPECT_ASSERTION(CMkWeaponProjectile::CreateInstance(level.m_SubLevel, type, {40.0f, 64.0f, 200.0f},
                                                                 {1.0f, 0.0f, 0.0f}, true, p),
                             "index >= 0 && index < PROJECTILETYPE_COUNT");
            EXPECT_EQ(p, nullptr);
            EXPECT_ASSERTION(CMkWeaponProjectile::DoCreateInstance(type), "result != NULL");
        }
        level.Step(c_Step);
        EXPECT_EQ(static_cast<int>(objectstest::AllOf<CMkWeaponProjectile>(level.m_SubLevel).size()), before);
    });
}

TEST_F(MkProjectiles, TheFlightSpeedsUpToItsLimitAndFallsWithGravity)
{
    RunInChild([] {
        Level level("");
        ASSERT_TRUE(level.m_Ready);
        WriteSettings("Normal", "[MkShot]\n"
                                "[MkPowerShot]\nGravity=0\n"
                                "[MkSuperShot]\nGravity=0\nSpeedIncreasePerSecond=100000\n"
                                "[MkEnemyShot]\nInitialSpeed=250\nGravity=5\n");
        // The hero's plain shot along a unit direction: it leaves at 25, the
        // first frame adds 100 x 0.02 and gravity 5 x 32 x 0.02 pulls it down.
        CMkWeaponProjectile* shot = level.Launch(9, {20.0f, 110.0f, 200.0f}, {1.0f, 0.0f, 0.0f}, true);
        level.Step(c_Step);
        EXPECT_VEC_NEAR(shot->GetPosition(), (Vec3d{20.54f, 109.936f, 200.0f}), 1e-4f);
        EXPECT_VEC_NEAR(shot->m_Velocity, (Vec3d{27.0f, -3.2f, 0.0f}), 1e-4f);

        // Without gravity: 125 after one second, the path 25t + 50t^2 in
        // frame steps (x = 20 + 0.5n + 0.02n(n + 1) after n frames).
        CMkWeaponProjectile* power = level.Launch(8, {20.0f, 64.0f, 180.0f}, {1.0f, 0.0f, 0.0f}, true);
        for (int n = 1; n <= 50; ++n)
        {
            level.Step(c_Step);
            if (n == 25)
                EXPECT_VEC_NEAR(power->GetPosition(), (Vec3d{45.5f, 64.0f, 180.0f}), 1e-3f);
        }
        EXPECT_VEC_NEAR(power->GetPosition(), (Vec3d{96.0f, 64.0f, 180.0f}), 1e-3f);
        EXPECT_NEAR(Length(power->m_Velocity), 125.0f, 1e-3f);

        // A steep speed-up stops at MaximumSpeed, 1000, in the first frame.
        CMkWeaponProjectile* super = level.Launch(11, {20.0f, 64.0f, 160.0f}, {1.0f, 0.0f, 0.0f}, true);
        level.Step(c_Step);
        EXPECT_VEC_NEAR(super->GetPosition(), (Vec3d{40.0f, 64.0f, 160.0f}), 1e-3f);
        EXPECT_NEAR(Length(super->m_Velocity), 1000.0f, 1e-2f);

        // An enemy shot of a fifth of a unit direction: 50 units a second
        // and 160 units/s^2 down; after one second 50 on and 81.6 down.
        CMkWeaponProjectile* enemy = level.Launch(2, {20.0f, 110.0f, 140.0f}, {0.2f, 0.0f, 0.0f}, false);
        for (int n = 1; n <= 50; ++n)
            level.Step(c_Step);
        EXPECT_VEC_NEAR(enemy->GetPosition(), (Vec3d{70.0f, 28.4f, 140.0f}), 1e-2f);
        EXPECT_NEAR(enemy->m_Velocity.y, -160.0f, 1e-2f);

        // A projectile at rest is not sped up: only gravity moves it.
        CMkWeaponProjectile* still = level.Launch(9, {30.0f, 100.0f, 100.0f}, {0.0f, 0.0f, 0.0f}, true);
        level.Step(c_Step);
        EXPECT_VEC_NEAR(still->m_Velocity, (Vec3d{0.0f, -3.2f, 0.0f}), 1e-5f);
        EXPECT_VEC_NEAR(still->GetPosition(), (Vec3d{30.0f, 99.936f, 100.0f}), 1e-4f);
    });
}

TEST_F(MkProjectiles, AShotAtAWallBurstsWithItsExplosionFiveUnitsBack)
{
    RunInChild([] {
        Level level("");
        ASSERT_TRUE(level.m_Ready);
        WriteSettings("Normal", "[MkPowerShot]\nGravity=0\nDamage=40\nExplosionRadius=60\n");
        // The west room's east wall is at x 256 (the corridor leaves at z < 128).
        CMkWeaponProjectile* power = level.Launch(8, {200.0f, 64.0f, 200.0f}, {1.0f, 0.0f, 0.0f}, true);
        ASSERT_TRUE(StepUntilBurst(level, power, 500));
        // The impact point lies half the radius (0.16) back from where the
        // swept box (0.032 wide) stopped, which the engine's box traces stop
        // 0.1 short of the wall.
        EXPECT_NEAR(power->GetHitPosition().x, 256.0f - 0.032f - 0.1f - 0.16f, 0.01f);
        ASSERT_EQ(Explosions().size(), 1u);
        const ExplosionRecord& made = Explosions()[0];
        EXPECT_EQ(made.m_Sound, "mkshoot5.wav");
        EXPECT_EQ(made.m_Kind, 3);
        EXPECT_FLOAT_EQ(made.m_Size, 35.0f);
        EXPECT_VEC_NEAR(made.m_Position, Minus(power->GetHitPosition(), Vec3d{5.0f, 0.0f, 0.0f}), 1e-3f);
        EXPECT_FLOAT_EQ(made.m_DamagePercentage, 40.0f);
        EXPECT_FLOAT_EQ(made.m_SizePercentage, 60.0f);
        // The stored flight is the frame's before the hit.
        EXPECT_LT(power->GetPosition().x, 256.0f);
        level.Step(c_Step);
        EXPECT_TRUE(objectstest::AllOf<CMkWeaponProjectile>(level.m_SubLevel).empty());

        // Without an explosion maker the shot bursts without one.
        MkProjectileExplosionSeam::Install(nullptr);
        CMkWeaponProjectile* shot = level.Launch(9, {200.0f, 64.0f, 200.0f}, {10.0f, 0.0f, 0.0f}, true);
        ASSERT_TRUE(StepUntilBurst(level, shot, 500));
        EXPECT_EQ(Explosions().size(), 1u);
    });
}

TEST_F(MkProjectiles, ShotsHitOnlyActorsOfTheirSideAndDamageOnlyDestroyableOnes)
{
    RunInChild([] {
        Level level(c_Targets);
        ASSERT_TRUE(level.m_Ready);
        WriteSettings("Normal", "[MkEnemyShot]\nGravity=0\n[MkShot]\nGravity=0\n");
        CKovoActor* walker = level.Actor("Walker");
        CKovoActor* hero = level.Actor("Hero");
        ASSERT_NE(walker, nullptr);
        ASSERT_NE(hero, nullptr);
        // The walker carries flag 4 as the way-point walkers do, the hero flag 8.
        walker->m_UserFlag8 = false;
        walker->UpdateActorUserFlags();
        hero->m_UserFlag4 = false;
        hero->UpdateActorUserFlags();

        // The enemy's spark passes the walker and hits the hero for 5.
        CMkWeaponProjectile* spark = level.Launch(2, {40.0f, 28.0f, 200.0f}, {1.0f, 0.0f, 0.0f}, false);
        ASSERT_TRUE(StepUntilBurst(level, spark, 200));
        EXPECT_FLOAT_EQ(walker->GetDamageTaken(), 0.0f);
        EXPECT_FLOAT_EQ(hero->GetDamageTaken(), 5.0f);
        EXPECT_GT(spark->GetHitPosition().x, 150.0f);
        // The sub-level counts every projectile that finds a destroyable
        // actor, an enemy's on the hero too.
        EXPECT_TRUE(spark->HasHitActor());
        EXPECT_EQ(level.m_SubLevel->GetShotsHit(), 1);
        EXPECT_TRUE(Explosions().empty());

        // The hero's shot stops at the walker (the crate of its side) for 50,
        // one more hit, and its explosion stands 5 units back along the flight.
        CMkWeaponProjectile* shot = level.Launch(9, {40.0f, 28.0f, 200.0f}, {10.0f, 0.0f, 0.0f}, true);
        ASSERT_TRUE(StepUntilBurst(level, shot, 200));
        EXPECT_FLOAT_EQ(walker->GetDamageTaken(), 50.0f);
        EXPECT_FLOAT_EQ(hero->GetDamageTaken(), 5.0f);
        EXPECT_LT(shot->GetHitPosition().x, 100.0f);
        EXPECT_TRUE(shot->HasHitActor());
        EXPECT_EQ(level.m_SubLevel->GetShotsHit(), 2);
        ASSERT_EQ(Explosions().size(), 1u);
        EXPECT_EQ(Explosions()[0].m_Sound, "mkshoot4.wav");
        EXPECT_EQ(Explosions()[0].m_Kind, 4);
        EXPECT_FLOAT_EQ(Explosions()[0].m_Size, 50.0f);
        Vec3d back = shot->m_Velocity;
        Vec3d_Normalize(&back);
        EXPECT_VEC_NEAR(Explosions()[0].m_Position,
                        Minus(shot->GetHitPosition(), Vec3d{5.0f * back.x, 5.0f * back.y, 5.0f * back.z}), 1e-3f);

        // A post that is not destroyable stops the shot but takes nothing.
        CKovoActor* post = level.Actor("Post");
        ASSERT_NE(post, nullptr);
        CMkWeaponProjectile* atPost = level.Launch(9, {20.0f, 28.0f, 60.0f}, {10.0f, 0.0f, 0.0f}, true);
        ASSERT_TRUE(StepUntilBurst(level, atPost, 200));
        EXPECT_LT(atPost->GetHitPosition().x, 60.0f);
        EXPECT_FLOAT_EQ(post->GetDamageTaken(), 0.0f);
        EXPECT_FALSE(atPost->HasHitActor());
        EXPECT_EQ(level.m_SubLevel->GetShotsHit(), 2);

        // A shot passes the body that fired it: the hero's hand stands in or
        // beside its body's box, which does not turn with it. Held weakly.
        CMkWeaponProjectile* fromWalker = level.Launch(9, {70.0f, 28.0f, 200.0f}, {10.0f, 0.0f, 0.0f}, true);
        ASSERT_NE(fromWalker, nullptr);
        fromWalker->SetShooter(walker);
        EXPECT_EQ(fromWalker->GetShooter(), walker);
        ASSERT_TRUE(StepUntilBurst(level, fromWalker, 200));
        EXPECT_FLOAT_EQ(walker->GetDamageTaken(), 50.0f);
        EXPECT_GT(fromWalker->GetHitPosition().x, 120.0f);
        EXPECT_EQ(level.m_SubLevel->GetShotsHit(), 2);
        // No shot leaves a count of shots fired.
        EXPECT_EQ(level.m_SubLevel->GetShotsFired(), 0);
    });
}

TEST_F(MkProjectiles, AWorldModelThatIsHitFiresItsOnHitCommand)
{
    RunInChild([] {
        Level level("");
        ASSERT_TRUE(level.m_Ready);
        auto* wall = new CKovoModel("Wall");
        wall->SetNaloName("Wall");
        const Vec3d centre = {205.0f, 50.0f, 200.0f};
        ASSERT_TRUE(wall->InitModel(geWorld_GetModel(level.m_SubLevel->GetEngineWorld(), 1), &centre));
        level.m_SubLevel->AddGameObject(wall);
        std::vector<uint8_t> script;
        using namespace UnitBuilder;
        objectstest::Events().clear();
        level.m_Game.m_ScriptEnv.SetNil(NSHandle{0});
        level.m_Game.m_ScriptEnv.AddFunction("CountHit", objectstest::CountEvent<c_OnHit>);
        CUnitBuilder builder;
        CNSClass* object = builder.AddClass("CKovoScriptGameObject");
        CNSNativeFunction* count = builder.AddNativeFunction("CountHit", NST_VOID, {});
        CNSEventHandler* onHit =
            builder.AddEventHandler(object, "OnHitCommand", NST_VOID, {{"amount", NST_DOUBLE}, {"value", NST_INT}});
        builder.SetBody(onHit, Body(Eval(Call(count))));
        ASSERT_TRUE(builder.Finish());
        script = builder.ObjectFile();
        auto unit = std::make_unique<CNSUnit>();
        unit->OpenObjectData(script.data(), script.size(), level.m_Game.m_ScriptEnv);
        level.m_SubLevel->SetNSUnit(std::move(unit));

        WriteSettings("Normal", "[MkEnemyShot]\nGravity=0\n");
        CMkWeaponProjectile* spark = level.Launch(2, {150.0f, 50.0f, 200.0f}, {1.0f, 0.0f, 0.0f}, false);
        ASSERT_TRUE(StepUntilBurst(level, spark, 200));
        EXPECT_NEAR(spark->GetHitPosition().x, 200.0f - 0.032f - 0.1f - 0.16f, 0.01f);
        EXPECT_EQ(objectstest::Events()[c_OnHit], 1);
    });
}

TEST_F(MkProjectiles, AMagicBallFliesItsFirstFrameAtTheLimitThenHomesAtItsSpeed)
{
    RunInChild([] {
        // 300 units from the ball's start, floating 40 above the floor.
        Level level("entity KovoAnyActor NaloName=Target ActorName=target Origin=\"232.132 40 232.132\"\n");
        ASSERT_TRUE(level.m_Ready);
        WriteSettings("Normal", "[MkMagicBall]\nGravity=0\nInitialSpeed=250\n");
        CKovoActor* target = level.Actor("Target");
        ASSERT_NE(target, nullptr);
        const Vec3d start = {20.0f, 40.0f, 20.0f};
        CMkWeaponMagicBall* ball = nullptr;
        CMkWeaponMagicBall::CreateInstance(level.m_SubLevel, start, target->GetReference(), ball);
        ASSERT_NE(ball, nullptr);
        EXPECT_EQ(ball->GetName().rfind("MkMagicBall#", 0), 0u);
        EXPECT_FALSE(ball->GetFiredByPlayer());

        // 250 x 300 is cut to 1000: 20 units in the first 20 ms frame.
        level.Step(c_Step);
        EXPECT_NEAR(Length(Minus(ball->GetPosition(), start)), 20.0f, 1e-2f);
        // Then 250 toward the box centre, re-aimed after every move while
        // the target slides sideways.
        for (int n = 0; n < 10; ++n)
        {
            const Vec3d before = ball->GetPosition();
            Vec3d aim = Minus(target->GetBoundingBoxCenter(), before);
            Vec3d_Normalize(&aim);
            EXPECT_VEC_NEAR(ball->m_Velocity, (Vec3d{aim.x * 250.0f, aim.y * 250.0f, aim.z * 250.0f}), 1e-2f);
            target->SetPosition(Vec3d{target->GetPosition().x - 6.0f, 40.0f, target->GetPosition().z});
            level.Step(c_Step);
            EXPECT_NEAR(Length(Minus(ball->GetPosition(), before)), 5.0f, 1e-2f);
            EXPECT_TRUE(ball->IsHoming());
        }

        // Its target gone, the ball stops homing and flies on.
        target->Destroy();
        level.Step(c_Step);
        level.Step(c_Step);
        const Vec3d last = ball->m_Velocity;
        level.Step(c_Step);
        EXPECT_FALSE(ball->IsHoming());
        EXPECT_VEC_NEAR(ball->m_Velocity, last, 1e-4f);
        // A throw at a target that is gone makes no ball.
        CMkWeaponMagicBall* none = reinterpret_cast<CMkWeaponMagicBall*>(1);
        CMkWeaponMagicBall::CreateInstance(level.m_SubLevel, start, ball->GetTarget(), none);
        EXPECT_EQ(none, nullptr);
        // A target that is no actor has no box to home on: the ball flies
        // straight at where it was.
        CMkWeaponProjectile* marker = level.Launch(2, {200.0f, 100.0f, 40.0f}, {0.0f, 0.0f, 0.0f}, false);
        marker->m_Gravity = 0.0f;
        CMkWeaponMagicBall* straight = nullptr;
        CMkWeaponMagicBall::CreateInstance(level.m_SubLevel, {40.0f, 100.0f, 40.0f}, marker->GetReference(), straight);
        ASSERT_NE(straight, nullptr);
        for (int n = 0; n < 3; ++n)
            level.Step(c_Step);
        EXPECT_FALSE(straight->IsHoming());
        EXPECT_NEAR(Length(straight->m_Velocity), 1000.0f, 1e-2f);
    });
}

TEST_F(MkProjectiles, AMushroomDragsItsRedTrailWhichGoesOneUpdateAfterIt)
{
    RunInChild([] {
        Level level("");
        ASSERT_TRUE(level.m_Ready);
        WriteSettings("Normal", "[MkMushRoom]\nGravity=0\nInitialSpeed=100\nMinimumLifeTimeInSeconds=0.5\n"
                                "MaximumLifeTimeInSeconds=0.5\nTrailRed=255\nTrailGreen=0\nTrailBlue=0\n"
                                "TrailAlpha=255\nTrailFadeTime=1.0\n");
        auto* mushroom = dynamic_cast<CMkWeaponMushroom*>(
            level.Launch(6, {40.0f, 64.0f, 200.0f}, {1.0f, 0.0f, 0.0f}, false));
        ASSERT_NE(mushroom, nullptr);
        EXPECT_EQ(mushroom->GetTrailParticle(), nullptr);
        level.Step(c_Step);
        CKovoSpriteParticle* particle = mushroom->GetTrailParticle();
        ASSERT_NE(particle, nullptr);
        EXPECT_EQ(particle->GetName().rfind("SpriteProjectileParticle#", 0), 0u);
        EXPECT_FLOAT_EQ(particle->GetSizeAtStart(), 70.0f);
        EXPECT_FLOAT_EQ(particle->GetAlphaAtStart(), 80.0f);
        CKovoEffectTexturedTrail* trail = particle->GetTexturedTrail();
        ASSERT_NE(trail, nullptr);
        EXPECT_FLOAT_EQ(trail->m_Color[0], 255.0f);
        EXPECT_FLOAT_EQ(trail->m_Color[1], 0.0f);
        EXPECT_FLOAT_EQ(trail->m_Color[2], 0.0f);
        EXPECT_EQ(trail->m_FadeOutTime, 1000);
        EXPECT_FLOAT_EQ(trail->m_MinSegmentLength, 9.6f);
        EXPECT_FLOAT_EQ(trail->GetWidth(), 3.2f);
        ASSERT_TRUE(trail->GetBitmap().IsNotNull());
        EXPECT_EQ(trail->GetBitmap()->GetName(), "STrail.bmp");

        // Seen from the side, the red ribbon shows behind the mushroom.
        level.Look(70.0f, 64.0f, 300.0f, 0.0f);
        auto red = [](const std::vector<uint32_t>& a_Picture) {
            int count = 0;
            for (uint32_t pixel : a_Picture)
            {
                const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
                count += (r > 120 && r > 2 * g && r > 2 * b) ? 1 : 0;
            }
            return count;
        };
        const int redBefore = red(level.RenderFrame());
        for (int n = 0; n < 10; ++n)
            level.Step(c_Step);
        EXPECT_VEC_NEAR(particle->GetPosition(), mushroom->GetPosition(), 1e-4f);
        level.m_SubLevel->OnRender();
        const int redFlying = red(level.RenderFrame());
        EXPECT_GT(redFlying, redBefore + 20);

        // Its life ends at 0.5 s and it bursts; the trail stays where it was
        // until the next update deletes the mushroom, whose particle (and
        // with it the trail) goes in the same update.
        CNaloRCPointer<CKovoObjectReference> particleRef = particle->GetReference();
        CNaloRCPointer<CKovoObjectReference> mushroomRef = mushroom->GetReference();
        ASSERT_TRUE(StepUntilBurst(level, mushroom, 100));
        EXPECT_NE(particleRef->GetObject(), nullptr);
        EXPECT_FALSE(particle->IsDestroyed());
        level.Step(c_Step);
        EXPECT_EQ(mushroomRef->GetObject(), nullptr);
        EXPECT_EQ(particleRef->GetObject(), nullptr);
        level.m_SubLevel->OnRender();
        EXPECT_LE(red(level.RenderFrame()), redBefore);
    });
}

TEST_F(MkProjectiles, UntrustedSettingsAreReportedAndReplacedByTheirDefaults)
{
    RunInChild([] {
        Level level("");
        ASSERT_TRUE(level.m_Ready);
        WriteSettings("Normal", "[MkBone]\nMinimumLifeTimeInSeconds=-2\nMaximumLifeTimeInSeconds=nan\n"
                                "InitialSpeed=inf\nGravity=1e99\n"
                                "[MkSkull]\nMinimumLifeTimeInSeconds=-0.001\nMaximumLifeTimeInSeconds=-0.001\n"
                                "[MkShot]\nMaximumSpeed=-inf\nRechargeTime=1e12\n");
        CMkWeaponProjectile* bone = level.Launch(1, {40.0f, 64.0f, 200.0f}, {1.0f, 0.0f, 0.0f}, false);
        EXPECT_EQ(bone->m_LifeTime.GetLifeTime(), 5000);
        EXPECT_VEC_NEAR(bone->m_Velocity, (Vec3d{250.0f, 0.0f, 0.0f}), 1e-4f);
        EXPECT_FLOAT_EQ(bone->m_Gravity, 5.0f);
        // -1 ms would be a life without end.
        CMkWeaponProjectile* skull = level.Launch(10, {40.0f, 64.0f, 180.0f}, {1.0f, 0.0f, 0.0f}, false);
        EXPECT_EQ(skull->m_LifeTime.GetLifeTime(), 5000);
        CMkWeaponProjectile* shot = level.Launch(9, {40.0f, 64.0f, 160.0f}, {1.0f, 0.0f, 0.0f}, true);
        EXPECT_FLOAT_EQ(shot->m_MaxSpeed, 1000.0f);
        EXPECT_EQ(shot->m_RechargeTime, 1);
        int reports = 0;
        for (const std::string& error : level.m_Application.m_Errors)
            reports += error.find("Invalid value") != std::string::npos ? 1 : 0;
        EXPECT_EQ(reports, 8);
        EXPECT_TRUE(level.HasError("for setting InitialSpeed, in section MkBone, in file .\\Settings\\ProjectileNormal.ini"));

        // A difficulty outside 0..2 is reported and read as Normal.
        EXPECT_EQ(GetProjectileSettingsFileNameFor(7), ".\\Settings\\ProjectileNormal.ini");
        EXPECT_TRUE(level.HasError("unknown difficulty level 7"));
        EXPECT_EQ(GetProjectileSettingsFileNameFor(0), ".\\Settings\\ProjectileEasy.ini");
        EXPECT_EQ(GetProjectileSettingsFileNameFor(2), ".\\Settings\\ProjectileHard.ini");

        // A frame picture that cannot be had: its frame has no alpha map, or
        // stays empty without its bitmap; the shot still flies.
        std::filesystem::remove("Bitmaps/sshlo1_a.bmp");
        std::filesystem::remove("Bitmaps/sshlo2.bmp");
        CMkWeaponProjectile* super = level.Launch(11, {40.0f, 64.0f, 140.0f}, {1.0f, 0.0f, 0.0f}, true);
        ASSERT_EQ(super->GetFrames().size(), 6u);
        EXPECT_TRUE(super->GetFrames()[0]->GetAlphaBitmap().IsNotNull());
        ASSERT_TRUE(super->GetFrames()[1].IsNotNull());
        EXPECT_TRUE(super->GetFrames()[1]->GetAlphaBitmap().IsNull());
        EXPECT_TRUE(super->GetFrames()[2].IsNull());
        for (int n = 0; n < 10; ++n)
            level.Step(c_Step);
        EXPECT_GT(super->GetPosition().x, 40.0f);
    });
}

TEST(MkProjectileSettings, SecondsBecomeWholeMillisecondsTowardZero)
{
    EXPECT_EQ(MsFromSeconds(5.0f), 5000);
    EXPECT_EQ(MsFromSeconds(2.9999f), 2999);
    EXPECT_EQ(MsFromSeconds(-0.0015f), -1);
    EXPECT_EQ(MsFromSeconds(0.0f), 0);
    EXPECT_EQ(MsFromSeconds(1e12f), INT32_MAX);
    EXPECT_EQ(MsFromSeconds(-1e12f), INT32_MIN);
}

TEST_F(MkProjectiles, TheDemoRangeHasACrateForTheHerosShotsAndAFigureForTheEnemies)
{
    RunInChild([] {
        const char* source = std::getenv("KOVO_SOURCE_DIR");
        ASSERT_NE(source, nullptr);
        std::ifstream file(std::string(source) + "/tools/DemoData/ProjectileRange.level");
        std::stringstream range;
        range << file.rdbuf();
        ASSERT_FALSE(range.str().empty());
        // The range's actors as kovo_demodata writes them.
        for (const char* name : {"RangeCrate", "RangeFigure"})
        {
            std::filesystem::create_directories("Actors");
            ActorWriter::BuildBoxActor().WriteToPath(std::string("Actors/") + name + ".act");
            objectstest::WriteText(std::string("Actors/") + name + ".ini",
                                   std::string("[Actor]\nActorDefName=") + name +
                                       ".act\nActorDestroyable=1\nActorMinDamage=1000\nActorMaxDamage=1000\n"
                                       "ActorCanBeShot=1\nActorInitialRotationX=0\n");
        }
        Level level("", range.str());
        ASSERT_TRUE(level.m_Ready);
        CKovoActor* crate = level.Actor("Crate");
        CKovoActor* figure = level.Actor("Figure");
        ASSERT_NE(crate, nullptr);
        ASSERT_NE(figure, nullptr);
        EXPECT_EQ(figure->GetUserFlags() & 8u, 8u);
        CMkWeaponProjectile* shot = level.Launch(9, {300.0f, 28.0f, 96.0f}, {10.0f, 0.0f, 0.0f}, true);
        ASSERT_TRUE(StepUntilBurst(level, shot, 200));
        EXPECT_FLOAT_EQ(crate->GetDamageTaken(), 50.0f);
        CMkWeaponProjectile* spark = level.Launch(2, {300.0f, 28.0f, 176.0f}, {1.0f, 0.1f, 0.0f}, false);
        ASSERT_TRUE(StepUntilBurst(level, spark, 200));
        EXPECT_FLOAT_EQ(figure->GetDamageTaken(), 5.0f);
        EXPECT_EQ(level.m_SubLevel->GetShotsHit(), 2);
    });
}
