// Positioned sounds in a generated level with the camera as listener:
// louder near it, panned to the side they lie on, muffled behind a door,
// recomputed each frame when asked, and plain where no listener applies.
#include "SoundTestSupport.h"

#include "KovoSoundFileName.h"
#include "KovoSoundHooks.h"

#include "Engine/Xform.h"
#include "Sound3D.h"
#include "Sound3DWorld.h"
#include "TestLevel.h"
#include "World/World.h"

namespace
{
geWorld* g_World = nullptr;
Xform g_Camera;

bool Listener(geWorld** a_World, Xform* a_CameraXform)
{
    if (g_World == nullptr)
        return false;
    *a_World = g_World;
    *a_CameraXform = g_Camera;
    return true;
}

// The logarithmic distance volume of the engine for 1 m (32 units) and factor 100.
float DistanceVolume(float a_Distance)
{
    return 1.0f - std::log(a_Distance / 32.0f) / std::log(100.0f);
}

// In the child: the level loaded, the camera at the first room's middle
// looking down -z (so +x is to its right), the listener hook installed.
void EnterLevel()
{
    geSound3D_UseWorldQueries();
    g_World = LoadTestLevel(c_TestLevelDoorBetween);
    ASSERT_NE(g_World, nullptr);
    Xform_SetIdentity(&g_Camera);
    g_Camera.Translation = {128, 64, 64};
    SetKovoSoundListenerHook(&Listener);
}

void LeaveLevel()
{
    SetKovoSoundListenerHook(nullptr);
    geWorld_Free(g_World);
    g_World = nullptr;
}
} // namespace

class PositionedSoundTest : public SoundTest
{
protected:
    void SetUp() override
    {
        SoundTest::SetUp();
        Write("Settings/Computer.ini", "[3DSound]\r\nMinDistanceMeters=1\r\nMaxDistanceFactor=100\r\n");
        WriteWav("Sounds/hum.wav", 30000);
    }
};

TEST_F(PositionedSoundTest, LouderNearTheCameraPannedToItsSideAndMuffledBehindADoor)
{
    Run([] {
        CKovoSoundSystem system;
        ASSERT_TRUE(system.Init(nullptr));
        ASSERT_TRUE(system.GetSoundDefMgr().GetOrCreateSoundDef("hum.wav").IsNotNull());
        EnterLevel();

        auto heard = [&](const Vec3d& a_Where) {
            CNaloRCPointer<CKovoSound> s = system.PlayExistingSound3D("hum.wav", a_Where, true, false, 1.0f, 1.0f, 0.0f);
            EXPECT_TRUE(s.IsNotNull());
            const soundtest::Peak peak = soundtest::Mix();
            if (s.IsNotNull())
                s->Stop();
            return peak;
        };

        // Straight ahead, near and far in the same room: no pan, softer far off.
        const soundtest::Peak near = heard({128, 64, 24});
        const soundtest::Peak far = heard({128, 64, 250});
        EXPECT_NEAR(near.Left, 30000 * soundtest::EngineGain(1.0, DistanceVolume(40)), 300);
        EXPECT_NEAR(near.Left, near.Right, 2);
        EXPECT_GT(near.Left, 4 * far.Left);

        // To the right, beyond the door: silent while it is shut.
        const Vec3d beyond = {512, 64, 64};
        EXPECT_EQ(heard(beyond).Left, 0);
        EXPECT_EQ(heard(beyond).Right, 0);

        // Open areas but the door still in the line: heard, muffled; then clear.
        geWorld_Model* door = geWorld_GetModel(g_World, 1);
        ASSERT_NE(door, nullptr);
        ASSERT_TRUE(geWorld_SetModelAreaOpen(g_World, door, 1));
        const soundtest::Peak muffled = heard(beyond);
        Xform up;
        Xform_SetIdentity(&up);
        up.Translation = {0, 120, 0};
        ASSERT_TRUE(geWorld_SetModelXForm(g_World, door, &up));
        const soundtest::Peak clear = heard(beyond);
        EXPECT_GT(muffled.Right, 0);
        EXPECT_GT(clear.Right, 2 * muffled.Right);
        EXPECT_NEAR(clear.Right, 30000 * soundtest::EngineGain(1.0, DistanceVolume(384)), 10);
        // Panned right: the left side is 0.1 of full pan, 10 dB, quieter.
        EXPECT_NEAR(clear.Left, clear.Right * std::pow(10.0, -0.5), 3);
        LeaveLevel();
    });
}

