// Texture animators and the liquid effect on a loaded world, without the
// engine wrapper: the liquid's waves and their phases, checked entity
// values, the bitmap scroller's cell and texture claim, and the text
// scroll cell's wrap-around.
#include "TextureAnimatorTestSupport.h"
#include "WorldTestSupport.h"

#include "KovoAnimationCell.h"
#include "KovoClock.h"
#include "KovoDebugSwitches.h"
#include "KovoEffectLiquid.h"
#include "KovoGOFactoryTemplate.h"
#include "KovoTextureBitmapScrollAnimator.h"
#include "KovoTextureTextScrollAnimationCell.h"
#include "KovoTextureTextScrollAnimator.h"

#include "NaloFileSystem.h"

#include "World/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace gametest;
using namespace texanimtest;

namespace
{
// A full turn in radians, the range the liquid's phases wrap into.
constexpr double TWO_PI = 2.0 * M_PI;

// Two textures: water from the 16 x 16 coordinate picture, and a 64 x 64 checker named screen, the
// sizes asserted in the scroller tests.
const char* const c_Rooms = "texture water bmp water.bmp\n"
                            "texture screen checker 10 20 30 200 100 50\n"
                            "room 0 0 0 256 128 256 water\n"
                            "corridor 256 0 0 384 128 128 screen\n"
                            "start 64 40 128 0\n";

// A cell that only stands in the animation; the setups handed to the maker.
class CProbeCell : public CKovoAnimationCell
{
public:
    // Starts at time 0 and never ends by itself; it does no drawing.
    CProbeCell() : CKovoAnimationCell(0) {}
    bool CanEndWhileAlive(int32_t) override { return false; }
    const char* GetClassName() const override { return "CProbeCell"; }
};
// Every setup handed to the maker in creation order; SetUp clears it so each test sees only its
// own scrollers.
std::vector<CKovoTextureBitmapScrollCellSetup> g_Setups;
// Records the setup so a test can check what the scroller computed, and gives the scroller a cell
// that draws nothing.
CKovoAnimationCell* MakeProbeCell(const CKovoTextureBitmapScrollCellSetup& a_Setup)
{
    g_Setups.push_back(a_Setup);
    return new CProbeCell();
}

class KovoTextureAnimators : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // Files are read and written in the current folder, where water.bmp is written next.
        CNaloFileSystem::Instance()->SetBaseFolder(".");
        WriteCoordinateBmp("water.bmp");
        m_Game.m_Factories.emplace_back(new CKovoGOFactoryTemplate<CKovoEffectLiquid, KovoEffectLiquidEntity>(
            CKovoEffectLiquid::GetEntityName()));
        m_Game.m_Factories.emplace_back(
            new CKovoGOFactoryTemplate<CKovoTextureBitmapScrollAnimator, KovoTextureBitmapScrollerEntity>(
                CKovoTextureBitmapScrollAnimator::GetEntityName()));
        g_Setups.clear();
        // The previous maker is kept and put back in TearDown.
        m_OldMaker = CKovoTextureBitmapScrollAnimator::SetScrollCellMaker(MakeProbeCell);
    }
    void TearDown() override
    {
        // Exiting lets each object leave and restore its texture before the rest of the fixture is
        // taken down; a test that never called Load has no sub-level.
        if (m_SubLevel.IsNotNull())
            m_SubLevel->Exit();
        m_SubLevel.Release();
        CKovoTextureBitmapScrollAnimator::SetScrollCellMaker(m_OldMaker);
        GameTest::TearDown();
    }
    // The rooms and the entity lines, loaded without the engine.
    void Load(const std::string& a_Entities)
    {
        // Writes the level from the rooms, the shared class lines and the given entities, then
        // builds the world and its objects without the engine wrapper.
        worldtest::WriteLevel("Test.bsp", std::string(c_Rooms) + c_Classes + a_Entities);
        m_SubLevel = new CKovoSubLevel("SubLevel1_1", "Test.bsp");
        // The world must exist before the objects, which look up their textures in it.
        ASSERT_TRUE(m_SubLevel->CreateWorldFromFile());
        ASSERT_TRUE(m_SubLevel->CreateObjectsFromEntities());
    }
    geBitmap* Texture(const char* a_Name) const
    {
        return geWorld_GetBitmapByName(m_SubLevel->GetEngineWorld(), a_Name);
    }
    // Gives nullptr when no object has the name or it is of another type.
    template <class T>
    T* Object(const char* a_NaloName) const
    {
        return dynamic_cast<T*>(m_SubLevel->FindGameObjectByNaloName(a_NaloName));
    }
    // Matches a part of any reported error, so a test names only the part it cares about.
    bool Reported(const std::string& a_Text) const
    {
        return std::any_of(m_Application.m_Errors.begin(), m_Application.m_Errors.end(),
                           [&](const std::string& error) { return error.find(a_Text) != std::string::npos; });
    }

    CNaloRCPointer<CKovoSubLevel> m_SubLevel;
    KovoTextureBitmapScrollCellMaker m_OldMaker = nullptr;
};

