// Animated sprites and their two cells: a recipe that lays out nothing ends
// at once, the cells check their target, and in a generated level on the
// software driver a flip-book with a bang shows its pictures in order, plays
// its sound once into the mixer and ends in the frame its timeline ends.
#include "Kovo3DSoundCell.h"
#include "Kovo3DSpriteCell.h"
#include "KovoAnimatedSprite.h"

#include "KovoEngine.h"
#include "KovoObjectReference.h"
#include "KovoSoundFileName.h"
#include "KovoSubLevel.h"

#include "RealEngineTestSupport.h"

#include "AssertTestSupport.h"

#include "Sound/PlatformSound.h"
#include "WavWriter/WavWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace gametest;
using namespace worldtest;

namespace
{
// The flip-book's pictures: world bitmaps, so the level puts them in its world.
const CKovo3DBitmapFileName c_Red("FlipRed.bmp");
const CKovo3DBitmapFileName c_Green("FlipGreen.bmp");
const CKovo3DBitmapFileName c_Blue("FlipBlue.bmp");
const CKovoSoundFileName c_Bang("FlipBang.wav");

// A recipe given as a function; it counts how often it was built.
class CRecipeSprite : public CKovoAnimatedSprite
{
public:
    CRecipeSprite(const std::string& a_Name, std::function<void(CRecipeSprite&)> a_Recipe)
        : CKovoAnimatedSprite(a_Name), m_Recipe(std::move(a_Recipe))
    {
    }
    int m_Builds = 0;

protected:
    void BuildExplosion() override
    {
        ++m_Builds;
        if (m_Recipe)
            m_Recipe(*this);
    }

private:
    std::function<void(CRecipeSprite&)> m_Recipe;
};

// A sound cell at 0 and picture cells at 0, 100 and 200 ms.
void FlipBook(CRecipeSprite& a_Sprite)
{
    CKovoAnimation& animation = a_Sprite.GetAnimation();
    animation.AddCell(new CKovo3DSoundCell(0, a_Sprite.GetName(), &c_Bang));
    int32_t start = 0;
    for (const CKovo3DBitmapFileName* picture : {&c_Red, &c_Green, &c_Blue})
    {
        auto* cell = new CKovo3DSpriteCell(start, a_Sprite.GetName(), picture);
        cell->SetSize(2.0f);
        animation.AddCell(cell);
        start += 100;
    }
}

class CPlainGO : public CKovoGO
{
public:
    explicit CPlainGO(const std::string& a_Name) : CKovoGO(a_Name) {}
    Vec3d GetPosition() override { return Vec3d{0, 0, 0}; }
    bool SetPosition(const Vec3d&) override { return true; }
};

class KovoAnimatedSprite : public GameTest
{
};

// Which of the three pictures a pixel shows: 'R', 'G', 'B', or '-'.
char Picture(uint32_t a_Pixel)
{
    const int r = static_cast<int>((a_Pixel >> 16) & 0xFF), g = static_cast<int>((a_Pixel >> 8) & 0xFF),
              b = static_cast<int>(a_Pixel & 0xFF);
    if (r > 150 && g < 60 && b < 60)
        return 'R';
    if (g > 150 && r < 60 && b < 60)
        return 'G';
    if (b > 150 && r < 60 && g < 60)
        return 'B';
    return '-';
}

class KovoAnimatedSpriteEngine : public enginetest::EngineFolder
{
protected:
    void SetUp() override
    {
        EngineFolder::SetUp();
        PutDrivers(enginetest::SOFTWARE);
        std::filesystem::create_directories(m_Folder / "Sounds");
        ASSERT_TRUE(WavWriter::WriteFile((m_Folder / "Sounds" / "FlipBang.wav").string(),
                                         WavWriter::ConstantLevel(1, PLATFORM_SOUND_NULL_RATE, 16,
                                                                  PLATFORM_SOUND_NULL_RATE, 20000)));
        enginetest::WriteBitmap(m_Folder, "FlipRed.bmp", 32, 32, 0xFF0000);
        enginetest::WriteBitmap(m_Folder, "FlipGreen.bmp", 32, 32, 0x00FF00);
        enginetest::WriteBitmap(m_Folder, "FlipBlue.bmp", 32, 32, 0x0000FF);
    }
};
} // namespace

TEST_F(KovoAnimatedSprite, ARecipeWithoutCellsEndsAtItsFirstFrameAndIsBuiltOnEachEntry)
{
    CNaloRCPointer<CKovoSubLevel> subLevel = MakeSubLevel();
    auto* sprite = new CRecipeSprite("boom#0", nullptr);
    EXPECT_EQ(sprite->GetLifeTime().GetLifeTime(), KOVOTIME_NONE);
    subLevel->AddGameObject(sprite);
    EXPECT_EQ(sprite->m_Builds, 1);
    sprite->OnFrameCall(1000, 20);
    EXPECT_TRUE(sprite->IsDestroyed());
    subLevel->Exit();
}

