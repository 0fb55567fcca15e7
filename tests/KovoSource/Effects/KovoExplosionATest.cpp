// Explosions: the recipe's timeline for each type, flag and size (through
// recording cells behind the seams), the moment the explosion ends, the
// default explosion seen, heard and hurting, a second sub-level adding no
// second set of cells, and the debug key's test explosion.
#include "KovoBareGame.h"
#include "EffectsTestSupport.h"
#include "RecordingCells.h"

#include "KovoEffectHooks.h"
#include "KovoExplosionA.h"

#include "Kovo3DSoundCell.h"
#include "Kovo3DSpriteCell.h"
#include "KovoAnimation.h"
#include "KovoGame.h"
#include "KovoGameResources.h"
#include "KovoGameState.h"
#include "KovoLevel.h"
#include "KovoSubLevelSettings.h"
#include "KovoGlobalSettings.h"

using namespace effectstest;

namespace
{
class KovoExplosionA : public EffectsTest
{
protected:
    // Runs the base setup first, then writes the two sounds and the sixteen bitmaps the default
    // recipe names, so the sprite and sound cells can load their files.
    void SetUp() override
    {
        EffectsTest::SetUp();
        WriteWav("expl6.wav", 0.5);
        WriteWav("bang.wav", 0.2);
        // Eight frames match the eight sprite cells of the recipe. The "0" in each name is fixed,
        // so this naming only works while the index stays a single digit.
        for (int i = 1; i <= 8; ++i)
        {
            // Each frame gets a colour bitmap in orange (0xFF8000) and an "_a" partner in white.
            // The rendering test looks for orange pixels because of this colour.
            WriteBitmap("Explosie0" + std::to_string(i) + ".bmp", 0xFF8000);
            WriteBitmap("Explosie0" + std::to_string(i) + "_a.bmp", 0xFFFFFF);
        }
    }
};

// The cells of the explosion's timeline by class name, in order.
std::vector<std::string> Kinds(CKovoExplosionA& a_Explosion)
{
    // Walks the cells from index 0 up to GetCellCount. The list is in the order the recipe added
    // them, so it can be compared as a whole sequence as well as counted.
    std::vector<std::string> kinds;
    CKovoAnimation& animation = a_Explosion.GetAnimation();
    for (int i = 0; i < animation.GetCellCount(); ++i)
        kinds.emplace_back(animation.GetCell(i)->GetClassName());
    return kinds;
}

int Count(const std::vector<std::string>& a_Kinds, const std::string& a_Kind)
{
    // std::count returns a difference type, so the result is cast to int to compare with the int
    // counts in the cases table.
    return static_cast<int>(std::count(a_Kinds.begin(), a_Kinds.end(), a_Kind));
}

CKovoExplosionA* Explode(Start& a_Start, const Vec3d& a_Position, const std::function<void(CKovoExplosionA&)>& a_Set = {})
{
    // The sub-level takes the explosion. Later tests see it deleted one frame after it is
    // destroyed, so the returned pointer must not be used past that frame.
    auto* explosion = new CKovoExplosionA();
    explosion->SetActive(true);
    explosion->SetPosition(a_Position);
    // The caller's settings are applied before AddGameObject. The recipe's cells appear when the
    // explosion is added to a sub-level, so settings made afterwards would not change the
    // timeline.
    if (a_Set)
        a_Set(*explosion);
    a_Start.m_SubLevel->AddGameObject(explosion);
    return explosion;
}

void LoadSounds(Start& a_Start)
{
    // ASSERT_TRUE inside a void helper returns only from this helper, not from the test. The file
    // name is streamed so a failure names the sound that could not be made.
    for (const char* name : {"expl6.wav", "bang.wav"})
        ASSERT_TRUE(a_Start.Sound()->GetSoundDefMgr().GetOrCreateSoundDef(name).IsNotNull()) << name;
}
// The game with nothing of its own: only its current level and sub-level matter here.
using CBareGame = CKovoBareGame;
} // namespace