// All other fields start zeroed; the values here are handed to the liquid unchecked, so tests can
// pass invalid ones.
KovoEffectLiquidEntity LiquidEntity(int32_t a_HorizontalAmplitude, int32_t a_VerticalAmplitude,
                                    float a_HorizontalSpeed, float a_VerticalSpeed, const char* a_Texture)
{
    KovoEffectLiquidEntity entity{};
    entity.NaloName = "Pond";
    entity.Origin = Vec3d{1.0f, 2.0f, 3.0f};
    entity.HorizontalAmplitude = a_HorizontalAmplitude;
    entity.VerticalAmplitude = a_VerticalAmplitude;
    entity.HorizontalSpeed = a_HorizontalSpeed;
    entity.VerticalSpeed = a_VerticalSpeed;
    entity.TextureName = a_Texture;
    entity.Active = 1;
    return entity;
}
} // namespace

// Each Wave rebuilds the texture from the saved copy, stepping the phases by the seconds given; a
// step while not drawn and removal from the sub-level are checked too.
TEST_F(KovoTextureAnimators, LiquidRebuildsTheTextureFromItsCopyByColumnAndRowWaves)
{
    Load("entity EffectLiquid NaloName=Pool GroupName=Water Origin=\"128 10 128\" HorizontalAmplitude=4 "
         "VerticalAmplitude=6 HorizontalSpeed=1.5 VerticalSpeed=2 TextureName=water Active=1\n");
    auto* liquid = Object<CKovoEffectLiquid>("Pool");
    ASSERT_NE(liquid, nullptr);
    EXPECT_TRUE(liquid->GetInitialized());
    EXPECT_TRUE(liquid->GetActive());
    EXPECT_EQ(liquid->GetGroupName(), "Water");
    // The liquid asks to be called at most every 200 ms, as the engine test also shows.
    EXPECT_EQ(liquid->GetMinCallInterval(), 200);
    EXPECT_FLOAT_EQ(liquid->GetPosition().x, 128.0f);
    int width = 0, height = 0;
    const std::vector<uint32_t> saved = ReadTexture(Texture("water"), width, height);
    ASSERT_EQ(saved, CoordinatePicture());

    // Each step starts again from the saved picture: columns follow the
    // vertical wave, rows the horizontal one, each one cosine period across.
    for (const double seconds : {0.5, 1.25})
    {
        liquid->Wave(static_cast<float>(seconds));
        const Rotations rotations = FindRotations(saved, ReadTexture(Texture("water")), width, height);
        ASSERT_TRUE(rotations.Found);
        EXPECT_TRUE(IsWave(rotations.Columns, liquid->GetLiquid().VerticalPhase, 6));
        EXPECT_TRUE(IsWave(rotations.Rows, liquid->GetLiquid().HorizontalPhase, 4));
    }
    EXPECT_NEAR(liquid->GetLiquid().VerticalPhase, 2.0 * 1.75, 1e-5);
    EXPECT_NEAR(liquid->GetLiquid().HorizontalPhase, 1.5 * 1.75, 1e-5);

    // Not drawn in a frame: the step leaves texture and phases alone.
    const std::vector<uint32_t> shown = ReadTexture(Texture("water"));
    // No frame is drawn in this fixture, so the texture counts as not visible and the step changes
    // nothing.
    liquid->LiquidStep(m_SubLevel->GetEngineWorld(), 1.0f);
    EXPECT_EQ(ReadTexture(Texture("water")), shown);
    EXPECT_NEAR(liquid->GetLiquid().VerticalPhase, 3.5, 1e-5);

    // Leaving puts the saved picture back.
    m_SubLevel->RemoveGameObject(liquid);
    EXPECT_EQ(ReadTexture(Texture("water")), saved);
    EXPECT_FALSE(liquid->GetInitialized());
    EXPECT_EQ(liquid->GetLiquid().Original, nullptr);
    delete liquid;
}