TEST_F(KovoAnimatedSprite, ASpriteCellActsOnceOnItsNamedSprite)
{
    CKovoAnimatedSprite* sprite = new CRecipeSprite("boom#1", nullptr);
    std::unique_ptr<CKovoAnimatedSprite> owner(sprite);
    CKovo3DSpriteCell cell(0, "boom#1", &c_Red);
    EXPECT_FLOAT_EQ(cell.GetSize(), 1.0f);
    EXPECT_EQ(FailedCheck([&] { cell.SetSize(-0.5f); }), "a_Size >= 0");
    cell.SetSize(3.0f);
    cell.DoOnFrameCall(0, 0, false, sprite);
    EXPECT_EQ(sprite->GetBitmapFileName(), nullptr);
    cell.DoOnFrameCall(0, 0, true, sprite);
    EXPECT_EQ(sprite->GetBitmapFileName(), &c_Red);
    EXPECT_FLOAT_EQ(sprite->m_Scale, 3.0f);

    CKovo3DSpriteCell other(0, "boom#2", &c_Green);
    EXPECT_EQ(FailedCheck([&] { other.DoOnFrameCall(0, 0, true, sprite); }),
              "go != 0 && go->GetName()==m_SpriteName");
    EXPECT_EQ(FailedCheck([&] { other.DoOnFrameCall(0, 0, true, nullptr); }),
              "go != 0 && go->GetName()==m_SpriteName");
    CPlainGO plain("boom#2");
    EXPECT_EQ(FailedCheck([&] { other.DoOnFrameCall(0, 0, true, &plain); }), "sprite != 0");
    // An alpha map needs the sprite's bitmap, which only a sub-level gives it.
    CKovo3DSpriteCell withAlpha(0, "boom#1", &c_Green, &c_Blue);
    EXPECT_EQ(FailedCheck([&] { withAlpha.DoOnFrameCall(0, 0, true, sprite); }), "m_Bitmap.IsNotNull()");

    CKovo3DSoundCell sound(0, "boom#2", &c_Bang);
    EXPECT_FLOAT_EQ(sound.GetVolume(), 1.0f);
    EXPECT_TRUE(sound.IsSoundFinished());
    EXPECT_EQ(FailedCheck([&] { sound.DoOnFrameCall(0, 0, true, sprite); }),
              "go != 0 && go->GetName()==m_GameObjectName");
    EXPECT_STREQ(sound.GetClassName(), "CKovo3DSoundCell");
    EXPECT_STREQ(cell.GetClassName(), "CKovo3DSpriteCell");
}

TEST_F(KovoAnimatedSpriteEngine, AFlipBookShowsEachPictureInOrderBangsOnceAndEndsWithItsTimeline)
{
    ASSERT_EQ(kovotest::RunInChild(m_Folder, [] {
        CRealEngineLevel level("Flip.bsp", c_Level, InstallFactories);
        ASSERT_TRUE(level.m_Ready);
        CNaloRCPointer<CKovoSubLevel> subLevel = level.m_SubLevel;
        CKovoSoundSystem* sound = level.Sound();
        ASSERT_NE(sound, nullptr);
        ASSERT_TRUE(sound->GetSoundDefMgr().GetOrCreateSoundDef(c_Bang.GetName()).IsNotNull());
        EXPECT_EQ(sound->GetSoundCount(), 0);

        // One game frame: which picture the centre of the screen shows.
        auto frame = [&](const std::function<void()>& a_BeforeWorld = nullptr) {
            return Picture(level.Frame(a_BeforeWorld));
        };
        EXPECT_EQ(frame(), '-');

        auto* sprite = new CRecipeSprite("boom#9", FlipBook);
        sprite->SetPosition(Vec3d{128.0f, 40.0f, 128.0f});
        sprite->SetActive(true);
        subLevel->AddGameObject(sprite);
        ASSERT_EQ(sprite->GetAnimation().GetCellCount(), 4);
        auto* bang = dynamic_cast<CKovo3DSoundCell*>(sprite->GetAnimation().GetCell(0));
        CNaloRCPointer<CKovoObjectReference> alive = sprite->GetReference();

        // Frames of 20 ms: what each showed, and which picture the sprite held.
        std::string shown, held;
        int frames = 0;
        while (alive->GetObject() != nullptr && frames < 50)
        {
            shown += frame([&] {
                // The sub-level draws no destroyed object: in the frame that
                // ends the timeline the last picture is drawn here, as the
                // sprite would draw it.
                if (sprite->IsDestroyed())
                    sprite->OnRender();
            });
            held += sprite->GetBitmapFileName() == &c_Red     ? 'R'
                    : sprite->GetBitmapFileName() == &c_Green ? 'G'
                    : sprite->GetBitmapFileName() == &c_Blue  ? 'B'
                                                               : '-';
            if (sprite->IsDestroyed())
            {
                ++frames;
                break;
            }
            if (frames == 0)
            {
                // The bang plays at once, into the mixer, while the cell holds it.
                EXPECT_EQ(sound->GetSoundCount(), 1);
                ASSERT_NE(bang, nullptr);
                EXPECT_FALSE(bang->IsSoundFinished());
                std::vector<int16_t> mixed(2 * 2000);
                EXPECT_EQ(PlatformSoundMix(PlatformSoundCurrentDevice(), 2000, mixed.data()), DS_OK);
                int peak = 0;
                for (int16_t sample : mixed)
                    peak = std::max(peak, std::abs(static_cast<int>(sample)));
                EXPECT_GT(peak, 1000);
            }
            ++frames;
        }
        // Pictures at 0, 100 and 200 ms; the timeline ends with the third.
        EXPECT_EQ(held, "RRRRRGGGGGB");
        EXPECT_EQ(shown, "RRRRRGGGGGB");
        EXPECT_EQ(frames, 11);
        EXPECT_EQ(sound->GetSoundCount(), 1); // played once
        // Deleted at the start of the next update.
        frame();
        EXPECT_EQ(alive->GetObject(), nullptr);
        EXPECT_TRUE(level.m_Application.m_Errors.empty());
    }),
              0);
}