TEST_F(KovoExplosionA, TheDefaultRecipeLaysOutDamageSoundLightFramesAndSmoke)
{
    Run([] {
        Start start;
        InstallRecordingSeams();
        // The name should start with "ExplosionA#": rfind with position 0 can only match at the
        // front, so a result of 0 means the name begins with it.
        CKovoExplosionA* explosion = Explode(start, {256.0f, 60.0f, 200.0f});
        EXPECT_EQ(explosion->GetName().rfind("ExplosionA#", 0), 0u);
        // Thirteen cells: damage, sound, damage, light, eight sprite frames, then the smoke.
        const std::vector<std::string> kinds = Kinds(*explosion);
        const std::vector<std::string> expected = {
            "CKovoDamageCell", "CKovo3DSoundCell", "CKovoDamageCell", "CKovoCreateLightCell",
            "CKovo3DSpriteCell", "CKovo3DSpriteCell", "CKovo3DSpriteCell", "CKovo3DSpriteCell",
            "CKovo3DSpriteCell", "CKovo3DSpriteCell", "CKovo3DSpriteCell", "CKovo3DSpriteCell", "CKovoRubbleCell"};
        EXPECT_EQ(kinds, expected);
        CKovoAnimation& animation = explosion->GetAnimation();

        // g_Cells holds only the cells made through the recording seams. That is four of them:
        // both damage cells, the light and the smoke, in timeline order. The sound and sprites are
        // real classes and are read from the animation by index instead.
        ASSERT_EQ(g_Cells.size(), 4u);
        const CRecordingCell& first = *g_Cells[0];
        EXPECT_EQ(first.m_Target, explosion->GetName());
        EXPECT_EQ(first.GetStartTime(), 0);
        // First stage: 100 a second within 175 for 400 ms from the start. The second stage begins
        // at 400, just as the first ends, with 50 a second within 140.
        EXPECT_EQ(first.m_DamagePerSecond, 100.0f);
        EXPECT_EQ(first.m_Radius, 175);
        EXPECT_EQ(first.GetRepeatDelay(), 0);
        EXPECT_EQ(first.GetLifeTime(), 400);
        EXPECT_FALSE(first.m_HasFilter);
        const CRecordingCell& second = *g_Cells[1];
        EXPECT_EQ(second.GetStartTime(), 400);
        EXPECT_EQ(second.m_DamagePerSecond, 50.0f);
        EXPECT_EQ(second.m_Radius, 140);
        EXPECT_EQ(second.GetLifeTime(), 400);

        // Cell 1 is the sound, right after the first damage cell in the expected list.
        const auto* sound = dynamic_cast<CKovo3DSoundCell*>(animation.GetCell(1));
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(sound->GetStartTime(), 0);
        EXPECT_FLOAT_EQ(sound->GetVolume(), 0.98f);

        const KovoCreateLightCellDescription& light = g_Cells[2]->m_Light;
        EXPECT_EQ(light.StartTime, 0);
        EXPECT_EQ(light.LightLifeTime, 1000);
        EXPECT_EQ(light.Light.RadiusFunction, "pszzzspmea");
        EXPECT_EQ(light.Light.RadiusFunctionTime, 1.0f);
        EXPECT_EQ(light.Light.RadiusFunctionType, 0);
        EXPECT_EQ(light.Light.RadiusA, 0.0f);
        EXPECT_EQ(light.Light.RadiusZ, 200.0f);
        // The start and end colours are equal, so the light keeps one colour while its radius goes
        // from 0 to 200.
        for (const float* color : {light.Light.ColorA, light.Light.ColorZ})
        {
            EXPECT_EQ(color[0], 255.0f);
            EXPECT_EQ(color[1], 192.0f);
            EXPECT_EQ(color[2], 0.0f);
            EXPECT_EQ(color[3], 255.0f);
        }

        const float scales[8] = {2.5f, 3.0f, 4.0f, 4.5f, 4.75f, 4.5f, 4.0f, 3.5f};
        // The frames start every 100 ms, except the last at 699 rather than 700. That makes 699
        // the last start in the default timeline, which the next test uses as its end time.
        const int32_t starts[8] = {0, 100, 200, 300, 400, 500, 600, 699};
        for (int i = 0; i < 8; ++i)
        {
            // Sprites are cells 4 to 11, after damage, sound, damage and light.
            const auto* frame = dynamic_cast<CKovo3DSpriteCell*>(animation.GetCell(4 + i));
            ASSERT_NE(frame, nullptr);
            EXPECT_EQ(frame->GetStartTime(), starts[i]);
            EXPECT_FLOAT_EQ(frame->GetSize(), scales[i]) << i;
        }

        const KovoRubbleCellDescription& smoke = g_Cells[3]->m_Rubble;
        EXPECT_EQ(smoke.StartTime, 200);
        // Compares addresses, not names: the smoke cell must point at the class's own file-name
        // object.
        EXPECT_EQ(smoke.BitmapFileName, &CKovoExplosionA::GetSmokeBitmapFileName());
        // The smoke's x and y come from the explosion's position (256, 60); z is not checked.
        EXPECT_EQ(smoke.Origin.x, 256.0f);
        EXPECT_EQ(smoke.Origin.y, 60.0f);
        EXPECT_EQ(smoke.Direction.y, 1.0f);
        EXPECT_EQ(smoke.CountMinimum, 1);
        EXPECT_EQ(smoke.CountMaximum, 1);
        EXPECT_EQ(smoke.LifeMinimum, 1200);
        EXPECT_EQ(smoke.LifeMaximum, 1799);
        EXPECT_FLOAT_EQ(smoke.ScaleMinimum, 2.0f);
        EXPECT_FLOAT_EQ(smoke.ScaleMaximum, 4.0f);
        EXPECT_EQ(smoke.SizeAtStart, 50.0f);
        EXPECT_EQ(smoke.SizeAtEnd, 100.0f);
        EXPECT_EQ(smoke.AlphaAtStart, 80.0f);
        EXPECT_EQ(smoke.AlphaAtEnd, 10.0f);
        EXPECT_EQ(smoke.Gravity, 0.0f);
        EXPECT_EQ(smoke.SpeedMinimum, 25.0f);
        EXPECT_EQ(smoke.SpeedMaximum, 40.0f);
        EXPECT_FLOAT_EQ(smoke.OffsetMinimum.x, -8.0f);
        EXPECT_EQ(smoke.OffsetMinimum.y, 0.0f);
        EXPECT_FLOAT_EQ(smoke.OffsetMaximum.y, 8.0f);
        // The smoke starts at 200 and repeats every 400 ms for a life of 1000.
        EXPECT_EQ(g_Cells[3]->GetRepeatDelay(), 400);
        EXPECT_EQ(g_Cells[3]->GetLifeTime(), 1000);
    });
}

