// The ghosts and the bats made by the game's factory from "MovingEnemy"
// records in a generated level with the hero: their kinds by sub-type,
// the ghosts' shared tinted skin and box, the bats' idle and unscaled
// walk, the fight (a touch that hurts, enemy shots at the hero) and the
// death that sinks to the floor below while fading out, and the bats'
// looping wander sound on the null sound sink.
#include "WalkerTestSupport.h"

#include "MkGhostState.h"
#include "MkShootBat.h"
#include "MkShootGhost.h"
#include "MkTouchBat.h"
#include "MkTouchGhost.h"

#include "MkWeaponProjectile.h"

#include "KovoBitmap.h"
#include "KovoBitmapMgr.h"
#include "KovoClock.h"
#include "KovoEngine.h"
#include "KovoSound.h"
#include "KovoSoundDef.h"
#include "KovoSoundDefMgr.h"
#include "KovoSoundFileName.h"
#include "KovoSoundSystem.h"

#include "NaloException.h"
#include "NaloFileSystem.h"

#include "Actor/Actor.h"
#include "ActorWriter/EnemyActors.h"
#include "Sound/PlatformSound.h"
#include "WavWriter/WavWriter.h"

#include <gtest/gtest.h>

#include <array>

using namespace walkertest;

namespace
{
class MkGhosts : public effectstest::CChildTest
{
};

// Kinds that never notice the hero and stand on their start point.
const char* const c_Blind = "SenseRange=10\nVisualRange=20\nAttackRange=5\nSpeed=0\nHealth=3\n";

// One actor figure to write: its file stem under Actors, its colour, the gun bone name (null when
// the figure must not shoot) and the name its idle motion is stored under.
struct Figure
{
    const char* Name;
    uint8_t Colour[3];
    // Null for the two green figures, which then get neither the shoot1 motion nor a gun bone.
    const char* Gun;
    // Ghosts store their idle as "idle" and bats as "idle2", which the motion test expects EM_IDLE
    // to resolve to.
    const char* Idle;
};

// Three ghosts and three bats; within each group only the green one has no gun.
const Figure c_Figures[] = {
    {"ghostg", {200, 255, 200}, nullptr, "idle"},
    {"ghosty", {255, 255, 200}, CMkShootGhost::GUN_BONE, "idle"},
    {"ghostr", {255, 200, 200}, CMkShootGhost::GUN_BONE, "idle"},
    {"batg", {60, 120, 60}, nullptr, "idle2"},
    {"baty", {120, 120, 40}, CMkShootBat::GUN_BONE, "idle2"},
    {"batr", {120, 40, 40}, CMkShootBat::GUN_BONE, "idle2"},
};

// The figures, a white skin with a half-clear alpha map, and the kinds'
// settings (Normal), written before the level loads.
void WriteGhostData(const std::map<std::string, std::string>& a_Settings)
{
    // The folder must exist before WriteToPath and WriteText put files in it.
    std::filesystem::create_directories("Actors");
    for (const Figure& figure : c_Figures)
    {
        ActorWriter::EnemyActorSpec spec;
        for (int i = 0; i < 3; ++i)
            spec.Colour[i] = figure.Colour[i];
        // Upright under the cursor body's turn, facing the heading.
        spec.ZUpFacingMinusY = true;
        // The standard list is filtered: walkbw never stays, the standard idle is replaced by the
        // figure's own below, and shoot1 stays only with a gun. The green ghost thus keeps neither
        // of those three.
        for (ActorWriter::EnemyMotion& motion : ActorWriter::StandardEnemyMotions(0.5f))
            if (motion.Name != "walkbw" && motion.Name != "idle" && (figure.Gun != nullptr || motion.Name != "shoot1"))
                spec.Motions.push_back(motion);
        // The idle goes back in under the figure's own name, "idle" or "idle2".
        spec.Motions.push_back({figure.Idle, 0.5f, "", 0.4f});
        if (figure.Gun != nullptr)
            spec.Bones.push_back({figure.Gun, 0.6f, 0.0f, 10.0f});
        ActorWriter::BuildEnemyActor(spec).WriteToPath(std::string("Actors/") + figure.Name + ".act");
        // The ini ties the kind to its .act file, lets shots hit it and turns it -90 about X at
        // the start.
        objectstest::WriteText(std::string("Actors/") + figure.Name + ".ini",
                               std::string("[Actor]\nActorDefName=") + figure.Name +
                                   ".act\nActorCanBeShot=1\nActorInitialRotationX=-90\n");
    }
    // A plain white skin under the touch ghost's own name, so any colour seen on a ghost comes
    // from its material tint.
    enginetest::WriteBitmap(std::filesystem::current_path(), CMkTouchGhost::SKIN_BITMAP, 16, 16, 0xFFFFFF);
    // Mid grey in the alpha map makes the skin half clear, which lets the floor show through in
    // the render check.
    enginetest::WriteBitmap(std::filesystem::current_path(), CMkTouchGhost::SKIN_ALPHA, 16, 16, 0x808080);
    // Each kind gets a [Normal] section: the keys passed in for it, or c_Blind when the map has no
    // entry.
    for (const char* kind : {"ghost1", "ghost2", "ghost3", "bat1", "bat2", "bat3"})
    {
        const auto found = a_Settings.find(kind);
        objectstest::WriteText(std::string("Settings/") + kind + ".ini",
                               "[Normal]\n" + (found != a_Settings.end() ? found->second : std::string(c_Blind)));
    }
}

// Every kind, one a way point.
std::string AllKinds()
{
    // Eight walkers for six kinds. The third argument is the sub-type: 0 under a bat and 4 under a
    // ghost are not valid, so nobat and noghost are rejected. Red alone gets Scale=2 for the box
    // check.
    return std::string(c_WayPoints) + Walker("green", 3, 1, "W0") + Walker("yellow", 3, 2, "W1") +
           Walker("red", 3, 3, "W2", "Scale=2") + Walker("gbat", 2, 1, "E0") + Walker("ybat", 2, 2, "E1") +
           Walker("rbat", 2, 3, "E2") + Walker("nobat", 2, 0, "E3") + Walker("noghost", 3, 4, "E3");
}

// Bitmap and RGB tint of an actor's first material, as the engine reports them.
struct Material
{
    geBitmap* Bitmap = nullptr;
    std::array<float, 3> Colour{};
};

// Reads material 0 only, which is the one that carries the ghosts' skin.
Material MaterialOf(CMkEnemy& a_Enemy)
{
    Material m;
    geActor_GetMaterial(a_Enemy.GetActor().GetEngineActor(), 0, &m.Bitmap, &m.Colour[0], &m.Colour[1],
                        &m.Colour[2]);
    return m;
}

bool Started(CMkEnemy* a_Enemy)
{
    // HasMainState is checked first so GetMainState is never called on an enemy without a state.
    return a_Enemy->HasMainState() && a_Enemy->GetMainState().IsStarted();
}
} // namespace

