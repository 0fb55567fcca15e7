// The heads-up display over the hero's values: which groups each display
// mode draws and what they show (recorded on a canvas of the test's own, so
// each icon can be named), and the pictures the software driver shows at
// 640 x 480 with the demo's icons.
#include "DemoHudIcons.h"
#include "IMkHudCanvas.h"
#include "IMkHudTarget.h"
#include "MkHUD.h"
#include "MkHudIconContainer.h"
#include "MkHudIconNumber.h"
#include "MkPlayerProperties.h"

#include "KovoDriverDialog.h"
#include "KovoEngine.h"
#include "KovoGameObject.h"

#include "NaloException.h"
#include "NaloFileSystem.h"
#include "NaloIniFileSystem.h"

#include "Window/PlatformDialog.h"
#include "World/World.h"

#include "AssertTestSupport.h"
#include "EngineTestSupport.h"
#include "UtilityTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
namespace hud = DemoHudIcons;

// Each drawn cell named by the group whose place it is drawn at, and the
// sheet cell it shows (digits 0..9, containers 10 full, 11 half, 12 empty,
// plain icons 20 and up).
class RecordingCanvas : public IMkHudCanvas
{
public:
    void DrawCell(const CNaloRCPointer<CKovoBitmap>&, const geRect& a_Source, float a_Left, float, float a_Top,
                  float) override
    {
        int cell = 0;
        if (a_Source.Top == 0)
            cell = a_Source.Left / hud::DIGIT_WIDTH;
        else if (a_Source.Top == 16)
            cell = 10 + a_Source.Left / hud::CELL_SIZE;
        else
            cell = 20 + a_Source.Left / hud::CELL_SIZE;
        const int x = static_cast<int>(a_Left);
        const int y = static_cast<int>(a_Top);
        std::string group = "?";
        if (y >= 400)
            group = "target";
        else if (y < 35)
            group = x < 200 ? "lives" : "score";
        else
            group = x < 200 ? "health" : "potions";
        m_Cells[group].push_back(cell);
        m_Order.push_back(group);
    }
    std::map<std::string, std::vector<int>> m_Cells;
    std::vector<std::string> m_Order;
};

// Enemies are not built yet: a game object with the enemy's display values.
class TestEnemy : public CKovoGO, public IMkHudTarget
{
public:
    TestEnemy() : CKovoGO("Enemy") {}
    Vec3d GetPosition() override { return {0.0f, 0.0f, 0.0f}; }
    bool SetPosition(const Vec3d&) override { return true; }
    int GetKindNumber() override { return 7; }
    float GetFullHealth() override { return 8.0f; }
    float GetRemainingHealth() override { return m_Health; }
    float m_Health = 5.0f;
};

class HudTest : public kovotest::TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        CNaloFileSystem::Instance()->SetBaseFolder(".");
        ASSERT_TRUE(hud::Write(m_Folder));
    }
    void TearDown() override
    {
        CNaloIniFileSystem::DeleteInstance();
        TempFolderTest::TearDown();
    }
    // The display entering a sub-level whose settings give a_Potions, with
    // sheets of the demo's size (no engine runs here).
    std::unique_ptr<CMkHUD> MakeHud(std::optional<int> a_Potions)
    {
        auto display = std::make_unique<CMkHUD>(&m_Properties);
        display->ChangeSubLevel(nullptr, m_SubLevel.Get(), a_Potions, nullptr);
        CMkHUDIconList& list = display->GetIconList();
        for (int i = 0; i < list.GetDefinitionCount(); ++i)
            list.GetDefinition(i).m_Bitmap = m_Sheet;
        return display;
    }
    // The game type is read once per run: each test is a run of its own.
    void InChild(const std::function<void()>& a_Body)
    {
        ASSERT_EQ(kovotest::RunInChild(m_Folder, a_Body), 0);
    }
    static RecordingCanvas Drawn(CMkHUD& a_Display)
    {
        RecordingCanvas canvas;
        a_Display.Draw(canvas);
        return canvas;
    }

    CMkPlayerProperties m_Properties{nullptr};
    CNaloRCPointer<enginetest::TestSubLevel> m_SubLevel{new enginetest::TestSubLevel(nullptr, nullptr)};
    CNaloRCPointer<CKovoBitmap> m_Sheet{
        new CKovoBitmap("HUDIcon.bmp", geBitmap_CreateFromInfo(128, 64, 1, GE_PIXELFORMAT_16BIT_565_RGB))};
};
} // namespace