TEST_F(KovoExplosionA, TypesFlagsAndSizesChooseTheCellsAndTheExplosionEndsWithItsLastCell)
{
    Run([] {
        Start start;
        InstallRecordingSeams();
        // One row per setup: type, flags, DisplayEffects value and size percentage. Then the
        // expected cell counts, the shockwave's start (-1 when there is none), the light's red,
        // the sound volume and the time the last cell starts.
        struct Case
        {
            int Type;
            bool SmokeOnly;
            bool Electric;
            int Effects;
            float Size;
            int Shockwaves, ShockwaveStart, Lights, Frames, Smokes, Throwers;
            float Red;
            float Volume;
            int32_t EndsAt;
        };
        // Worked rows: type 3 has six frames, no smoke, and a shockwave at 400, and ends at 1000.
        // Size 5 and smoke-only rows get volume 0.4 instead of 0.98. An electric explosion gets a
        // spark thrower only with DisplayEffects 3. Smoke-only drops light and frames and ends at
        // the second damage cell, at 400.
        const Case cases[] = {
            {1, false, false, 3, 25, 0, -1, 1, 8, 1, 0, 255, 0.98f, 699},
            {2, false, false, 3, 25, 1, 0, 1, 8, 1, 0, 34, 0.98f, 699},
            {3, false, false, 3, 25, 1, 400, 1, 6, 0, 0, 80, 0.98f, 1000},
            {0, false, false, 3, 5, 0, -1, 1, 8, 1, 0, 255, 0.4f, 699},
            {4, false, false, 3, 50, 0, -1, 1, 8, 1, 0, 255, 0.98f, 699},
            {1, true, false, 3, 50, 0, -1, 0, 0, 1, 0, 0, 0.4f, 400},
            {1, false, true, 2, 25, 0, -1, 1, 8, 1, 0, 255, 0.98f, 699},
            {1, false, true, 3, 25, 0, -1, 1, 8, 1, 1, 255, 0.98f, 699},
            {3, true, true, 3, 25, 0, -1, 0, 0, 0, 1, 0, 0.4f, 400},
        };
        int index = 0;
        for (const Case& c : cases)
        {
            // The setting is changed before each explosion is added, since the cells are laid out
            // on adding. It is set back to "2" after the loop.
            GET_GLOBAL_SETTING_DisplayEffects().SetValue(std::to_string(c.Effects));
            // g_Cells collects across explosions, so it is cleared per case to hold only this
            // case's recorded cells.
            g_Cells.clear();
            CKovoExplosionA* explosion = Explode(start, {256.0f, 60.0f, 200.0f}, [&](CKovoExplosionA& e) {
                e.m_Type = c.Type;
                e.m_SmokeOnly = c.SmokeOnly;
                e.m_Electric = c.Electric;
                e.m_SizePercentage = c.Size;
            });
            const std::vector<std::string> kinds = Kinds(*explosion);
            EXPECT_EQ(Count(kinds, "CKovoShockwaveCell"), c.Shockwaves) << index;
            EXPECT_EQ(Count(kinds, "CKovoDamageCell"), 2) << index;
            EXPECT_EQ(Count(kinds, "CKovo3DSoundCell"), 1) << index;
            EXPECT_EQ(Count(kinds, "CKovoCreateLightCell"), c.Lights) << index;
            EXPECT_EQ(Count(kinds, "CKovo3DSpriteCell"), c.Frames) << index;
            EXPECT_EQ(Count(kinds, "CKovoRubbleCell"), c.Smokes) << index;
            EXPECT_EQ(Count(kinds, "CKovoSparkGeneratorGeneratorCell"), c.Throwers) << index;
            for (const CRecordingCell* cell : g_Cells)
            {
                if (cell->m_Kind == std::string("CKovoShockwaveCell"))
                {
                    EXPECT_EQ(cell->GetStartTime(), c.ShockwaveStart) << index;
                    // Type 2 uses the ring bitmap; every other type in the table uses the electric
                    // wave.
                    EXPECT_EQ(cell->m_Shockwave.BitmapFileName->GetName(), c.Type == 2 ? "Ring.bmp" : "Electricwave.bmp");
                    EXPECT_EQ(cell->m_Shockwave.WaveLifeTime, 600);
                    EXPECT_EQ(cell->m_Shockwave.SizeAtEnd, 4.0f);
                }
                if (cell->m_Kind == std::string("CKovoCreateLightCell"))
                {
                    EXPECT_EQ(cell->m_Light.Light.ColorA[0], c.Red) << index;
                }
                if (cell->m_Kind == std::string("CKovoRubbleCell"))
                {
                    EXPECT_EQ(cell->m_Rubble.BitmapFileName->GetName(),
                              c.Type == 2 ? "Smoke_Green.bmp" : "smoke_05.bmp") << index;
                }
                if (cell->m_Kind == std::string("CKovoSparkGeneratorGeneratorCell"))
                {
                    // The thrower's velocity is random within ranges: |x| in [15, 20), y in [175,
                    // 225), z in [-20, 20). So only the bounds are checked.
                    const Vec3d& v = cell->m_Thrower.Velocity;
                    EXPECT_GE(std::fabs(v.x), 15.0f);
                    EXPECT_LT(std::fabs(v.x), 20.0f);
                    EXPECT_GE(v.y, 175.0f);
                    EXPECT_LT(v.y, 225.0f);
                    EXPECT_GE(v.z, -20.0f);
                    EXPECT_LT(v.z, 20.0f);
                    EXPECT_EQ(cell->m_Thrower.PathGravity, 9.8f);
                    EXPECT_EQ(cell->GetRepeatDelay(), 300);
                    EXPECT_EQ(cell->GetLifeTime(), 699);
                }
            }
            // The sound cell is a real class, so it is found by dynamic_cast in the animation
            // rather than in g_Cells.
            for (int i = 0; i < explosion->GetAnimation().GetCellCount(); ++i)
                if (auto* sound = dynamic_cast<CKovo3DSoundCell*>(explosion->GetAnimation().GetCell(i)))
                {
                    EXPECT_FLOAT_EQ(sound->GetVolume(), c.Volume) << index;
                }

            // The explosion lives until the frame in which its last cell starts.
            int32_t t = 0;
            // Run(0) starts the timeline at time 0. The 10 ms steps that follow are capped at 3000
            // ms so a case that never ends still stops.
            start.Run(0);
            while (!explosion->IsDestroyed() && t < 3000)
            {
                start.Run(10);
                t += 10;
            }
            // Rounds the last start up to the step. For example, (699 + 9) / 10 * 10 = 700 is the
            // first 10 ms step that reaches 699, while 1000 and 400 stay as they are.
            EXPECT_EQ(t, (c.EndsAt + 9) / 10 * 10) << index;
            // The extra frame lets the sub-level delete the destroyed explosion, so the next case
            // starts without it.
            start.Run(10); // deleted
            ++index;
        }
        GET_GLOBAL_SETTING_DisplayEffects().SetValue("2");
    });
}

