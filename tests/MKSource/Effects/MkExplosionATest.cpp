// The shots' explosion: the recipe's cells for each kind and size (the
// world-side cells through recording stand-ins behind their seams, so their
// descriptions can be read), one set of cells per explosion, and the maker
// the game effects install for the projectiles.
#include "EffectsTestSupport.h"
#include "RecordingCells.h"

#include "MkExplosionA.h"
#include "MkGameEffects.h"
#include "MkProjectileExplosionSeam.h"

#include "Kovo3DBitmapFileName.h"
#include "Kovo3DSoundCell.h"
#include "Kovo3DSpriteCell.h"
#include "KovoAlphaBitmapFileName.h"
#include "KovoAnimation.h"
#include "KovoGameResources.h"
#include "KovoSoundFileName.h"

#include <memory>

using namespace effectstest;

namespace
{
// Each explosion test gets the effects setup and also writes the shot's sound file, which
// ShotSound names and every Explode call hands to the maker.
class MkExplosionA : public EffectsTest
{
protected:
    void SetUp() override
    {
        EffectsTest::SetUp();
        WriteWav("mkshoot6.wav", 0.3);
    }
};

// A function-local static, built on the first call and reused by every test here, including the
// one that checks the game's explosion reports this name back.
const CKovoSoundFileName& ShotSound()
{
    static const CKovoSoundFileName sound("mkshoot6.wav");
    return sound;
}

// Makes an explosion of the given kind and size through the class's own maker, places it at (256,
// 60, 256) and adds it to the sublevel. The tests then read its recorded world-side cells from
// g_Cells and all its cells from its animation. The static_cast relies on Make returning a
// CMkExplosionA.
CMkExplosionA* Explode(Start& a_Start, int a_Kind, float a_Size)
{
    auto* explosion = static_cast<CMkExplosionA*>(CMkExplosionA::Make(ShotSound(), a_Kind, a_Size));
    explosion->SetPosition({256.0f, 60.0f, 256.0f});
    a_Start.m_SubLevel->AddGameObject(explosion);
    return explosion;
}

// The class names of the animation's cells in order, so a whole recipe is compared against one
// list.
std::vector<std::string> Kinds(CMkExplosionA& a_Explosion)
{
    std::vector<std::string> kinds;
    CKovoAnimation& animation = a_Explosion.GetAnimation();
    for (int i = 0; i < animation.GetCellCount(); ++i)
        kinds.emplace_back(animation.GetCell(i)->GetClassName());
    return kinds;
}
} // namespace