TEST_F(HudTest, DisplayModesChooseTheGroups)
{
    InChild([&] {
        std::unique_ptr<CMkHUD> display = MakeHud(12);
        ASSERT_NE(display->GetDefineIcon(11), nullptr);
        display->SetTargetEnemy(nullptr);
        const std::vector<std::vector<std::string>> groups = {
            {},
            {"lives", "health", "score", "potions"},
            {"lives", "health", "score"},
            {"health", "score"},
            {"health"},
        };
        // Mode 1 at start; H steps 1, 2, 3, 4, 0 and back to 1.
        EXPECT_EQ(display->GetDisplayMode(), 1);
        for (int press = 0; press <= 5; ++press)
        {
            const int mode = (1 + press) % 5;
            EXPECT_EQ(display->GetDisplayMode(), mode);
            const RecordingCanvas canvas = Drawn(*display);
            std::vector<std::string> drawn;
            for (const std::string& group : canvas.m_Order)
                if (drawn.empty() || drawn.back() != group)
                    drawn.push_back(group);
            EXPECT_EQ(drawn, groups[static_cast<size_t>(mode)]) << "mode " << mode;
            display->NextDisplayMode();
        }
        EXPECT_FLOAT_EQ(display->ChangeCrosshairRadius(1.0f), 0.0f);
    });
}

TEST_F(HudTest, GroupsShowTheHerosValues)
{
    InChild([&] {
        std::unique_ptr<CMkHUD> display = MakeHud(12);
        m_Properties.AddLives(-10);
        m_Properties.SetHealth(7.5f);
        m_Properties.AddScore(150);
        m_Properties.AddTotalScore(1000);
        m_Properties.AddPotions(3);
        const RecordingCanvas canvas = Drawn(*display);
        // Lives below zero show 0; health 7.5 of 10 is three and a half of five
        // containers; game type 0 adds the total score; 3 potions of 12.
        EXPECT_EQ(canvas.m_Cells.at("lives"), (std::vector<int>{20, 0}));
        EXPECT_EQ(canvas.m_Cells.at("health"), (std::vector<int>{10, 10, 10, 11, 12, 21}));
        EXPECT_EQ(canvas.m_Cells.at("score"), (std::vector<int>{22, 1, 1, 5, 0}));
        EXPECT_EQ(canvas.m_Cells.at("potions"), (std::vector<int>{23, 3, 24, 1, 2}));
        EXPECT_EQ(canvas.m_Cells.count("target"), 0u);
    });
}

TEST_F(HudTest, TheScoreShownIsHeldToTheCapOfTheTotal)
{
    InChild([&] {
        // 9900 booked and 150 in the sub-level: the results page books
        // 9999, the cap, and the display shows no more.
        std::unique_ptr<CMkHUD> display = MakeHud(12);
        m_Properties.AddTotalScore(9900);
        m_Properties.AddScore(150);
        EXPECT_EQ(Drawn(*display).m_Cells.at("score"), (std::vector<int>{22, 9, 9, 9, 9}));
    });
}

TEST_F(HudTest, WithoutTheGamesSettingsThePotionTotalIsZero)
{
    InChild([&] {
        std::unique_ptr<CMkHUD> display = MakeHud(std::nullopt);
        EXPECT_EQ(Drawn(*display).m_Cells.at("potions"), (std::vector<int>{23, 0, 24, 0}));
    });
}

TEST_F(HudTest, AGoneTargetIsForgotten)
{
    InChild([&] {
        std::unique_ptr<CMkHUD> display = MakeHud(12);
        auto enemy = std::make_unique<TestEnemy>();
        display->SetTargetEnemy(enemy.get());
        // Kind 7; 5 of 8 health: two and a half of four containers.
        EXPECT_EQ(Drawn(*display).m_Cells.at("target"), (std::vector<int>{7, 10, 10, 11, 12}));
        // Only mode 1 shows the target.
        display->SetDisplayMode(2);
        EXPECT_EQ(Drawn(*display).m_Cells.count("target"), 0u);
        display->SetDisplayMode(1);
        enemy.reset();
        EXPECT_TRUE(display->HasTargetEnemy());
        EXPECT_EQ(Drawn(*display).m_Cells.count("target"), 0u);
        EXPECT_FALSE(display->HasTargetEnemy());
    });
}