// A phase beyond a full turn is wrapped back into [0, 2 pi) rather than set back to 0, in both
// directions.
TEST_F(KovoTextureAnimators, LiquidPhasesWrapAroundInsteadOfRestarting)
{
    Load("entity EffectLiquid NaloName=Pool Origin=\"128 10 128\" HorizontalAmplitude=8 VerticalAmplitude=8 "
         "HorizontalSpeed=1 VerticalSpeed=-1 TextureName=water Active=1\n");
    auto* liquid = Object<CKovoEffectLiquid>("Pool");
    ASSERT_NE(liquid, nullptr);
    const std::vector<uint32_t> saved = ReadTexture(Texture("water"));
    // Speed 1 gives 7 radians, wrapped to about 0.717; speed -1 gives -7, which wraps to 4 pi - 7,
    // about 5.566.
    liquid->Wave(7.0f);
    // 7 radians on is 7 - 2 pi; backwards it is 2 pi - (7 - 2 pi).
    EXPECT_NEAR(liquid->GetLiquid().HorizontalPhase, 7.0 - TWO_PI, 1e-4);
    EXPECT_NEAR(liquid->GetLiquid().VerticalPhase, 2.0 * TWO_PI - 7.0, 1e-4);
    const Rotations rotations = FindRotations(saved, ReadTexture(Texture("water")), 16, 16);
    ASSERT_TRUE(rotations.Found);
    // The wave is compared with the unwrapped phases -7 and 7, which works because the shift
    // follows a cosine, equal at a phase and at that phase plus a whole turn.
    EXPECT_TRUE(IsWave(rotations.Columns, -7.0, 8));
    EXPECT_TRUE(IsWave(rotations.Rows, 7.0, 8));
    // A speed of 0 keeps the starting shape: (cos((i + 1) 2 pi / n) + 1) a / 2.
    for (int i = 0; i < 64; ++i)
        EXPECT_TRUE(IsWaveShift(CKovoEffectLiquid::Shift(0.0f, i, 64, 8), 0.0, i, 64, 8)) << i;
}