TEST_F(MkGhosts, TheFactoryMakesEachKindBySubTypeWithItsTypeMotionsStateSkinAndBox)
{
    RunInChild([] {
        WriteGhostData({});
        // Built with no overrides, so every kind is blind and stays on its start point.
        WalkerLevel level(AllKinds());
        ASSERT_TRUE(level.m_Start.m_Ready);
        // Eight walkers are placed, two are rejected, so six remain.
        EXPECT_EQ(level.Walkers().size(), 6u);
        EXPECT_TRUE(level.m_Start.HasError("'nobat': Unknown enemy subtype in Entity (0)"));
        EXPECT_TRUE(level.m_Start.HasError("'noghost': Unknown enemy subtype in Entity (4)"));
        struct Kind
        {
            const char* Name;
            int EnemyType;
            bool Shoots;
            bool TouchBase;
            const char* Settings;
        };
        // Ghosts take enemy types 3 to 5 and bats 0 to 2; TouchBase picks the main state class
        // each is expected to have.
        const Kind kinds[] = {{"green", 3, false, true, "ghost1"}, {"yellow", 4, true, false, "ghost2"},
                              {"red", 5, true, false, "ghost3"},   {"gbat", 0, true, true, "bat1"},
                              {"ybat", 1, true, false, "bat2"},    {"rbat", 2, true, false, "bat3"}};
        // Two steps give every enemy time to build its main state.
        level.Step(2);
        for (const Kind& kind : kinds)
        {
            auto* enemy = level.Find<CMkMovingEnemy>(kind.Name);
            ASSERT_NE(enemy, nullptr) << kind.Name;
            EXPECT_EQ(enemy->GetEnemyType(), kind.EnemyType) << kind.Name;
            EXPECT_EQ(enemy->GetInfo().GetName(), kind.Settings) << kind.Name;
            // No kind steps backwards; only the green ghost has no shot.
            for (int type = 0; type < CMkEnemy::NR_MOTION; ++type)
                EXPECT_EQ(enemy->HasMotion(type),
                          type != CMkEnemy::EM_WALKBW && (type != CMkEnemy::EM_SHOOT || kind.Shoots))
                    << kind.Name << " " << type;
            // Sound events 0 to 4 exist for every kind; -1 and 5 fall outside that range on both
            // sides.
            for (int event = -1; event <= 5; ++event)
                EXPECT_EQ(enemy->HasSound(event), event >= 0 && event <= 4) << kind.Name;
            // The ghosts' main states, with their sinking death.
            ASSERT_TRUE(enemy->HasMainState());
            if (kind.TouchBase)
                EXPECT_NE(dynamic_cast<CMkTouchGhostMainState*>(&enemy->GetMainState()), nullptr) << kind.Name;
            else
                EXPECT_NE(dynamic_cast<CMkShootGhostMainState*>(&enemy->GetMainState()), nullptr) << kind.Name;
            // Every made enemy must be registered as something the hero can shoot.
            EXPECT_TRUE(level.m_Targets.ContainsActor(&enemy->GetActor())) << kind.Name;
        }
        EXPECT_STREQ(level.Find<CMkShootGhost>("red")->GetGunBoneName(), "GHOST COM BIP01 R HAND");
        EXPECT_STREQ(level.Find<CMkShootBat>("ybat")->GetGunBoneName(), "BIP01 R HAND");

        // One skin object for every ghost, tinted by kind; the bats keep their own colours.
        CNaloRCPointer<CKovoBitmap> skin = CKovoEngine::Instance().GetBitmapMgr()->FindBitmap("transghost.bmp");
        // All three ghosts must share this single bitmap; a missing skin ends the test.
        ASSERT_TRUE(skin.IsNotNull());
        EXPECT_TRUE(skin->GetAlphaBitmap().IsNotNull());
        // Pure tints that differ from the figures' own colours, so a match proves the kind set the
        // tint.
        const std::pair<const char*, std::array<float, 3>> tints[] = {
            {"green", {0, 255, 0}}, {"yellow", {255, 255, 0}}, {"red", {255, 0, 0}}};
        for (const auto& [name, tint] : tints)
        {
            const Material m = MaterialOf(*level.Find<CMkMovingEnemy>(name));
            EXPECT_EQ(m.Bitmap, skin->GetEngineBitmap()) << name;
            EXPECT_EQ(m.Colour, tint) << name;
        }
        // The bats' figures keep their own material rather than the ghost skin.
        EXPECT_NE(MaterialOf(*level.Find<CMkMovingEnemy>("gbat")).Bitmap, skin->GetEngineBitmap());

        // The ghosts' box: 40 wide and deep by the scale.
        for (const auto& [name, scale] : {std::pair{"yellow", 1.0f}, std::pair{"red", 2.0f}})
        {
            const ExtentBox box = level.Find<CMkMovingEnemy>(name)->GetActor().GetExtBox();
            EXPECT_EQ(box.Min.x, -20.0f * scale) << name;
            EXPECT_EQ(box.Max.z, 20.0f * scale) << name;
        }
        // The bat's box comes from elsewhere, so it does not follow the ghosts' 20.
        EXPECT_NE(level.Find<CMkMovingEnemy>("gbat")->GetActor().GetExtBox().Max.x, 20.0f);

        // The figures stand upright and face their heading under the walking
        // body's turn: the head above the feet, the gun hand ahead.
        for (const char* name : {"yellow", "ybat"})
        {
            auto* enemy = level.Find<CMkShootingEnemy>(name);
            Xform head;
            // The Head bone must exist; its height checks that the figure is upright.
            ASSERT_TRUE(geActor_GetBoneTransform(enemy->GetActor().GetEngineActor(), "Head", &head));
            const Vec3d feet = enemy->GetPosition();
            EXPECT_GT(head.Translation.y, feet.y + 20.0f) << name;
            const Vec3d gun = enemy->GetGunPosition();
            const Vec3d ahead = enemy->GetCursorActor().GetDirection();
            // Horizontal dot product of the gun's offset with the heading; above 5, the hand lies
            // in front of the feet rather than beside or behind them.
            EXPECT_GT((gun.x - feet.x) * ahead.x + (gun.z - feet.z) * ahead.z, 5.0f) << name;
        }

        // The yellow ghost is drawn see-through in yellow over the grey room.
        level.m_Start.Look(220.0f, 40.0f, 170.0f, 0.0f);
        // The sub-level renders first, so the frame read next shows this step's scene.
        level.m_Start.m_SubLevel->OnRender();
        const std::vector<uint32_t> picture = level.m_Start.RenderFrame();
        int yellow = 0;
        for (uint32_t pixel : picture)
        {
            // Pixels are 0xRRGGBB.
            const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
            // Yellow: red and green alike, blue well below (the floor shows through).
            yellow += r > 80 && std::abs(r - g) < 12 && b + 30 < r;
        }
        // A threshold of 500 pixels: the ghost must fill a clear patch, not a few stray pixels.
        EXPECT_GT(yellow, 500);
    });
}