TEST_F(KovoExplosionA, TheDefaultExplosionIsSeenHeardAndHurtsByTheRecipesAmounts)
{
    Run([] {
        Start start;
        InstallRecordingSeams();
        LoadSounds(start);
        // The baseline picture is taken before anything explodes; only pixels that differ from it
        // are counted later.
        start.Look(256.0f, 60.0f, 400.0f);
        const std::vector<uint32_t> before = start.Render();
        ASSERT_FALSE(before.empty());
        auto* near = new gametest::CRecordingGO("Near", {256.0f, 60.0f, 250.0f});  // 50 away
        auto* inner = new gametest::CRecordingGO("Inner", {256.0f, 60.0f, 350.0f}); // 150 away
        auto* far = new gametest::CRecordingGO("Far", {256.0f, 60.0f, 380.0f});     // 180 away
        // The casts give the initializer list one element type.
        for (CKovoGO* victim : {static_cast<CKovoGO*>(near), static_cast<CKovoGO*>(inner), static_cast<CKovoGO*>(far)})
        {
            victim->SetActive(true);
            start.m_SubLevel->AddGameObject(victim);
        }
        CKovoExplosionA* explosion = Explode(start, {256.0f, 60.0f, 200.0f});
        start.Run(20);
        // The number of samples in 20 ms at the null platform's rate: rate × 20 / 1000.
        const int bang = Loudness(PLATFORM_SOUND_NULL_RATE * 20 / 1000);
        EXPECT_GT(bang, 5000) << "heard at its start";
        const std::vector<uint32_t> fire = start.Render();
        int orange = 0;
        // Reads each pixel as 0xRRGGBB. It counts changed pixels with strong red, middling green
        // and little blue, which is the orange of the frame bitmaps.
        for (size_t i = 0; i < fire.size(); ++i)
            if (fire[i] != before[i] && ((fire[i] >> 16) & 0xFF) > 0xC0 && ((fire[i] >> 8) & 0xFF) > 0x40 &&
                ((fire[i] >> 8) & 0xFF) < 0xC0 && (fire[i] & 0xFF) < 0x40)
                ++orange;
        EXPECT_GT(orange, 50) << "the fire ball on the screen";
        // Runs 20 ms frames until the explosion is destroyed, for up to 2 seconds.
        for (int t = 20; t < 2000 && !explosion->IsDestroyed(); t += 20)
            start.Run(20);
        EXPECT_TRUE(explosion->IsDestroyed());

        float nearTotal = 0.0f;
        for (float amount : near->m_Damage)
            nearTotal += amount;
        float innerTotal = 0.0f;
        for (float amount : inner->m_Damage)
            innerTotal += amount;
        // 100 a second until 400 ms, then 50 a second until the end at 700 (in 20 ms frames).
        EXPECT_NEAR(nearTotal, 100.0f * 0.4f + 50.0f * 0.3f, 2.5f);
        // The tolerance of 2.5 covers frame rounding: one 20 ms frame at 100 a second is 2. Inner,
        // at 150, gets only the first stage's 100 × 0.4 = 40.
        EXPECT_NEAR(innerTotal, 100.0f * 0.4f, 2.5f) << "beyond the second stage's 140";
        EXPECT_TRUE(far->m_Damage.empty()) << "beyond 175";
        // The name is kept now because the pointer is gone after the next frame deletes the
        // explosion.
        const std::string name = explosion->GetName();
        start.Run(20);
        EXPECT_EQ(start.m_SubLevel->FindGameObjectByName(name), nullptr) << "deleted";
    });
}