// Kind 2 at size 75 gives 13 cells: shockwave, damage, sound, damage, light and eight sprite
// frames at animation indices 5 to 12.
TEST_F(MkExplosionA, TheSuperShotsKindHasTheLateElectricWaveTheGreenLightAndTheGreenFrames)
{
    Run([] {
        Start start;
        InstallRecordingSeams();
        CMkExplosionA* explosion = Explode(start, 2, 75.0f);
        // rfind from position 0 returns 0 only when the name begins with "ExplosionA#".
        EXPECT_EQ(explosion->GetName().rfind("ExplosionA#", 0), 0u);
        EXPECT_TRUE(explosion->IsActive());
        const std::vector<std::string> expected = {
            "CKovoShockwaveCell", "CKovoDamageCell",   "CKovo3DSoundCell",  "CKovoDamageCell",
            "CKovoCreateLightCell", "CKovo3DSpriteCell", "CKovo3DSpriteCell", "CKovo3DSpriteCell",
            "CKovo3DSpriteCell", "CKovo3DSpriteCell", "CKovo3DSpriteCell", "CKovo3DSpriteCell", "CKovo3DSpriteCell"};
        EXPECT_EQ(Kinds(*explosion), expected);

        // Only the world-side cells are recorded, in animation order: the wave, both damage cells
        // and the light. So g_Cells[0] is the wave and g_Cells[3] is the light.
        ASSERT_EQ(g_Cells.size(), 4u);
        const KovoShockwaveCellDescription& wave = g_Cells[0]->m_Shockwave;
        EXPECT_EQ(wave.StartTime, 400);
        EXPECT_EQ(wave.Target, explosion->GetName());
        ASSERT_NE(wave.BitmapFileName, nullptr);
        EXPECT_EQ(wave.BitmapFileName->GetName(), "Electricwave.bmp");
        EXPECT_EQ(wave.WaveLifeTime, 600);
        EXPECT_FLOAT_EQ(wave.SizeAtStart, 0.1f);
        EXPECT_FLOAT_EQ(wave.SizeAtEnd, 0.2f);
        // The wave starts at 400 ms, together with the second damage cell, and lasts 600 ms.
        EXPECT_EQ(g_Cells[0]->GetLifeTime(), 600);
        // The explosion hurts nothing of its own.
        for (int i : {1, 2})
        {
            EXPECT_EQ(g_Cells[i]->m_DamagePerSecond, 0.0f);
            EXPECT_EQ(g_Cells[i]->m_Radius, 0);
            EXPECT_FALSE(g_Cells[i]->m_HasFilter);
            EXPECT_EQ(g_Cells[i]->GetLifeTime(), 400);
        }
        // The two damage cells run back to back, from 0 to 400 ms and from 400 to 800 ms.
        EXPECT_EQ(g_Cells[1]->GetStartTime(), 0);
        EXPECT_EQ(g_Cells[2]->GetStartTime(), 400);

        const KovoCreateLightCellDescription& light = g_Cells[3]->m_Light;
        EXPECT_EQ(light.LightLifeTime, 1000);
        EXPECT_EQ(light.Light.RadiusFunction, "pszzzspmea");
        EXPECT_EQ(light.Light.RadiusZ, 270.0f);
        EXPECT_EQ(light.Light.ColorA[0], 34.0f);
        EXPECT_EQ(light.Light.ColorA[1], 218.0f);
        EXPECT_EQ(light.Light.ColorA[2], 40.0f);
        EXPECT_EQ(light.Light.ColorA[3], 255.0f);

        CKovoAnimation& animation = explosion->GetAnimation();
        const auto* sound = dynamic_cast<CKovo3DSoundCell*>(animation.GetCell(2));
        ASSERT_NE(sound, nullptr);
        EXPECT_FLOAT_EQ(sound->GetVolume(), 0.98f);
        // The frames start 100 ms apart, but the last one starts at 699 rather than 700. Frames 0
        // to 5 are drawn at 1.5, which is 75 / 50, and the last two at 0.000375.
        const int32_t starts[8] = {0, 100, 200, 300, 400, 500, 600, 699};
        for (int i = 0; i < 8; ++i)
        {
            const auto* frame = dynamic_cast<CKovo3DSpriteCell*>(animation.GetCell(5 + i));
            ASSERT_NE(frame, nullptr);
            EXPECT_EQ(frame->GetStartTime(), starts[i]);
            EXPECT_FLOAT_EQ(frame->GetSize(), i < 6 ? 1.5f : 0.000375f) << i;
            EXPECT_EQ(frame->GetBitmapFileName()->GetName(), "expl_gen0" + std::to_string(i + 1) + ".bmp");
            EXPECT_EQ(frame->GetAlphaFileName()->GetName(), "expl_gen_A_0" + std::to_string(i + 1) + ".bmp");
        }
    });
}