TEST_F(MkGhosts, BatsIdleWithIdle2AndWalkUnscaledWhileGhostsScaleTheirWalk)
{
    RunInChild([] {
        // Blind settings with a walk factor of 2 and a hit factor of 3.
        const std::string factors = std::string(c_Blind) + "WalkMotionFactor=2\nHitMotionFactor=3\n";
        // Only the yellow bat and the yellow ghost take the factors; the others stay blind by
        // default.
        WriteGhostData({{"bat2", factors}, {"ghost2", factors}});
        WalkerLevel level(AllKinds());
        ASSERT_TRUE(level.m_Start.m_Ready);
        auto* bat = level.Find<CMkShootBat>("ybat");
        auto* ghost = level.Find<CMkShootGhost>("yellow");
        auto* green = level.Find<CMkTouchGhost>("green");
        ASSERT_NE(bat, nullptr);
        ASSERT_NE(ghost, nullptr);
        ASSERT_NE(green, nullptr);
        // Up to 40 steps for both main states to start, so later motions are not replaced by a
        // state's first one.
        ASSERT_TRUE(level.StepUntil([&] { return Started(bat) && Started(ghost); }, 40));
        struct Case
        {
            CMkEnemy* Enemy;
            int Type;
            bool Loop;
            const char* Motion;
            float TimeFactor;
        };
        // The bat walks at 1 despite WalkMotionFactor=2 while the ghost walks at 2; the bat's hit
        // still takes HitMotionFactor 3. Idle resolves to idle2 for the bat and to idle for the
        // ghost.
        const Case cases[] = {
            {bat, CMkEnemy::EM_IDLE, true, "idle2", 1.0f},     {bat, CMkEnemy::EM_IDLE, false, "idle2", 1.0f},
            {bat, CMkEnemy::EM_WALKFW, true, "walkfw", 1.0f},  {ghost, CMkEnemy::EM_WALKFW, true, "walkfw", 2.0f},
            {bat, CMkEnemy::EM_HIT, false, "hit", 3.0f},       {ghost, CMkEnemy::EM_IDLE, true, "idle", 1.0f},
        };
        for (const Case& c : cases)
        {
            // The last argument is the speed; each case asks for 1.0 so any other factor comes
            // from the kind.
            c.Enemy->PlayMotion(c.Type, c.Loop, 1.0f);
            const CKovoActorMotion& motion = c.Enemy->GetActorMotion();
            EXPECT_EQ(motion.GetMotionName(), c.Motion) << c.Enemy->GetNaloName() << " " << c.Type;
            EXPECT_EQ(motion.GetLoop(), c.Loop) << c.Enemy->GetNaloName() << " " << c.Type;
            EXPECT_FLOAT_EQ(motion.GetTimeFactor(), c.TimeFactor) << c.Enemy->GetNaloName() << " " << c.Type;
        }
        // A random speed lies in 0.8..1.2 for the idle too.
        bat->PlayMotion(CMkEnemy::EM_IDLE, true, CMkEnemy::RANDOM_SPEED);
        EXPECT_GE(bat->GetActorMotion().GetTimeFactor(), 0.8f);
        EXPECT_LE(bat->GetActorMotion().GetTimeFactor(), 1.2f);
        // The green ghost has no shot to play.
        EXPECT_THROW(green->PlayMotion(CMkEnemy::EM_SHOOT, false, 1.0f), CNaloException);
    });
}