TEST_F(KovoTextureAnimators, LiquidEntityValuesAreCheckedBeforeAnyCopy)
{
    // No entities: only the world, so each case adds its own liquid.
    Load("");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        KovoEffectLiquidEntity Entity;
        bool Starts;
        const char* Error;
    };
    // Negative amplitudes and non-finite speeds are reported but the liquid still starts;
    // amplitude 15 is accepted silently while 16, against the 16-pixel texture, stops the start
    // without a report, as does a missing texture name or one the world lacks.
    const Case cases[] = {
        {LiquidEntity(-3, 2, 1.0f, 1.0f, "water"), true, "Invalid HorizontalAmplitude value"},
        {LiquidEntity(2, -100, 1.0f, 1.0f, "water"), true, "Invalid VerticalAmplitude value"},
        {LiquidEntity(2, 2, nan, 1.0f, "water"), true, "Invalid HorizontalSpeed value"},
        {LiquidEntity(2, 2, 1.0f, inf, "water"), true, "Invalid VerticalSpeed value"},
        {LiquidEntity(15, 15, 1.0f, 1.0f, "water"), true, nullptr},
        {LiquidEntity(16, 2, 1.0f, 1.0f, "water"), false, nullptr},
        {LiquidEntity(2, 16, 1.0f, 1.0f, "water"), false, nullptr},
        {LiquidEntity(2, 2, 1.0f, 1.0f, "nothere"), false, nullptr},
        {LiquidEntity(2, 2, 1.0f, 1.0f, nullptr), false, nullptr},
    };
    const std::vector<uint32_t> saved = ReadTexture(Texture("water"));
    for (const Case& c : cases)
    {
        m_Application.m_Errors.clear();
        // A copy, because CreateFromEntity takes a pointer it may read through and the cases are
        // const.
        KovoEffectLiquidEntity entity = c.Entity;
        auto* liquid = dynamic_cast<CKovoEffectLiquid*>(CKovoEffectLiquid::CreateFromEntity(&entity));
        ASSERT_NE(liquid, nullptr);
        // Adding the liquid to the sub-level is what starts it and makes the checks and reports
        // shown below.
        m_SubLevel->AddGameObject(liquid);
        EXPECT_EQ(liquid->GetInitialized(), c.Starts) << entity.HorizontalAmplitude << " " << entity.VerticalAmplitude;
        if (c.Error != nullptr)
            EXPECT_TRUE(Reported(c.Error)) << c.Error;
        else
            EXPECT_TRUE(m_Application.m_Errors.empty());
        if (c.Starts)
        {
            // Whatever came in, every copy stays inside the bitmaps.
            liquid->Wave(0.3f);
            const CKovoEffectLiquid::Liquid& state = liquid->GetLiquid();
            EXPECT_GE(state.HorizontalAmplitude, 0);
            EXPECT_GE(state.VerticalAmplitude, 0);
            EXPECT_TRUE(std::isfinite(state.HorizontalPhase) && std::isfinite(state.VerticalPhase));
            EXPECT_TRUE(FindRotations(saved, ReadTexture(Texture("water")), 16, 16).Found);
        }
        // Removing and deleting each liquid restores the texture, so every case starts from the
        // same saved picture.
        m_SubLevel->RemoveGameObject(liquid);
        delete liquid;
        EXPECT_EQ(ReadTexture(Texture("water")), saved);
    }
}

