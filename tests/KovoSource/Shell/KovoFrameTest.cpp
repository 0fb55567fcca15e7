// Frames and 2D drawing through the software driver: the quads of
// DrawBitmapScaled land on the right pixels of the driver's picture, with
// their clipping and texture coordinates; printed text, the fog hand-over
// and the frame's checks.
#include "KovoEngine.h"
#include "KovoDriverDialog.h"

#include "EngineTestSupport.h"

#include "Library/PlatformLibrary.h"
#include "Window/PlatformDialog.h"
#include "World/World.h"

using namespace enginetest;
using kovotest::RunInChild;

namespace
{
// The picture the software driver showed last, as colour letters: 'R' red,
// 'G' green, 'B' blue, 'K' black, '?' anything else.
class Picture
{
public:
    bool Read() { return ReadShownPicture(m_Pixels, m_Width, m_Height); }
    // Pixels are stored row by row with m_Width to a row, and the caller must keep x and y inside
    // the picture.
    uint32_t Pixel(int a_X, int a_Y) const { return m_Pixels[static_cast<size_t>(a_Y) * m_Width + a_X]; }
    char At(int a_X, int a_Y) const
    {
        const uint32_t p = Pixel(a_X, a_Y);
        // Pixels are 0x00RRGGBB. The wide thresholds let a colour slightly off pure still match,
        // and any mix gives '?'.
        const uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        if (r < 0x20 && g < 0x20 && b < 0x20)
            return 'K';
        if (r > 0xC0 && g < 0x40 && b < 0x40)
            return 'R';
        if (g > 0xC0 && r < 0x40 && b < 0x40)
            return 'G';
        if (b > 0xC0 && r < 0x40 && g < 0x40)
            return 'B';
        return '?';
    }
    struct Expected
    {
        int X, Y;
        char Colour;
    };
    void ExpectColours(std::initializer_list<Expected> a_Points) const
    {
        for (const Expected& point : a_Points)
            EXPECT_EQ(At(point.X, point.Y), point.Colour) << point.X << "," << point.Y;
    }
    // The last row with a pixel that is not black in columns x0 .. x1 - 1; -1 for none.
    int LastLitRow(int a_X0, int a_X1) const
    {
        // Scans from the bottom row up, so the first hit is the lowest lit row within the columns.
        for (int y = m_Height - 1; y >= 0; --y)
            for (int x = a_X0; x < a_X1; ++x)
                if (At(x, y) != 'K')
                    return y;
        return -1;
    }
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    std::vector<uint32_t> m_Pixels;
};

// The test picture, 64 x 64: green where x < 32 and y < 16, red where x < 32
// below that, blue where x >= 32.
std::vector<uint8_t> QuadrantBitmap()
{
    std::vector<uint32_t> pixels(64 * 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            pixels[y * 64 + x] = x >= 32 ? 0x0000FF : y < 16 ? 0x00FF00 : 0xFF0000;
    return BmpWriter::Make24(64, 64, pixels);
}

// A full-screen software start in the mode of that index of the dialog
// (5: 640 x 480, 6: 800 x 600), with the test picture in a world of a
// sub-level, as the drawing needs.
class Screen
{
public:
    explicit Screen(int a_Mode)
    {
        // The driver dialog is answered by script: entry 1 of the driver list, the given mode
        // index, then OK.
        PlatformSetDialogScript([a_Mode](HWND a_Dialog) {
            PlatformDialogSelect(a_Dialog, IDC_DRIVER_LIST, 1);
            PlatformDialogSelect(a_Dialog, IDC_MODE_LIST, a_Mode);
            PlatformDialogClick(a_Dialog, IDC_DRIVER_OK);
        });
        // If Init fails, nothing else is set up; the tests check m_Ok before drawing.
        m_Ok = m_Start.Init();
        if (!m_Ok)
            return;
        m_World = geWorld_Create(nullptr);
        // The sub-level is built on this world, and the bitmap is added to it. That makes the
        // bitmap count as added to a world, which DrawBitmapScaled requires.
        m_SubLevel = CNaloRCPointer<TestSubLevel>(new TestSubLevel(m_World, Engine().GetEngine()));
        m_Bitmap = Engine().GetBitmapMgr()->GetOrCreateBitmap("quad.bmp");
        m_SubLevel->AddBitmap(m_Bitmap);
        Engine().AddSubLevel(CNaloRCPointer<IKovoEngineSubLevel>(m_SubLevel.Get()));
    }
    ~Screen()
    {
        if (m_Ok)
        {
            // The sub-level leaves the engine before its bitmaps are removed and the bitmap
            // reference is dropped.
            Engine().RemoveSubLevel(CNaloRCPointer<IKovoEngineSubLevel>(m_SubLevel.Get()));
            m_SubLevel->RemoveAllBitmaps();
            m_Bitmap.Release();
        }
        // End runs even when Init failed. The sub-level is released before the world it was built
        // on is freed.
        m_Start.End();
        m_SubLevel.Release();
        if (m_World != nullptr)
            geWorld_Free(m_World);
    }
    CKovoEngine& Engine() { return m_Start.Engine(); }
    // One frame with the drawing; the picture it showed.
    Picture Frame(const std::function<void(CKovoEngine&)>& a_Draw)
    {
        // BeginFrame and EndFrame must bracket all drawing, or the engine asserts on its frame
        // state.
        EXPECT_TRUE(Engine().BeginFrame());
        a_Draw(Engine());
        EXPECT_TRUE(Engine().EndFrame());
        Picture picture;
        EXPECT_TRUE(picture.Read());
        return picture;
    }

    Start m_Start;
    bool m_Ok = false;
    geWorld* m_World = nullptr;
    CNaloRCPointer<TestSubLevel> m_SubLevel;
    CNaloRCPointer<CKovoBitmap> m_Bitmap;
};

class KovoFrame : public EngineFolder
{
protected:
    void SetUp() override
    {
        EngineFolder::SetUp();
        PutDrivers(SOFTWARE);
        // With AutoSelectDriver=0 the driver dialog is used, which Screen's script answers.
        Write("Settings/Computer.ini", "[Display]\r\nAutoSelectDriver=0\r\n");
        // The picture goes where the bitmap manager finds quad.bmp for Screen.
        ASSERT_TRUE(BmpWriter::WriteFile((m_Folder / "Bitmaps" / "quad.bmp").string(), QuadrantBitmap()));
    }
};
} // namespace

TEST_F(KovoFrame, ScaledQuadsAreClippedToTheScreenAndKeepTheirTextureScale)
{
    // The drawing runs in a child process, and the test passes only when that child exits with 0.
    ASSERT_EQ(RunInChild(m_Folder,
                         [] {
                             Screen screen(5);
                             ASSERT_TRUE(screen.m_Ok);
                             ASSERT_EQ(screen.Engine().GetScreenWidth(), 640);
                             ASSERT_EQ(screen.Engine().GetScreenHeight(), 480);
                             const CNaloRCPointer<CKovoBitmap> bitmap = screen.m_Bitmap;

                             // The whole screen, not clipped: every corner is drawn.
                             Picture full = screen.Frame([&](CKovoEngine& e) {
                                 // Positions are left and right, then top and bottom, as fractions
                                 // of the screen width and height.
                                 EXPECT_TRUE(e.DrawBitmapScaled(bitmap, 0.0f, 1.0f, 0.0f, 1.0f, nullptr, 255.0f, nullptr));
                             });
                             // 16 / 64 of 480 rows is 120, so (160, 40) is green and (160, 360) is
                             // red; blue starts at column 320.
                             full.ExpectColours({{0, 0, 'G'}, {160, 40, 'G'}, {160, 360, 'R'}, {639, 0, 'B'},
                                                 {0, 479, 'R'}, {639, 479, 'B'}});

                             // 10 pixels past the right edge (320 .. 650): it ends at
                             // Right - 1 and the colour change stays at 320 + 165.
                             Picture right = screen.Frame([&](CKovoEngine& e) {
                                 // 0.5 to 0.5 + 330 / 640 covers columns 320 .. 650. The texture
                                 // keeps its scale, so its middle stays at 320 + 330 / 2 = 485 and
                                 // the part past column 639 is cut off.
                                 EXPECT_TRUE(e.DrawBitmapScaled(bitmap, 0.5f, 0.5f + 330.0f / 640.0f, 0.0f, 1.0f, nullptr,
                                                                255.0f, nullptr));
                             });
                             right.ExpectColours({{318, 240, 'K'}, {322, 240, 'R'}, {482, 240, 'R'}, {488, 240, 'B'},
                                                  {637, 240, 'B'}});

                             // Clipped on both sides (-10 .. 650): the same scale for both
                             // edges puts the change at the screen's middle.
                             Picture both = screen.Frame([&](CKovoEngine& e) {
                                 // -10 .. 650 is 660 wide, with its middle at -10 + 330 = 320.
                                 EXPECT_TRUE(e.DrawBitmapScaled(bitmap, -10.0f / 640.0f, 1.0f + 10.0f / 640.0f, 0.0f,
                                                                1.0f, nullptr, 255.0f, nullptr));
                             });
                             both.ExpectColours({{0, 240, 'R'}, {316, 240, 'R'}, {324, 240, 'B'}});

                             // Wholly left of the screen: nothing, and still true.
                             Picture left = screen.Frame([&](CKovoEngine& e) {
                                 // -0.5 .. -0.1 lies wholly off the screen, yet the call returns
                                 // true.
                                 EXPECT_TRUE(e.DrawBitmapScaled(bitmap, -0.5f, -0.1f, 0.0f, 1.0f, nullptr, 255.0f, nullptr));
                             });
                             EXPECT_EQ(left.LastLitRow(0, 640), -1);

                             // Source 32 x 16 of 64 x 64: texture coordinates 0 .. 0.5 and
                             // 0 .. 0.25, all green.
                             const geRect source{0, 32, 0, 16};
                             // The top-left 32 x 16 of the bitmap is all green, so stretched over
                             // the screen every corner shows green.
                             Picture part = screen.Frame([&](CKovoEngine& e) {
                                 EXPECT_TRUE(e.DrawBitmapScaled(bitmap, 0.0f, 1.0f, 0.0f, 1.0f, &source, 255.0f, nullptr));
                             });
                             part.ExpectColours({{2, 2, 'G'}, {320, 240, 'G'}, {637, 2, 'G'}, {2, 477, 'G'},
                                                 {637, 477, 'G'}});

                             // A clip camera with the console view: only the lower half.
                             const CNaloRCPointer<CKovoCamera> camera = screen.Engine().CreateNewCamera("Clip", 640, 480);
                             // With the console view, this camera clips drawing to the lower half
                             // of the screen.
                             camera->SetConsoleView(true);
                             Picture console = screen.Frame([&](CKovoEngine& e) {
                                 EXPECT_TRUE(e.DrawBitmapScaled(bitmap, 0.0f, 1.0f, 0.0f, 1.0f, nullptr, 255.0f,
                                                                camera->GetEngineCamera()));
                             });
                             // Row 200 stays black, and below the middle the bitmap shows red left
                             // of column 320 and blue right of it.
                             console.ExpectColours({{100, 200, 'K'}, {100, 300, 'R'}, {600, 300, 'B'}});
                         }),
              0);
}

TEST_F(KovoFrame, TheVirtual640x480ScreenScalesToTheRealOne)
{
    ASSERT_EQ(RunInChild(m_Folder,
                         [] {
                             // Mode 6 is 800 x 600, so the virtual 640 x 480 coordinates scale by
                             // 1.25.
                             Screen screen(6);
                             ASSERT_TRUE(screen.m_Ok);
                             ASSERT_EQ(screen.Engine().GetScreenWidth(), 800);
                             const CNaloRCPointer<CKovoBitmap> bitmap = screen.m_Bitmap;
                             // 320 .. 640 x 240 .. 480 is 400 .. 800 x 300 .. 600, not clipped.
                             Picture picture = screen.Frame([&](CKovoEngine& e) {
                                 // The quad 320 .. 640 by 240 .. 480 becomes 400 .. 800 by 300 ..
                                 // 600. Its green band is rows 300 .. 374, and blue starts at
                                 // column 600.
                                 EXPECT_TRUE(e.DrawBitmapScaled640x480(bitmap, 320.0f, 640.0f, 240.0f, 480.0f, nullptr,
                                                                       255.0f, nullptr));
                             });
                             picture.ExpectColours({{398, 450, 'K'}, {600, 298, 'K'}, {401, 301, 'G'},
                                                    {401, 598, 'R'}, {799, 599, 'B'}});
                         }),
              0);
}

TEST_F(KovoFrame, PrintedLinesAreTwelvePixelsApart)
{
    ASSERT_EQ(RunInChild(m_Folder,
                         [] {
                             Screen screen(5);
                             ASSERT_TRUE(screen.m_Ok);
                             // Prints the text at (16, 100) in one frame and returns its lowest
                             // lit row in columns 16 .. 23.
                             const auto lastRow = [&](const std::string& a_Text, bool a_Force) {
                                 return screen
                                     .Frame([&](CKovoEngine& e) { e.PrintText(16, 100, a_Text, a_Force); })
                                     .LastLitRow(16, 24);
                             };
                             const int one = lastRow("W", false);
                             ASSERT_GT(one, 100);
                             // A trailing newline adds no line, so two lines end 12 rows lower.
                             EXPECT_EQ(lastRow("W\nW\n", false), one + 12);
                             // An empty line between them still takes its 12 rows.
                             EXPECT_EQ(lastRow("W\n\nW", false), one + 24);
                             screen.Engine().SetPrintTextEnabled(false);
                             // With printing disabled, only text passed with the force flag is
                             // drawn.
                             EXPECT_EQ(lastRow("W", false), -1);
                             EXPECT_EQ(lastRow("W", true), one);
                         }),
              0);
}

TEST_F(KovoFrame, FogIsHandedOnAfterAChangeAndTheFrameChecksItsState)
{
    ASSERT_EQ(RunInChild(m_Folder,
                         [] {
                             Screen screen(5);
                             ASSERT_TRUE(screen.m_Ok);
                             CKovoEngine& engine = screen.Engine();
                             CDistanceFogSettings& fog = engine.GetDistanceFog();
                             EXPECT_TRUE(fog.m_Changed); // the first frame always hands it on
                             fog.m_Enabled = true;
                             // With the software driver the hide-fog bitmap (in no world
                             // here) is never drawn, or the frame would fail its check.
                             screen.Frame([](CKovoEngine&) {});
                             EXPECT_FALSE(fog.m_Changed);

                             const CNaloRCPointer<CKovoCamera> camera = engine.GetCurrentCamera();
                             // Setting the same Z scale is not a change.
                             camera->SetZScale(camera->GetZScale());
                             EXPECT_FALSE(fog.m_Changed);
                             // With fog enabled, a new Z scale marks the fog changed, and values
                             // scale by it: 320 x 1.5 = 480.
                             camera->SetZScale(1.5f);
                             EXPECT_TRUE(fog.m_Changed);
                             EXPECT_FLOAT_EQ(ScaleByCameraZScale(camera, 320.0f), 480.0f);
                             screen.Frame([](CKovoEngine&) {});
                             EXPECT_FALSE(fog.m_Changed);
                             fog.m_Enabled = false;
                             // With fog disabled, a Z scale change leaves m_Changed alone.
                             camera->SetZScale(2.0f);
                             EXPECT_FALSE(fog.m_Changed);

                             // Calls outside their frame state.
                             const CNaloRCPointer<CKovoBitmap> bitmap = screen.m_Bitmap;
                             // Outside a frame, EndFrame and the drawing calls assert on
                             // m_InFrame. Inside one, BeginFrame, SetCurrentCamera and AddBitmap
                             // assert on its absence.
                             EXPECT_ASSERTION(engine.EndFrame(), "m_InFrame");
                             EXPECT_ASSERTION(engine.DrawBitmapScaled(bitmap, 0, 1, 0, 1, nullptr, 255, nullptr),
                                              "m_InFrame");
                             EXPECT_ASSERTION(engine.DrawBitmap(bitmap, 0, 0, nullptr), "m_InFrame");
                             EXPECT_ASSERTION(engine.RenderSubLevel(CNaloRCPointer<IKovoEngineSubLevel>()), "m_InFrame");
                             EXPECT_TRUE(engine.BeginFrame());
                             EXPECT_TRUE(engine.GetInFrame());
                             EXPECT_ASSERTION(engine.BeginFrame(), "! m_InFrame");
                             EXPECT_ASSERTION(engine.SetCurrentCamera(camera), "! m_InFrame");
                             EXPECT_ASSERTION(engine.AddBitmap(bitmap), "! m_InFrame");
                             // A null sub-level renders nothing and returns false; the one added
                             // in Screen renders.
                             EXPECT_FALSE(engine.RenderSubLevel(CNaloRCPointer<IKovoEngineSubLevel>()));
                             EXPECT_TRUE(engine.RenderSubLevel(CNaloRCPointer<IKovoEngineSubLevel>(screen.m_SubLevel.Get())));
                             // Drawn in 2D, a bitmap must be in a world; unscaled, on the engine.
                             const CNaloRCPointer<CKovoBitmap> fogBitmap = engine.GetHideFogBitmapHandle();
                             // The hide-fog bitmap is on the engine and in no world, so the scaled
                             // call asserts and the recorded message gives its name.
                             EXPECT_ASSERTION(engine.DrawBitmapScaled(fogBitmap, 0, 1, 0, 1, nullptr, 255, nullptr),
                                              "a_Bitmap->GetIsAddedToWorld()");
                             EXPECT_EQ(kovotest::g_LastMessage, "hidefog.bmp");
                             // The quad bitmap is in the sub-level's world but not on the engine,
                             // so the unscaled call asserts, while the hide-fog bitmap draws.
                             EXPECT_ASSERTION(engine.DrawBitmap(bitmap, 0, 0, nullptr), "a_Bitmap->GetIsAddedToEngine()");
                             EXPECT_TRUE(engine.DrawBitmap(fogBitmap, 10, 10, nullptr));
                             EXPECT_TRUE(engine.EndFrame());
                             EXPECT_FALSE(engine.GetInFrame());
                         }),
              0);
}