TEST_F(MkGhosts, TheGreenGhostHurtsTheHeroByTouchAndTheRedBatShootsEnemyShotsAtIt)
{
    RunInChild([] {
        // The ranges reach the hero across the room, and the view angle of 6.2 sees nearly all
        // round. Damage=2 gives the exact health loss checked below, and BulletDeviation=0 fires
        // straight shots.
        const char* const fighter = "SenseRange=400\nVisualRange=450\nViewAngle=6.2\nAttackRange=200\n"
                                    "TimeToRememberVisual=1\nAverageShotsPerSalvo=1\nBulletDeviation=0\n"
                                    "DrawMotionPart=0.5\nWaitTimeBetweenShots=0.2\nChanceToMoveAfterSalvo=0\n"
                                    "WaitTimeAfterSalvo=0.5\nSpeed=100\nDamage=2\nHealth=3\n";
        WriteGhostData({{"bat3", fighter}, {"ghost1", fighter}});
        // Only the two fighters are placed, so no other kind takes part.
        WalkerLevel level(std::string(c_WayPoints) + Walker("green", 3, 1, "W0") + Walker("rbat", 2, 3, "W2"));
        ASSERT_TRUE(level.m_Start.m_Ready);
        ASSERT_NE(level.m_Hero, nullptr);
        auto* ghost = level.Find<CMkTouchGhost>("green");
        auto* bat = level.Find<CMkShootBat>("rbat");
        ASSERT_NE(ghost, nullptr);
        ASSERT_NE(bat, nullptr);
        // Up to 300 steps for the ghost to notice the hero and start its attack.
        ASSERT_TRUE(level.StepUntil([&] { return ghost->GetMainState().IsAttacking(); }, 300));
        const float health = level.Properties().GetHealth();
        // The collision is called directly, so the hurt does not depend on movement bringing them
        // together.
        ghost->GetActor().OnCollide(level.m_Hero);
        // Health falls by exactly the kind's Damage of 2.
        EXPECT_FLOAT_EQ(level.Properties().GetHealth(), health - 2.0f);
        std::vector<CMkWeaponProjectile*> shots;
        // Projectiles are picked out by the MkEnemyShot name prefix, so hero shots do not count.
        // Up to 400 steps are allowed.
        ASSERT_TRUE(level.StepUntil(
            [&] {
                for (CMkWeaponProjectile* shot : objectstest::AllOf<CMkWeaponProjectile>(level.m_Start.m_SubLevel))
                    if (shot->GetName().rfind("MkEnemyShot", 0) == 0)
                        shots.push_back(shot);
                return !shots.empty();
            },
            400));
        // The first enemy shot must be marked as not fired by the player.
        EXPECT_FALSE(shots.front()->GetFiredByPlayer());
        EXPECT_TRUE(bat->GetMainState().IsAttacking());
    });
}