TEST_F(HudTest, MissingIconsLeaveTheirGroupsOut)
{
    InChild([&] {
        // No score number, no potion separator: the score group and the second
        // potion pair are left out, the rest is drawn.
        std::string ini = hud::IniText();
        ini.replace(ini.find("Define5=ScoreCount"), 18, "Define5=NoSuchIcon");
        ini.replace(ini.find("Define8=PotionSlash"), 19, "Define8=");
        kovotest::WriteFile(m_Folder / "Settings" / "HudIcon.INI", ini);
        std::unique_ptr<CMkHUD> display = MakeHud(12);
        const RecordingCanvas canvas = Drawn(*display);
        EXPECT_EQ(canvas.m_Cells.count("score"), 0u);
        EXPECT_EQ(canvas.m_Cells.at("potions"), (std::vector<int>{23, 0}));
        EXPECT_EQ(canvas.m_Cells.count("lives"), 1u);
    });
}

namespace
{
// The picture, pixel by pixel, at 640 x 480.
struct Picture
{
    uint32_t At(int a_X, int a_Y) const
    {
        return m_Pixels[static_cast<size_t>(a_Y) * static_cast<size_t>(m_Width) + static_cast<size_t>(a_X)];
    }
    // Whether the pixel is a_Colour within the 16-bit drawing's rounding.
    bool Is(int a_X, int a_Y, uint32_t a_Colour) const
    {
        const uint32_t p = At(a_X, a_Y);
        for (int shift : {0, 8, 16})
        {
            const int a = static_cast<int>((p >> shift) & 0xFF);
            const int b = static_cast<int>((a_Colour >> shift) & 0xFF);
            if (a - b > 12 || b - a > 12)
                return false;
        }
        return true;
    }
    // The number the digits at (a_X, a_Y) show, read against the sheet.
    std::optional<int> Number(int a_X, int a_Y) const
    {
        static const hud::Sheet s_Sheet = [] {
            hud::Sheet sheet;
            std::string error;
            EXPECT_TRUE(hud::MakeSheet(sheet, error)) << error;
            return sheet;
        }();
        return hud::ReadIconNumber(s_Sheet, m_Pixels, m_Width, m_Height, a_X, a_Y);
    }
    std::vector<uint32_t> m_Pixels;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
};

class HudPictureTest : public enginetest::EngineFolder
{
protected:
    void SetUp() override
    {
        EngineFolder::SetUp();
        PutDrivers(enginetest::SOFTWARE);
        Write("Settings/Computer.ini", "[Display]\r\nAutoSelectDriver=0\r\n");
        ASSERT_TRUE(hud::Write(m_Folder));
    }
    // In a child: the engine on the software driver at 640 x 480, a
    // sub-level over a world of its own, the display in it, and a frame
    // with the display drawn for each call of a_Body's draw.
    void Run(const std::function<void(CMkHUD&, const std::function<Picture()>&)>& a_Body)
    {
        ASSERT_EQ(kovotest::RunInChild(m_Folder,
                                       [&] {
                                           try
                                           {
                                               RunProgram(a_Body);
                                           }
                                           catch (const CNaloException& e)
                                           {
                                               ADD_FAILURE() << e.what();
                                           }
                                       }),
                  0);
    }

private:
    static void RunProgram(const std::function<void(CMkHUD&, const std::function<Picture()>&)>& a_Body)
    {
        enginetest::Start start;
        PlatformSetDialogScript([](HWND a_Dialog) {
            PlatformDialogSelect(a_Dialog, IDC_DRIVER_LIST, 1);
            PlatformDialogSelect(a_Dialog, IDC_MODE_LIST, 5);
            PlatformDialogClick(a_Dialog, IDC_DRIVER_OK);
        });
        ASSERT_TRUE(start.Init());
        CKovoEngine& engine = start.Engine();
        ASSERT_EQ(engine.GetScreenWidth(), 640);
        geWorld* world = geWorld_Create(nullptr);
        CNaloRCPointer<enginetest::TestSubLevel> subLevel(
            new enginetest::TestSubLevel(world, engine.GetEngine(), "HudSubLevel"));
        engine.AddSubLevel(CNaloRCPointer<IKovoEngineSubLevel>(subLevel.Get()));
        {
            CMkPlayerProperties properties(nullptr);
            properties.AddScore(205);
            properties.AddTotalScore(1000);
            properties.AddPotions(3);
            CMkHUD display(&properties);
            display.ChangeSubLevel(nullptr, subLevel.Get(), 12, engine.GetBitmapMgr());
            EXPECT_TRUE(display.GetFadeToWhiteBitmap().IsNotNull());
            EXPECT_TRUE(subLevel->GetBitmapHasBeenAdded(display.GetFadeToBlackBitmap()));
            a_Body(display, [&] {
                EXPECT_TRUE(engine.BeginFrame());
                display.Draw(engine);
                EXPECT_TRUE(engine.EndFrame());
                Picture picture;
                EXPECT_TRUE(enginetest::ReadShownPicture(picture.m_Pixels, picture.m_Width, picture.m_Height));
                return picture;
            });
            display.ChangeSubLevel(subLevel.Get(), nullptr, std::nullopt, nullptr);
        }
        engine.RemoveSubLevel(CNaloRCPointer<IKovoEngineSubLevel>(subLevel.Get()));
        subLevel->RemoveAllBitmaps();
        subLevel.Release();
        start.End();
        geWorld_Free(world);
    }
};
} // namespace