TEST_F(KovoExplosionA, SoundsAddedByTheCreatorKeepItAliveAndAnotherSubLevelAddsNoSecondSet)
{
    Run([] {
        Start start;
        InstallRecordingSeams();
        LoadSounds(start);
        // Static storage, so the file name outlives the explosion and its cells.
        static const CKovoSoundFileName c_Bang("bang.wav");
        auto* late = new CKovoExplosionA();
        late->SetActive(true);
        // AddSound takes seconds. Before the explosion is added, the animation holds only these
        // two cells, so cell 1 is the 1.5 s sound starting at 1500.
        late->AddSound(c_Bang, 0.5f);
        late->AddSound(c_Bang, 1.5f);
        EXPECT_EQ(late->GetAnimation().GetCell(1)->GetStartTime(), 1500);
        start.m_SubLevel->AddGameObject(late);
        const int cells = late->GetAnimation().GetCellCount();
        // The two added sounds plus the thirteen default cells laid out on adding.
        EXPECT_EQ(cells, 2 + 13);

        // Moved to another sub-level: the cells stay, no second set is laid out.
        start.m_SubLevel->RemoveGameObject(late);
        CNaloRCPointer<CKovoSubLevel> other(new CKovoSubLevel("Other"));
        other->AddGameObject(late);
        EXPECT_EQ(late->GetAnimation().GetCellCount(), cells);
        other->RemoveGameObject(late);
        start.m_SubLevel->AddGameObject(late);

        int32_t t = 0;
        start.Run(0); // the timeline starts
        while (!late->IsDestroyed() && t < 3000)
        {
            start.Run(10);
            t += 10;
        }
        // The added sound at 1500 is the last start, later than the recipe's 699, so it keeps the
        // explosion alive until then.
        EXPECT_EQ(t, 1500);
    });
}