// Each row pairs a kind and size with the recipe it should produce. The light's expected RadiusZ
// is 3.6 times the size (35 → 126, 22.5 → 81). The first frame's expected size is size / 50 for
// kinds 2, 3 and 4 (35 → 0.7) and size / 40 for kinds 0, 1 and 7 (22.5 → 0.5625).
TEST_F(MkExplosionA, KindsAndSizesChooseRingLightFramesAndVolume)
{
    Run([] {
        Start start;
        struct Case
        {
            int Kind;
            float Size;
            const char* Ring; // null: none
            int32_t RingStart;
            float Red, Green, Blue;
            // A negative value skips the radius check; both size-5 rows use it.
            float Radius; // -1: not checked (the truncation of a float product)
            const char* FirstFrame;
            float FirstSize;
            float Volume;
        };
        const Case cases[] = {
            {3, 35, nullptr, 0, 80, 245, 220, 126, "expl_gen01_Red.bmp", 0.7f, 0.98f},
            {4, 50, nullptr, 0, 255, 192, 0, 180, "expl_gen01_yel.bmp", 1.0f, 0.98f},
            {1, 22.5f, "Ring.bmp", 0, 255, 192, 0, 81, "Expl_sup01.bmp", 0.5625f, 0.9f},
            {7, 25, nullptr, 0, 255, 192, 0, 90, "Explosie01.bmp", 0.625f, 0.98f},
            {2, 5, "Electricwave.bmp", 400, 34, 218, 40, -1, "expl_gen01.bmp", 0.1f, 0.4f},
            {0, 5, nullptr, 0, 255, 192, 0, -1, "Explosie01.bmp", 0.125f, 0.4f},
        };
        for (const Case& c : cases)
        {
            InstallRecordingSeams();
            CMkExplosionA* explosion = Explode(start, c.Kind, c.Size);
            const std::string at = "kind " + std::to_string(c.Kind) + " size " + std::to_string(c.Size);
            // ring is 1 when the kind has a shockwave cell, and it shifts every later index by
            // one. For kind 1, g_Cells holds the wave, two damage cells and the light at index 3.
            // For kind 3 it holds three cells, with the light at index 2.
            const size_t ring = c.Ring != nullptr ? 1 : 0;
            ASSERT_EQ(g_Cells.size(), 3u + ring) << at;
            if (c.Ring != nullptr)
            {
                EXPECT_EQ(g_Cells[0]->m_Shockwave.BitmapFileName->GetName(), c.Ring) << at;
                EXPECT_EQ(g_Cells[0]->m_Shockwave.StartTime, c.RingStart) << at;
            }
            const KovoCreateLightCellDescription& light = g_Cells[2 + ring]->m_Light;
            EXPECT_EQ(light.Light.ColorA[0], c.Red) << at;
            EXPECT_EQ(light.Light.ColorA[1], c.Green) << at;
            EXPECT_EQ(light.Light.ColorA[2], c.Blue) << at;
            if (c.Radius >= 0.0f)
            {
                EXPECT_EQ(light.Light.RadiusZ, c.Radius) << at;
            }
            CKovoAnimation& animation = explosion->GetAnimation();
            // The sound is the animation's second cell without a ring and its third with one.
            const auto* sound = dynamic_cast<CKovo3DSoundCell*>(animation.GetCell(1 + static_cast<int>(ring)));
            ASSERT_NE(sound, nullptr) << at;
            EXPECT_FLOAT_EQ(sound->GetVolume(), c.Volume) << at;
            const auto* first = dynamic_cast<CKovo3DSpriteCell*>(animation.GetCell(4 + static_cast<int>(ring)));
            ASSERT_NE(first, nullptr) << at;
            EXPECT_EQ(first->GetBitmapFileName()->GetName(), c.FirstFrame) << at;
            EXPECT_FLOAT_EQ(first->GetSize(), c.FirstSize) << at;
            // Without a ring there are 12 cells: two damage cells, the sound, the light and eight
            // frames.
            EXPECT_EQ(animation.GetCellCount(), 12 + static_cast<int>(ring)) << at;
        }
    });
}

// Calling OnSubLevelChange with the same sublevel on both sides must not build the recipe a second
// time.
TEST_F(MkExplosionA, AMoveToAnotherSubLevelAddsNoSecondSetOfCells)
{
    Run([] {
        Start start;
        InstallRecordingSeams();
        CMkExplosionA* explosion = Explode(start, 4, 50.0f);
        const int cells = explosion->GetAnimation().GetCellCount();
        explosion->OnSubLevelChange(start.m_SubLevel, start.m_SubLevel);
        EXPECT_EQ(explosion->GetAnimation().GetCellCount(), cells);
    });
}

// The seam is set to null both before and after. The explosion made here therefore comes from
// MkInstallGameEffects alone, and the next test starts from null.
TEST(MkGameEffects, StartUpGivesTheShotsTheGamesExplosion)
{
    MkProjectileExplosionSeam::Install(nullptr);
    MkInstallGameEffects();
    // The explosion is never added to a sublevel, so the unique_ptr owns and deletes it.
    std::unique_ptr<CKovoExplosionA> explosion(MkProjectileExplosionSeam::Make(ShotSound(), 3, 35.0f));
    // The dynamic_cast checks that the installed maker yields the game's class, not only the base
    // CKovoExplosionA.
    auto* game = dynamic_cast<CMkExplosionA*>(explosion.get());
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->GetKind(), 3);
    EXPECT_EQ(game->GetSize(), 35.0f);
    EXPECT_EQ(game->GetSound().GetName(), "mkshoot6.wav");
    EXPECT_TRUE(game->IsActive());
    MkProjectileExplosionSeam::Install(nullptr);
}