TEST_F(MkGhosts, AGhostKilledAboveTheFloorSinksToTheFloorBelowWhileFadingAndThenGoes)
{
    RunInChild([] {
        WriteGhostData({});
        // A single red ghost, which is a shooting ghost.
        WalkerLevel level(std::string(c_WayPoints) + Walker("red", 3, 3, "E1"));
        ASSERT_TRUE(level.m_Start.m_Ready);
        auto* ghost = level.Find<CMkShootGhost>("red");
        ASSERT_NE(ghost, nullptr);
        ASSERT_TRUE(level.StepUntil([&] { return Started(ghost); }, 40));
        // Thirty more steps let it settle into its running state before the move.
        level.Step(30);
        // High above the floor, as on a ledge, and away from its way point (580 10 60).
        const Vec3d above{520.0f, 90.0f, 130.0f};
        ghost->SetPosition(above);
        // Ten damage is more than the Health=3 from c_Blind, so it dies at once.
        ghost->OnDamage(10.0f, level.m_Hero, nullptr);
        ASSERT_TRUE(ghost->IsDead());
        // The dying sub-state holds the floor height the sink aims for.
        auto* dying = dynamic_cast<CMkDropDeadState*>(ghost->GetMainState().FindSubState());
        ASSERT_NE(dying, nullptr);
        // One step lets the dying state find the floor below.
        level.Step(1);
        // The room's floor below the point (the box's depth above it).
        EXPECT_LT(dying->GetFloorY(), 20.0f);
        const float floor = dying->GetFloorY();
        // The destroyed event is counted once here, while the ghost is still shown.
        EXPECT_EQ(objectstest::Events()[objectstest::c_Destroyed], 1);
        // Half-way through the 5000 ms: half-way down, half faded.
        level.Step(125);
        EXPECT_NEAR(ghost->GetPosition().y, (above.y + floor) * 0.5f, 2.0f);
        EXPECT_NEAR(ghost->GetActor().m_Alpha, 127.5f, 3.0f);
        // The sink is straight down; x and z stay exactly where they were set.
        EXPECT_EQ(ghost->GetPosition().x, above.x);
        EXPECT_EQ(ghost->GetPosition().z, above.z);
        // After 245 steps, 4900 ms, it is still there, nearly clear and almost on the floor.
        level.Step(120);
        ASSERT_NE(level.Find<CMkShootGhost>("red"), nullptr);
        EXPECT_LT(ghost->GetActor().m_Alpha, 10.0f);
        EXPECT_LT(ghost->GetPosition().y, floor + 5.0f);
        // It goes within ten more steps, once the 5000 ms are over.
        EXPECT_TRUE(level.StepUntil([&] { return level.Find<CMkShootGhost>("red") == nullptr; }, 10));
    });
}