TEST_F(KovoExplosionA, TheTestExplosionLiesAheadOfTheCameraInTheCurrentSubLevel)
{
    Run([] {
        Start start;
        InstallRecordingSeams();
        // Static, so the captureless lambda below can return it.
        static CNaloRCPointer<CKovoSubLevel> s_Current;
        std::string answer;
        // With no sub-level source set, the call asserts on a null pointer.
        EXPECT_ASSERTION(CKovoExplosionA::CreateTestExplosion(answer), "m_Pointer");
        s_Current = start.m_SubLevel;
        CKovoExplosionA::SetCurrentSubLevelSource([] { return s_Current; });
        start.Look(256.0f, 60.0f, 400.0f);
        EXPECT_TRUE(CKovoExplosionA::CreateTestExplosion(answer));
        // The camera stands at z 400, and the explosion is placed 200 ahead of it at z 200.
        EXPECT_EQ(answer, "Created explosion at: 256.000000, 60.000000, 200.000000");
        CKovoExplosionA* made = nullptr;
        // Keeps the last explosion the list yields.
        for (CKovoGOListIterator it = start.m_SubLevel->GetGameObjectList(); it.IsValid(); it.Next())
            if (auto* explosion = dynamic_cast<CKovoExplosionA*>(it.Get()))
                made = explosion;
        ASSERT_NE(made, nullptr);
        EXPECT_TRUE(made->IsActive());
        EXPECT_NEAR(made->GetPosition().z, 200.0f, 1e-3f);
        // Thirteen cells: the default recipe, laid out because the explosion went into the
        // sub-level.
        EXPECT_EQ(made->GetAnimation().GetCellCount(), 13);

        // With no camera the call still returns true, but the answer reports the missing camera.
        CKovoEngine::Instance().SetCurrentCamera(CNaloRCPointer<CKovoCamera>());
        EXPECT_TRUE(CKovoExplosionA::CreateTestExplosion(answer));
        EXPECT_EQ(answer, "No current camera (?)");
        // Clearing the source and the static pointer leaves no hold on the sub-level after the
        // test.
        CKovoExplosionA::SetCurrentSubLevelSource(nullptr);
        s_Current.Release();
    });
}

