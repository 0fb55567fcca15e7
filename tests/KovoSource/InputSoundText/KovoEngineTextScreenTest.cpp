// The text printer on the real engine wrapper: a software start, the glyph
// bitmap made by the wrapper's bitmap manager and put into the current
// sub-level's world, and a printed word on the driver's picture.
#include "KovoBitMapResource.h"
#include "KovoDriverDialog.h"
#include "KovoEngine.h"
#include "KovoEngineTextScreen.h"
#include "KovoTextPrinter.h"

#include "EngineTestSupport.h"

#include "Library/PlatformLibrary.h"
#include "Window/PlatformDialog.h"
#include "World/World.h"

using namespace enginetest;

namespace
{
// Lit pixels of the software driver's last picture inside the rectangle.
int LitIn(int a_Left, int a_Right, int a_Top, int a_Bottom)
{
    // Every call loads and frees the driver library itself. The result is -1 when the library, its
    // export or a picture is missing, so the checks below fail then rather than pass.
    HMODULE library = LoadLibraryA("./SoftDrv.so");
    using GetFramebuffer = int (*)(const uint32_t**, int32_t*, int32_t*);
    auto get = library != nullptr ? reinterpret_cast<GetFramebuffer>(GetProcAddress(library, "SoftDrv_GetFramebuffer"))
                                  : nullptr;
    const uint32_t* pixels = nullptr;
    int32_t width = 0, height = 0;
    // -1 stays only if no picture was got; the count starts at 0 once the framebuffer is known.
    int lit = -1;
    if (get != nullptr && get(&pixels, &width, &height))
    {
        lit = 0;
        // The rectangle is half-open and clipped to the picture, and only the low 24 bits of a
        // pixel count as lit. On 640 x 480, LitIn(320, 640, 240, 300) looks at 320 x 60 = 19200
        // pixels at most.
        for (int y = a_Top; y < a_Bottom && y < height; ++y)
            for (int x = a_Left; x < a_Right && x < width; ++x)
                lit += (pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] & 0xFFFFFF) != 0;
    }
    if (library != nullptr)
        FreeLibrary(library);
    return lit;
}

// The lambda handed to SetCurrentSubLevelFunc captures nothing, so the sub-level it returns is
// read from this global.
CNaloRCPointer<IKovoEngineSubLevel> g_Current;

class KovoEngineTextScreen : public EngineFolder
{
protected:
    void SetUp() override
    {
        EngineFolder::SetUp();
        PutDrivers(SOFTWARE);
        // With automatic selection off, the start goes through the driver dialog, which the script
        // in the test answers.
        Write("Settings/Computer.ini", "[Display]\r\nAutoSelectDriver=0\r\n");
    }
};
} // namespace