TEST_F(HudPictureTest, ModeOneShowsEachGroupAtItsPlace)
{
    Run([](CMkHUD& a_Display, const std::function<Picture()>& a_Frame) {
        const Picture picture = a_Frame();
        // Lives: the icon and 3.
        EXPECT_TRUE(picture.Is(hud::LIVES_ICON_X + 8, hud::LIVES_ICON_Y + 8, hud::LIVES_COLOUR));
        EXPECT_EQ(picture.Number(hud::LIVES_NUMBER_X, hud::LIVES_NUMBER_Y), 3);
        // Health 10 of 10: five full containers, then the icon.
        for (int i = 0; i < 5; ++i)
            EXPECT_TRUE(picture.Is(hud::HEALTH_BAR_X + 16 * i + 8, hud::HEALTH_BAR_Y + 8, hud::CONTAINER_FULL)) << i;
        EXPECT_TRUE(picture.Is(hud::HEALTH_ICON_X + 8, hud::HEALTH_ICON_Y + 8, hud::HEALTH_COLOUR));
        // Score of game type 0: 1205.
        EXPECT_TRUE(picture.Is(hud::SCORE_ICON_X + 8, hud::SCORE_ICON_Y + 8, hud::SCORE_COLOUR));
        EXPECT_EQ(picture.Number(hud::SCORE_NUMBER_X, hud::SCORE_NUMBER_Y), 1205);
        // Potions: the icon, 3, the separator and 12.
        EXPECT_TRUE(picture.Is(hud::POTIONS_ICON_X + 8, hud::POTIONS_ICON_Y + 8, hud::POTIONS_COLOUR));
        EXPECT_EQ(picture.Number(hud::POTIONS_NUMBER_X, hud::POTIONS_NUMBER_Y), 3);
        EXPECT_TRUE(picture.Is(hud::SEPARATOR_X + 8, hud::SEPARATOR_Y + 8, hud::SEPARATOR_COLOUR));
        EXPECT_EQ(picture.Number(hud::POTIONS_TOTAL_X, hud::POTIONS_TOTAL_Y), 12);
        // Nothing beside the icons, and no number read there.
        EXPECT_TRUE(picture.Is(320, 240, 0x000000));
        EXPECT_EQ(picture.Number(320, 240), std::nullopt);
        EXPECT_TRUE(picture.Is(hud::HEALTH_BAR_X + 16 * 5 + 8, hud::HEALTH_BAR_Y + 8, 0x000000));

        // Three presses of H: mode 4 draws the health alone.
        for (int press = 0; press < 3; ++press)
            a_Display.NextDisplayMode();
        const Picture health = a_Frame();
        EXPECT_TRUE(health.Is(hud::HEALTH_BAR_X + 8, hud::HEALTH_BAR_Y + 8, hud::CONTAINER_FULL));
        EXPECT_TRUE(health.Is(hud::HEALTH_ICON_X + 8, hud::HEALTH_ICON_Y + 8, hud::HEALTH_COLOUR));
        EXPECT_TRUE(health.Is(hud::LIVES_ICON_X + 8, hud::LIVES_ICON_Y + 8, 0x000000));
        EXPECT_TRUE(health.Is(hud::SCORE_ICON_X + 8, hud::SCORE_ICON_Y + 8, 0x000000));
        EXPECT_TRUE(health.Is(hud::POTIONS_ICON_X + 8, hud::POTIONS_ICON_Y + 8, 0x000000));
    });
}

TEST_F(HudPictureTest, GameTypeOneScoresTheLevelOnly)
{
    Write("Settings/Player1.ini", "[General]\r\nGameType=1\r\n");
    Run([this](CMkHUD&, const std::function<Picture()>& a_Frame) {
        EXPECT_EQ(a_Frame().Number(hud::SCORE_NUMBER_X, hud::SCORE_NUMBER_Y), 205);
        // Read once for the run: a later change is not seen.
        Write("Settings/Player1.ini", "[General]\r\nGameType=0\r\n");
        CNaloIniFileSystem::DeleteInstance();
        EXPECT_EQ(CMkHUD::GetGameType(), 1);
    });
}