// Each case gives the bitmap file the scroller keeps, the periods after the check, and whether an
// error is reported.
TEST_F(KovoTextureAnimators, BitmapScrollerEntitiesGiveCheckedValues)
{
    struct Case
    {
        const char* BitmapName;
        float XPeriod;
        float YPeriod;
        const char* FileName;
        const char* Error;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A null or empty bitmap name falls back to Text_scl.bmp without complaint; names holding path
    // parts are reported and fall back too; a negative or NaN period is reported and set to 0.
    const Case cases[] = {
        {nullptr, 2.0f, 0.0f, "Text_scl.bmp", nullptr},
        {"", 2.0f, 0.0f, "Text_scl.bmp", nullptr},
        {"clouds", 2.0f, 0.5f, "clouds.bmp", nullptr},
        {"..\\Settings\\GAME", 2.0f, 0.0f, "Text_scl.bmp", "Invalid BitmapName value"},
        {"sub/clouds", 2.0f, 0.0f, "Text_scl.bmp", "Invalid BitmapName value"},
        {"C:clouds", 2.0f, 0.0f, "Text_scl.bmp", "Invalid BitmapName value"},
        {"clouds", -1.0f, 0.0f, "clouds.bmp", "Invalid XPeriod value"},
        {"clouds", nan, 0.0f, "clouds.bmp", "Invalid XPeriod value"},
        {"clouds", 1.0f, -0.5f, "clouds.bmp", "Invalid YPeriod value"},
    };
    for (const Case& c : cases)
    {
        m_Application.m_Errors.clear();
        // Not added to a sub-level, so the scroller stays inactive whatever the entity says, and
        // no texture is claimed.
        KovoTextureBitmapScrollerEntity entity{
            "Sign", "Signs", Vec3d{1.0f, 2.0f, 3.0f}, 4, 5, c.XPeriod, c.YPeriod, 0, "screen", c.BitmapName, 0, 0, 0};
        auto* scroller = dynamic_cast<CKovoTextureBitmapScrollAnimator*>(
            CKovoTextureBitmapScrollAnimator::CreateFromEntity(&entity));
        ASSERT_NE(scroller, nullptr);
        EXPECT_EQ(scroller->GetBitmapFileName(), c.FileName);
        EXPECT_FLOAT_EQ(scroller->GetXPeriod(), std::isfinite(c.XPeriod) && c.XPeriod >= 0.0f ? c.XPeriod : 0.0f);
        // Only YPeriod cases with a number are listed, so the plain comparison covers them.
        EXPECT_FLOAT_EQ(scroller->GetYPeriod(), c.YPeriod >= 0.0f ? c.YPeriod : 0.0f);
        if (c.Error != nullptr)
            EXPECT_TRUE(Reported(c.Error)) << c.Error;
        else
            EXPECT_TRUE(m_Application.m_Errors.empty());
        EXPECT_EQ(scroller->GetNaloName(), "Sign");
        EXPECT_EQ(scroller->GetGroupName(), "Signs");
        EXPECT_FLOAT_EQ(scroller->GetPosition().z, 3.0f);
        // A scroller always keeps a backup of its texture, whatever the entity holds.
        EXPECT_TRUE(scroller->GetUseBackup());
        EXPECT_FALSE(scroller->GetActive());
        delete scroller;
    }

    // Without a texture name there is nothing to animate, and nothing is said.
    m_Application.m_Errors.clear();
    // An empty or missing texture name makes no object and reports nothing.
    KovoTextureBitmapScrollerEntity none{"Sign", nullptr, Vec3d{}, 0, 0, 1.0f, 1.0f, 0, "", "clouds", 0, 1, 0};
    EXPECT_EQ(CKovoTextureBitmapScrollAnimator::CreateFromEntity(&none), nullptr);
    none.TextureName = nullptr;
    EXPECT_EQ(CKovoTextureBitmapScrollAnimator::CreateFromEntity(&none), nullptr);
    EXPECT_TRUE(m_Application.m_Errors.empty());
    none.TextureName = "screen";
    // The empty name trips a check instead of an error report; FailedCheck gives the failed
    // expression.
    none.NaloName = "";
    EXPECT_EQ(FailedCheck([&] { CKovoTextureBitmapScrollAnimator::CreateFromEntity(&none); }),
              "strlen(a_Entity->NaloName) > 0");
}

// Two scrollers: one with a normal target on the screen texture, one whose target lies outside the
// water texture; both setups and the texture restore are checked.
TEST_F(KovoTextureAnimators, BitmapScrollerClaimsItsTextureHandsItsCellTheSizesAndRestoresIt)
{
    Load("entity TextureBitmapScroller NaloName=Sign Origin=\"300 64 64\" TargetX=3 TargetY=2 XPeriod=2 YPeriod=0 "
         "TextureName=screen BitmapName=clouds Active=1\n"
         "entity TextureBitmapScroller NaloName=Wide Origin=\"64 64 64\" TargetX=16 TargetY=0 XPeriod=1 "
         "TextureName=water Active=1\n");
    auto* sign = Object<CKovoTextureBitmapScrollAnimator>("Sign");
    auto* wide = Object<CKovoTextureBitmapScrollAnimator>("Wide");
    ASSERT_NE(sign, nullptr);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(sign->GetTextureBitmap(), Texture("screen"));
    ASSERT_EQ(g_Setups.size(), 2u);
    // The order in which the scrollers were made is not relied on; each setup is matched by the
    // animator name it carries.
    const CKovoTextureBitmapScrollCellSetup* signSetup =
        g_Setups[0].TextureAnimatorName == sign->GetName() ? &g_Setups[0] : &g_Setups[1];
    const CKovoTextureBitmapScrollCellSetup* wideSetup = signSetup == &g_Setups[0] ? &g_Setups[1] : &g_Setups[0];
    EXPECT_EQ(signSetup->StartTime, 0);
    EXPECT_EQ(*signSetup->SourceFileName, "clouds.bmp");
    EXPECT_EQ(signSetup->TextureWidth, 64);
    EXPECT_EQ(signSetup->TextureHeight, 64);
    EXPECT_FLOAT_EQ(signSetup->HorizontalPeriod, 2.0f);
    EXPECT_FLOAT_EQ(signSetup->VerticalPeriod, 0.0f);
    EXPECT_EQ(signSetup->DestinationX, 3);
    EXPECT_EQ(signSetup->DestinationY, 2);
    EXPECT_EQ(signSetup->ScrollX, 0);
    EXPECT_EQ(signSetup->ScrollY, 0);
    ASSERT_EQ(sign->GetAnimation().GetCellCount(), 1);
    // The cell is repeated every 100 ms and has no end of life.
    EXPECT_EQ(sign->GetAnimation().GetCell(0)->GetRepeatDelay(), 100);
    EXPECT_EQ(sign->GetAnimation().GetCell(0)->GetLifeTime(), KOVOTIME_NONE);
    // A target outside the texture is reported and moved to the corner.
    EXPECT_TRUE(Reported("target 16,0 lies outside texture 'water' of 16 x 16"));
    EXPECT_EQ(wideSetup->DestinationX, 0);
    EXPECT_EQ(wideSetup->TextureWidth, 16);

    // The saved picture is the texture as the scroller found it (made 24-bit).
    int width = 0, height = 0;
    const std::vector<uint32_t> saved = ReadTexture(Texture("screen"), width, height);
    ASSERT_EQ(saved.size(), 64u * 64u);
    // The texture was turned into 24-bit RGB when the scroller claimed it.
    geBitmap_Info info{};
    ASSERT_TRUE(geBitmap_GetInfo(Texture("screen"), &info, nullptr));
    EXPECT_EQ(info.Format, GE_PIXELFORMAT_24BIT_RGB);

    // A second animator on the same texture is refused.
    KovoTextureBitmapScrollerEntity second{"Second", nullptr, Vec3d{}, 0, 0, 1.0f, 1.0f, 0, "screen", "", 0, 1, 0};
    CKovoGO* intruder = CKovoTextureBitmapScrollAnimator::CreateFromEntity(&second);
    // The texture is already claimed, so adding a second animator for it fails the check on the
    // result of the claim.
    EXPECT_EQ(FailedCheck([&] { m_SubLevel->AddGameObject(intruder); }), "result");

    // Whatever was drawn, leaving restores the saved picture byte for byte and frees the texture.
    ASSERT_TRUE(geBitmap_BlitBitmap(Texture("water"), Texture("screen")));
    EXPECT_NE(ReadTexture(Texture("screen")), saved);
    m_SubLevel->RemoveGameObject(sign);
    delete sign;
    EXPECT_EQ(ReadTexture(Texture("screen")), saved);
    // After the sign has gone, the texture can be claimed again; it is released at once so
    // TearDown finds it free.
    EXPECT_TRUE(m_SubLevel->LockTexture("screen"));
    m_SubLevel->UnlockTexture("screen");
}

// With no maker installed, the scroller reports it cannot draw and destroys itself on its first
// frame.
TEST_F(KovoTextureAnimators, BitmapScrollerWithoutItsCellSaysSoAndEnds)
{
    CKovoTextureBitmapScrollAnimator::SetScrollCellMaker(nullptr);
    Load("entity TextureBitmapScroller NaloName=Sign Origin=\"300 64 64\" XPeriod=2 TextureName=screen Active=1\n");
    auto* sign = Object<CKovoTextureBitmapScrollAnimator>("Sign");
    ASSERT_NE(sign, nullptr);
    EXPECT_TRUE(Reported("no scroll cell to draw with"));
    // One frame after loading is enough for the scroller to end.
    Advance(20);
    m_SubLevel->OnFrameCall();
    EXPECT_TRUE(sign->IsDestroyed());
}

TEST_F(KovoTextureAnimators, TextScrollersAreNotMadeWhileFontsAreSkippedOrWithoutTexture)
{
    // Not added to a sub-level; only the factory function is exercised.
    KovoTextureTextScrollerEntity entity{
        "Banner", nullptr, Vec3d{}, 0, 0, 4, 0, 0, "screen", "Arial", "Hello", 0, 1, 0};
    // With fonts skipped no text scroller is made; the debug font switch makes the refusal show up
    // in the trace lines.
    SetSwitch(GET_GLOBAL_SETTING_DebugSkipFonts(), true);
    SetSwitch(GET_GLOBAL_SETTING_DebugFont(), true);
    EXPECT_EQ(CKovoTextureTextScrollAnimator::CreateFromEntity(&entity), nullptr);
    EXPECT_TRUE(std::any_of(TraceLines().begin(), TraceLines().end(), [](const std::string& a_Line) {
        return a_Line.find("CKovoTextureTextScrollAnimator::CreateFromEntity(): not allowed to create font; return "
                           "NULL") != std::string::npos;
    }));
    // Fonts are allowed again, so the second nullptr is due to the empty texture name alone.
    GET_GLOBAL_SETTING_DebugSkipFonts().SetValue("0");
    entity.TextureName = "";
    EXPECT_EQ(CKovoTextureTextScrollAnimator::CreateFromEntity(&entity), nullptr);
}

// Advance moves the text's offset by the step and wraps it by texture plus text width once it
// leaves past either edge.
TEST(KovoTextureTextScrollCell, TheTextLeavesAtOneEdgeAndComesBackAtTheOther)
{
    struct Case
    {
        int32_t Offset, Step, Texture, Text, Next;
    };
    // E.g. 296 + 4 is 300, not below the text width 300, so 428 is taken off, giving -128; -128 -
    // 4 is -132, below -128, so 428 is added, giving 296; 0 + 1000 loses 428 twice, giving 144.
    const Case cases[] = {
        {0, 4, 128, 300, 4},
        {292, 4, 128, 300, 296},
        // From exactly the text's width it drops by texture and text: just outside the right edge.
        {296, 4, 128, 300, -128},
        {299, 4, 128, 300, -125},
        // Backwards it rises by the same amount below -texture.
        {-128, -4, 128, 300, 296},
        {-126, -1, 128, 300, -127},
        // An empty text is gone at once.
        {0, 0, 64, 0, -64},
        {-10, 3, 64, 0, -7},
        {-2, 3, 64, 0, -63},
        // Steps from level data larger than a round, or at the ends of the range.
        {0, 1000, 128, 300, 144},
    };
    for (const Case& c : cases)
    {
        // A static function: no animator or texture is needed.
        const int32_t next = CKovoTextureTextScrollAnimationCell::Advance(c.Offset, c.Step, c.Texture, c.Text);
        EXPECT_EQ(next, c.Next) << c.Offset << " + " << c.Step;
    }
    // Steps from level data as large as they come give what wrapping one
    // round at a time gives.
    for (const int32_t step : {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min(), 99999})
        for (const int32_t offset : {-128, 0, 299})
        {
            // Computed in 64 bits so the expectation itself cannot overflow at the ends of the
            // int32 range; wrapping one round of 128 + 300 at a time gives the reference value.
            int64_t expected = static_cast<int64_t>(offset) + step;
            while (expected >= 300)
                expected -= 428;
            while (expected < -128)
                expected += 428;
            EXPECT_EQ(CKovoTextureTextScrollAnimationCell::Advance(offset, step, 128, 300), expected)
                << offset << " + " << step;
        }
}
