// Positioned sounds as the framework's start-up step hears them: the game's
// current sub-level and the engine wrapper's current camera are the
// listener, so on the mixer a sound far away is silent and one to the right
// of the camera is louder on the right.
#include "GameClassTestSupport.h"
#include "WorldTestSupport.h"

#include "KovoFrameworkStartup.h"
#include "KovoSoundSystem.h"

#include "EngineTestSupport.h"

#include "Sound/PlatformSound.h"
#include "Sound3DWorld.h"
#include "WavWriter/WavWriter.h"

#include <algorithm>
#include <cstdlib>

using namespace gameclasstest;
using statetest::Stage;

namespace
{
struct Peak
{
    int Left = 0;
    int Right = 0;
};

// The loudest sample per side of the null sink over 2000 frames.
Peak Mix()
{
    Peak peak;
    LPDIRECTSOUND device = PlatformSoundCurrentDevice();
    if (device == nullptr)
    {
        ADD_FAILURE() << "no sound device";
        return peak;
    }
    std::vector<int16_t> out(4000);
    EXPECT_EQ(PlatformSoundMix(device, 2000, out.data()), DS_OK);
    for (size_t f = 0; f < 2000; ++f)
    {
        peak.Left = std::max(peak.Left, std::abs(static_cast<int>(out[2 * f])));
        peak.Right = std::max(peak.Right, std::abs(static_cast<int>(out[2 * f + 1])));
    }
    return peak;
}

class KovoFrameworkStartupSound : public GameClassTest
{
protected:
    void SetUp() override
    {
        GameClassTest::SetUp();
        std::filesystem::create_directories(m_Folder / "Sounds");
        ASSERT_TRUE(WavWriter::WriteFile((m_Folder / "Sounds" / "hum.wav").string(),
                                         WavWriter::ConstantLevel(1, PLATFORM_SOUND_NULL_RATE, 16,
                                                                  PLATFORM_SOUND_NULL_RATE, 20000)));
    }
};
} // namespace

TEST_F(KovoFrameworkStartupSound, FarSoundsAreSilentAndSoundsToTheRightPanRight)
{
    OnGame([](Stage& a_Stage, CTestGame& a_Game) {
        // The program's start-up lets positioned sounds query the world.
        geSound3D_UseWorldQueries();
        enginetest::WriteRegisteredWorldBitmaps();
        worldtest::WriteLevel("Hall.bsp", "room 0 0 0 1024 256 1024\nstart 512 0 512\n");
        CNaloRCPointer<CKovoLevel> level(new CKovoLevel("Level1"));
        CNaloRCPointer<CKovoSubLevel> hall(new CKovoSubLevel("SubLevel1_1"));
        hall->SetWorldFileName("Hall.bsp");
        level->AddSubLevel(hall);
        a_Game.AddLevel(level);
        a_Game.SetCurrentLevel(level);
        a_Game.SetCurrentSubLevel(hall);
        hall->Load();
        ASSERT_NE(hall->FindEngineWorld(), nullptr);
        // The camera in the hall's middle looking along -z: +x is its right.
        const CNaloRCPointer<CKovoCamera> camera = a_Stage.Engine().GetCurrentCamera();
        ASSERT_TRUE(camera.IsNotNull());
        camera->SetPosition(512.0f, 64.0f, 512.0f);
        camera->SetRotation({0.0f, 0.0f, 0.0f});
        camera->UpdateTransform();
        auto* sounds = dynamic_cast<CKovoSoundSystem*>(a_Stage.Engine().GetSoundSystem());
        ASSERT_NE(sounds, nullptr);
        ASSERT_TRUE(sounds->GetSoundDefMgr().GetOrCreateSoundDef("hum.wav").IsNotNull());
        const auto heard = [sounds](const Vec3d& a_Where) {
            CNaloRCPointer<CKovoSound> sound = sounds->PlayExistingSound3D("hum.wav", a_Where, true, false, 1.0f,
                                                                           1.0f, 0.0f);
            EXPECT_TRUE(sound.IsNotNull());
            const Peak peak = Mix();
            if (sound.IsNotNull())
                sound->Stop();
            return peak;
        };
        const Vec3d right = {800.0f, 64.0f, 512.0f};
        const Vec3d far = {512.0f + 800000.0f, 64.0f, 512.0f}; // 25 km at 32 units a metre

        // Without the step nothing places the listener: one level, no pan.
        const Peak unplaced = heard(right);
        EXPECT_GT(unplaced.Left, 0);
        EXPECT_EQ(unplaced.Left, unplaced.Right);
        EXPECT_EQ(heard(far).Left, unplaced.Left);

        CKovoFrameworkStartup startup(a_Game, nullptr);
        const Peak toTheRight = heard(right);
        EXPECT_GT(toTheRight.Right, 2 * toTheRight.Left);
        const Peak ahead = heard({512.0f, 64.0f, 200.0f});
        EXPECT_GT(ahead.Left, 0);
        EXPECT_NEAR(ahead.Left, ahead.Right, 2);
        const Peak away = heard(far);
        EXPECT_EQ(away.Left, 0);
        EXPECT_EQ(away.Right, 0);
        hall->Exit();
    });
}