TEST_F(KovoExplosionA, OnceTheEffectHooksAreInstalledTheTestExplosionGoesIntoTheGamesCurrentSubLevel)
{
    Run([] {
        Start start;
        // The hooks go in before the recording seams.
        KovoInstallEffectHooks();
        InstallRecordingSeams();
        start.Look(256.0f, 60.0f, 400.0f);
        std::string answer;
        {
            // The game lives in its own block, so it is destroyed before the links are reinstalled
            // below.
            CBareGame game;
            // No current sub-level yet.
            EXPECT_ASSERTION(CKovoExplosionA::CreateTestExplosion(answer), "m_Pointer");
            // The game takes a sub-level as current when its current level
            // has one of that name; the level's own stays unloaded.
            CNaloRCPointer<CKovoLevel> level(new CKovoLevel("Level1"));
            // A separate, empty sub-level that only shares the name of start's sub-level.
            level->AddSubLevel(CNaloRCPointer<CKovoSubLevel>(new CKovoSubLevel(start.m_SubLevel->GetName())));
            game.AddLevel(level);
            level.Release();
            game.SetCurrentLevel(game.GetLevelByName("Level1"));
            game.SetCurrentSubLevel(start.m_SubLevel);
            EXPECT_TRUE(CKovoExplosionA::CreateTestExplosion(answer));
            EXPECT_EQ(answer, "Created explosion at: 256.000000, 60.000000, 200.000000");
            int made = 0;
            for (CKovoGOListIterator it = start.m_SubLevel->GetGameObjectList(); it.IsValid(); it.Next())
                made += dynamic_cast<CKovoExplosionA*>(it.Get()) != nullptr ? 1 : 0;
            // Exactly one explosion went into start's sub-level, the one the game reports as
            // current.
            EXPECT_EQ(made, 1);
            // Cleared while the game is still alive, before the block ends.
            game.SetCurrentSubLevel(CNaloRCPointer<CKovoSubLevel>());
        }
        // The game took its links with it.
        CKovoGameLink::Install(&start.m_Game);
        // Removed so later tests in this process run without the hooks.
        KovoRemoveEffectHooks();
    });
}