TEST_F(MkGhosts, ABatsWanderLoopIsNotRestartedAHitSoundCutsItAndTheLoopComesBackAfterIt)
{
    RunInChild([] {
        WriteGhostData({});
        // The yellow bat's loop and hit sound (a tenth of a second).
        std::filesystem::create_directories("Sounds");
        // At the null sink's rate, the loop file lasts half a second and the hit a tenth.
        const std::pair<const char*, DWORD> files[] = {{"BaIIFX1.wav", PLATFORM_SOUND_NULL_RATE / 2},
                                                       {"Batll5.wav", PLATFORM_SOUND_NULL_RATE / 10}};
        for (const auto& [name, frames] : files)
            ASSERT_TRUE(WavWriter::WriteFile(std::string("Sounds/") + name,
                                             WavWriter::ConstantLevel(1, PLATFORM_SOUND_NULL_RATE, 16, frames, 20000)));
        WalkerLevel level(std::string(c_WayPoints) + Walker("ybat", 2, 2, "E1"));
        ASSERT_TRUE(level.m_Start.m_Ready);
        auto* bat = level.Find<CMkShootBat>("ybat");
        ASSERT_NE(bat, nullptr);
        // The program's start-up preloads every registered sound; this level
        // has no application, so the test preloads the bat's two.
        CKovoSoundSystem* sounds = level.m_Start.Sound();
        ASSERT_NE(sounds, nullptr);
        int preloaded = 0;
        // Each registered file name is checked; only the bat's two sound files are loaded.
        for (int i = 0; i < CNaloFileSystem::Instance()->GetFileNameCount(); ++i)
        {
            const auto* file = dynamic_cast<const CKovoSoundFileName*>(CNaloFileSystem::Instance()->GetFileName(i));
            if (file != nullptr && (file->GetName() == "BaIIFX1.wav" || file->GetName() == "Batll5.wav"))
                preloaded += sounds->GetSoundDefMgr().GetOrCreateSoundDefByQuality(*file).IsNotNull() ? 1 : 0;
        }
        ASSERT_EQ(preloaded, 2);
        // The mixes below run on the null sink, so playing time advances only when the test mixes.
        LPDIRECTSOUND device = PlatformSoundCurrentDevice();
        ASSERT_TRUE(device != nullptr && PlatformSoundIsNullSink(device));
        // Empty when the bat has no current sound.
        auto name = [&] { return bat->GetSound() != nullptr ? bat->GetSound()->GetSoundDef()->GetFileName() : ""; };

        bat->PlaySound(CMkEnemy::SE_CALM);
        CNaloRCPointer<CKovoSound> loop(bat->GetSound());
        ASSERT_TRUE(loop.IsNotNull());
        EXPECT_EQ(name(), "BaIIFX1.wav");
        // The calm loop plays at 0.4 volume.
        EXPECT_FLOAT_EQ(loop->GetVolume(), 0.4f);
        // Longer than the file: it loops on.
        ASSERT_EQ(PlatformSoundMix(device, PLATFORM_SOUND_NULL_RATE, nullptr), DS_OK);
        bat->PlaySound(CMkEnemy::SE_CALM);
        EXPECT_EQ(bat->GetSound(), loop.Get()) << "asked again, the loop is not restarted";
        EXPECT_TRUE(loop->IsPlaying());

        bat->PlaySound(CMkEnemy::SE_HIT);
        EXPECT_EQ(name(), "Batll5.wav");
        // The hit plays at full volume.
        EXPECT_FLOAT_EQ(bat->GetSound()->GetVolume(), 1.0f);
        EXPECT_FALSE(loop->IsPlaying()) << "the hit cuts the loop off";
        // While the hit sounds, the loop waits; after it, the loop starts anew.
        bat->PlaySound(CMkEnemy::SE_CALM);
        // Asking for the loop during the hit keeps the hit sound.
        EXPECT_EQ(name(), "Batll5.wav");
        // A fifth of a second is mixed, longer than the tenth-second hit, so the hit ends.
        ASSERT_EQ(PlatformSoundMix(device, PLATFORM_SOUND_NULL_RATE / 5, nullptr), DS_OK);
        bat->PlaySound(CMkEnemy::SE_CALM);
        EXPECT_EQ(name(), "BaIIFX1.wav");
        EXPECT_TRUE(bat->GetSound()->IsPlaying());
    });
}