TEST_F(KovoEngineTextScreen, APrinterDrawsThroughTheEngineWrapperIntoTheCurrentWorld)
{
    ASSERT_EQ(kovotest::RunInChild(m_Folder,
                                   [] {
                                       // Software, 640 x 480.
                                       PlatformSetDialogScript([](HWND a_Dialog) {
                                           PlatformDialogSelect(a_Dialog, IDC_DRIVER_LIST, 1);
                                           PlatformDialogSelect(a_Dialog, IDC_MODE_LIST, 5);
                                           PlatformDialogClick(a_Dialog, IDC_DRIVER_OK);
                                       });
                                       Start start;
                                       // Engine() is used only after Init has succeeded.
                                       ASSERT_TRUE(start.Init());
                                       CKovoEngine& engine = start.Engine();
                                       // Without a screen of its own the printer uses the wrapper's.
                                       EXPECT_NE(dynamic_cast<CKovoEngineTextScreen*>(&IKovoTextScreen::Get()), nullptr);
                                       // The test owns the world; it is freed last, after the
                                       // engine has ended and both references to the sub-level are
                                       // gone.
                                       geWorld* world = geWorld_Create(nullptr);
                                       CNaloRCPointer<TestSubLevel> subLevel(new TestSubLevel(world, engine.GetEngine()));
                                       // g_Current and subLevel share the same sub-level, and both
                                       // are released before the world is freed.
                                       g_Current = CNaloRCPointer<IKovoEngineSubLevel>(subLevel.Get());
                                       CKovoBitMapResource::SetCurrentSubLevelFunc([] { return g_Current; });
                                       {
                                           CKovoTextPrinter printer("Arial", 40.0f / 480.0f, 0, 0, false);
                                           printer.AddCharacters('A', 'Z');
                                           // The space is a range of one character, so 27 glyphs
                                           // are on the printer's single page, as the next check
                                           // requires.
                                           printer.AddCharacters(' ', ' ');
                                           ASSERT_EQ(printer.GetPageCount(), 1);
                                           CKovoBitmap& page = printer.GetPage(0);
                                           // The page reaches both the engine's bitmap manager and
                                           // the current sub-level through the hook set above.
                                           EXPECT_EQ(engine.GetBitmapMgr()->FindBitmap(page.GetName()).Get(), &page);
                                           ASSERT_EQ(subLevel->m_Bitmaps.size(), 1u);
                                           EXPECT_EQ(subLevel->m_Bitmaps[0].Get(), &page);
                                           // The sub-level joins the engine only after its page
                                           // exists, and it leaves again before the start ends.
                                           engine.AddSubLevel(g_Current);

                                           KovoTextCharacterList list;
                                           // The word spans 0.5 to 1.0 on both axes, which on 640
                                           // x 480 is x from 320 and y from 240, the area LitIn
                                           // checks. Glyphs about 40 rows high stay within rows
                                           // 240 to 300.
                                           printer.PrintTextToScreen("HELLO", 0.5f, 1.0f, 0.5f, 1.0f, list);
                                           ASSERT_EQ(list.size(), 5u);
                                           // The driver's picture is read after EndFrame, so it
                                           // holds the finished frame.
                                           ASSERT_TRUE(engine.BeginFrame());
                                           printer.DrawCharacters(IKovoTextScreen::Get(), list, 0.5f, 1.0f, 0.5f, 1.0f,
                                                                  255.0f);
                                           ASSERT_TRUE(engine.EndFrame());
                                           // The word lies in the lower right quarter, and only there.
                                           EXPECT_GT(LitIn(320, 640, 240, 300), 50);
                                           // Both outer areas must add up to 0. A missing picture
                                           // gives -1 + -1 = -2, which fails here too.
                                           EXPECT_EQ(LitIn(0, 640, 0, 240) + LitIn(0, 320, 240, 480), 0);
                                       }
                                       // Printers made again and again (a sub-level restart makes
                                       // its communicator anew) reuse the pages a gone one left.
                                       const int bitmaps = engine.GetBitmapMgr()->GetCount();
                                       // If a destroyed printer's page were not reused, the bitmap
                                       // count would grow each round; the check after the loop
                                       // allows only one more page.
                                       for (int i = 0; i < 20; ++i)
                                       {
                                           CKovoTextPrinter again("Arial", 40.0f / 480.0f, 0, 0, false);
                                           again.AddCharacters('A', 'Z');
                                           // The lower-case range needs its own page, so two
                                           // printers alive at once never share one.
                                           CKovoTextPrinter beside("Arial", 40.0f / 480.0f, 0, 0, false);
                                           beside.AddCharacters('a', 'z');
                                           EXPECT_NE(&again.GetPage(0), &beside.GetPage(0));
                                       }
                                       // The page left by the first printer serves each 'again'.
                                       // 'beside' adds one page in the first round, and that page
                                       // is reused in later rounds.
                                       EXPECT_EQ(engine.GetBitmapMgr()->GetCount(), bitmaps + 1)
                                           << "one page more for the printer beside";
                                       // The sub-level holds the first page and the page of
                                       // 'beside'.
                                       EXPECT_EQ(subLevel->m_Bitmaps.size(), 2u);
                                       // Teardown runs in reverse: the sub-level leaves the engine
                                       // and drops its bitmaps, and the global and the hook are
                                       // cleared before End.
                                       engine.RemoveSubLevel(g_Current);
                                       subLevel->RemoveAllBitmaps();
                                       g_Current.Release();
                                       CKovoBitMapResource::SetCurrentSubLevelFunc(nullptr);
                                       start.End();
                                       subLevel.Release();
                                       geWorld_Free(world);
                                   }),
              0);
}