TEST_F(PositionedSoundTest, SoundsFlaggedForItFollowTheListenerEachFrame)
{
    Run([] {
        CKovoSoundSystem system;
        ASSERT_TRUE(system.Init(nullptr));
        system.GetSoundDefMgr().GetOrCreateSoundDef("hum.wav");
        EnterLevel();
        CNaloRCPointer<CKovoSound> follow =
            system.PlayExistingSound3D("hum.wav", {128, 64, 24}, true, true, 1.0f, 1.0f, 0.0f);
        CNaloRCPointer<CKovoSound> fixed =
            system.PlayExistingSound3D("hum.wav", {128, 64, 24}, true, false, 1.0f, 1.0f, 0.0f);
        ASSERT_TRUE(follow.IsNotNull() && fixed.IsNotNull());
        EXPECT_TRUE(follow->GetIsPositioned());
        // The caller's values are kept apart from what reached the engine.
        EXPECT_EQ(follow->GetVolume(), 1.0f);
        EXPECT_NEAR(follow->GetLogVolume(), DistanceVolume(40), 1e-4f);

        g_Camera.Translation = {128, 64, 224}; // 200 units off now
        system.UpdatePositionedSounds();
        EXPECT_NEAR(follow->GetLogVolume(), DistanceVolume(200), 1e-4f);
        EXPECT_NEAR(fixed->GetLogVolume(), DistanceVolume(40), 1e-4f);
        // A volume setter recomputes every playing sound.
        system.SetSoundVolume(0.5f);
        EXPECT_NEAR(fixed->GetLogVolume(), DistanceVolume(200) - 0.1f, 1e-4f);

        // A new place counts from the next recomputation.
        follow->SetPosition({128, 64, 184});
        EXPECT_NEAR(follow->GetLogVolume(), DistanceVolume(200) - 0.1f, 1e-4f);
        system.UpdatePositionedSounds();
        EXPECT_NEAR(follow->GetLogVolume(), DistanceVolume(40) - 0.1f, 1e-4f);

        // A camera out in the rock hears nothing.
        g_Camera.Translation = {100000, 0, 0};
        system.UpdatePositionedSounds();
        EXPECT_NEAR(follow->GetLogVolume(), CKovoSoundSystem::LinToLog(0.5f) - 1.0f, 1e-5f);

        // Where the engine gives no answer (no world queries: no leaf for
        // either place), the values stay plain, never garbage.
        geSound3D_SetWorldQueries(nullptr);
        float volume = 0.7f, frequency = 1.0f, pan = 0.2f;
        EXPECT_FALSE(system.Apply3DPosition({128, 64, 24}, volume, frequency, pan));
        EXPECT_EQ(volume, 0.7f);
        EXPECT_EQ(frequency, 1.0f);
        EXPECT_EQ(pan, 0.2f);
        system.UpdatePositionedSounds();
        EXPECT_NEAR(follow->GetLogVolume(), CKovoSoundSystem::LinToLog(0.5f), 1e-5f);
        EXPECT_EQ(follow->GetPan(), 0.0f);
        follow.Release();
        fixed.Release();
        LeaveLevel();
    });
}

TEST_F(PositionedSoundTest, WithoutThreeDSoundOrAListenerPositionedSoundsPlayPlain)
{
    Write("Settings/Computer.ini", "[3DSound]\r\nAllowed=0\r\n");
    Run([] {
        CKovoSoundSystem system;
        ASSERT_TRUE(system.Init(nullptr));
        system.GetSoundDefMgr().GetOrCreateSoundDef("hum.wav");
        EnterLevel();
        CNaloRCPointer<CKovoSound> s =
            system.PlayExistingSound3D("hum.wav", {512, 64, 64}, false, true, 0.5f, 1.0f, -0.25f);
        ASSERT_TRUE(s.IsNotNull());
        EXPECT_TRUE(s->GetIsPositioned());
        EXPECT_NEAR(s->GetLogVolume(), 0.9f, 1e-6f);
        EXPECT_EQ(s->GetPan(), -0.25f);
        s.Release();
        LeaveLevel();
        float volume = 1.0f, frequency = 1.0f, pan = 0.0f;
        EXPECT_FALSE(system.Apply3DPosition({0, 0, 0}, volume, frequency, pan));
    });
}

TEST_F(PositionedSoundTest, SubLevelsTakeTheirDistancesFromGameIniOrTheMachine)
{
    Write("Settings/GAME.INI", "[SubLevel1_2]\r\nMinDistanceMeters=2\r\nMaxDistanceFactor=7\r\n");
    Run([] {
        CKovoSoundSystem system;
        EXPECT_EQ(system.GetMinDistanceMeters(), 1.0f);
        EXPECT_EQ(system.GetMaxDistanceFactor(), 100.0f);
        ASSERT_TRUE(system.Init(nullptr));
        EXPECT_EQ(geSound3D_GetMaxDistanceFactor(), 100.0f);
        system.Load3DSoundSettings("SubLevel1_2");
        EXPECT_EQ(system.GetMinDistanceMeters(), 2.0f);
        EXPECT_EQ(geSound3D_GetMaxDistanceFactor(), 7.0f);
        system.Load3DSoundSettings("SubLevel1_1");
        EXPECT_EQ(system.GetMinDistanceMeters(), 1.0f);
        EXPECT_EQ(geSound3D_GetMaxDistanceFactor(), 100.0f);
    });
    EXPECT_EQ(Profile("Settings/GAME.INI", "SubLevel1_1", "MinDistanceMeters"), "1.000000");
    EXPECT_EQ(Profile("Settings/GAME.INI", "SubLevel1_1", "MaxDistanceFactor"), "100.000000");
}
