// A fixture for the communicator: one start of the program in a child
// process with the engine wrapper on the software driver at 640 x 480, the
// real sound system over the null sink, and the fonts and the text printer
// drawing through that engine; the panel, portrait and voice files written
// with the bitmap and WAV writers; a game clock on an injected time source.
#pragma once

#include "IKovoEngineParts.h"
#include "GlyphPageTestSupport.h"
#include "IKovoTextScreen.h"
#include "KovoCommPortrait.h"
#include "KovoClock.h"
#include "KovoDriverDialog.h"
#include "KovoEngine.h"
#include "KovoFontEngineLink.h"
#include "KovoSoundSystem.h"

#include "NaloFileSystem.h"
#include "NaloMainWindow.h"
#include "NaloReportError.h"

#include "Bitmap/Bitmap.h"
#include "Bitmap/Palette.h"
#include "BmpWriter/BmpWriter.h"
#include "Library/PlatformLibrary.h"
#include "Sound/PlatformSound.h"
#include "WavWriter/WavWriter.h"
#include "Window/PlatformDialog.h"
#include "World/World.h"

#include "AssertTestSupport.h"
#include "EngineTestSupport.h"
#include "UtilityTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace commtest
{
// A sub-level over a world of the test's own: added bitmaps go into it.
using SubLevel = enginetest::TestSubLevel;

// The engine's parts: the real sound system.
class Parts : public IKovoEngineParts
{
public:
    // Hands the engine the real sound system, so voices and requester sounds in these tests reach
    // the mixer that MixPeak reads.
    std::unique_ptr<IKovoEngineSoundSystem> CreateSoundSystem() override
    {
        return std::make_unique<CKovoSoundSystem>();
    }
    std::unique_ptr<IKovoEngineActorDefMgr> CreateActorDefMgr() override { return std::make_unique<enginetest::TestActorDefMgr>(); }
};

// The fonts' engine and the printer's screen over the engine wrapper.
class EngineScreen : public CKovoFontEngineLink, public IKovoTextScreen
{
public:
    // Installs itself as both the font engine link and the text screen. Each Install returns the
    // one it replaced, and the destructor puts both back, so screens must be destroyed in the
    // reverse order of their construction. Program destroys its screen before it removes the
    // sub-level and frees the engine this screen forwards to.
    EngineScreen(CKovoEngine& a_Engine, SubLevel& a_SubLevel) : m_Engine(a_Engine), m_SubLevel(a_SubLevel)
    {
        m_PreviousFonts = CKovoFontEngineLink::Install(this);
        m_PreviousScreen = IKovoTextScreen::Install(this);
    }
    ~EngineScreen() override
    {
        CKovoFontEngineLink::Install(m_PreviousFonts);
        IKovoTextScreen::Install(m_PreviousScreen);
    }
    geEngine* GetEngine() const override { return m_Engine.GetEngine(); }
    int GetScreenWidth() const override { return m_Engine.GetScreenWidth(); }
    int GetScreenHeight() const override { return m_Engine.GetScreenHeight(); }
    bool GetInFrame() const override { return m_Engine.GetInFrame(); }

    // Looks up an existing page by name first, so a repeated request for the same name returns the
    // same bitmap. Otherwise it creates the engine bitmap from the info and keeps it in m_Glyphs,
    // where AttachGlyphs finds it. A failed creation returns an empty pointer and stores nothing.
    CNaloRCPointer<CKovoBitmap> GetOrCreateBitmapFromInfo(const std::string& a_Name, const geBitmap_Info& a_Info) override
    {
        for (const CNaloRCPointer<CKovoBitmap>& bitmap : m_Glyphs)
            if (bitmap->GetName() == a_Name)
                return bitmap;
        geBitmap* bitmap = geBitmap_CreateFromBitmapInfo(&a_Info);
        if (bitmap == nullptr)
            return CNaloRCPointer<CKovoBitmap>();
        m_Glyphs.push_back(CNaloRCPointer<CKovoBitmap>(new CKovoBitmap(a_Name, bitmap)));
        return m_Glyphs.back();
    }
    // Glyph pages join the world before a frame, once they are coloured.
    void AttachGlyphs()
    {
        for (const CNaloRCPointer<CKovoBitmap>& bitmap : m_Glyphs)
        {
            // Only pages not yet in the sub-level are added. A page made for new text between
            // frames joins on the next Frame call, and older pages are not added twice.
            if (!m_SubLevel.GetBitmapHasBeenAdded(bitmap))
            {
                EXPECT_TRUE(m_SubLevel.AddBitmap(bitmap));
            }
        }
    }
    // Every glyph page handed out by GetOrCreateBitmapFromInfo, in creation order, searched by
    // name on each request.
    std::vector<CNaloRCPointer<CKovoBitmap>> m_Glyphs;
    bool SetBitmapColor(CKovoBitmap& a_Bitmap, const geRGBA& a_Color) override
    {
        return glyphtest::ColorGlyphPage(a_Bitmap, a_Color);
    }
    bool BeginFrame() override { return m_Engine.BeginFrame(); }
    bool EndFrame() override { return m_Engine.EndFrame(); }
    // Counts each draw before forwarding it, whether or not the engine call succeeds, so tests
    // compare m_TextDraws across a frame to see whether the printer drew anything.
    bool DrawBitmapScaled(CKovoBitmap& a_Bitmap, const geRect& a_Source, float a_Left, float a_Right, float a_Top,
                          float a_Bottom, float a_Alpha) override
    {
        ++m_TextDraws;
        return m_Engine.DrawBitmapScaled(CNaloRCPointer<CKovoBitmap>(&a_Bitmap), a_Left, a_Right, a_Top, a_Bottom,
                                         &a_Source, a_Alpha, nullptr);
    }

    // Frame never resets this count, so checks take a value before the frame and compare it with
    // the value after.
    int m_TextDraws = 0;

private:
    CKovoEngine& m_Engine;
    SubLevel& m_SubLevel;
    // Whatever was installed before this screen, restored by the destructor.
    CKovoFontEngineLink* m_PreviousFonts = nullptr;
    IKovoTextScreen* m_PreviousScreen = nullptr;
};

// The picture the software driver showed last.
struct Picture
{
    // Reads the software driver's last shown framebuffer through its exported
    // SoftDrv_GetFramebuffer. Returns false when the library or the export is missing or the call
    // reports failure; m_Pixels then stays as it was.
    bool Read()
    {
        // Loads the driver copy that CommunicatorTest::SetUp placed in the program folder, by a
        // path relative to the working directory.
        HMODULE library = LoadLibraryA("./SoftDrv.so");
        using GetFramebuffer = int (*)(const uint32_t**, int32_t*, int32_t*);
        auto get = library != nullptr
                       ? reinterpret_cast<GetFramebuffer>(GetProcAddress(library, "SoftDrv_GetFramebuffer"))
                       : nullptr;
        const uint32_t* pixels = nullptr;
        const bool read = get != nullptr && get(&pixels, &m_Width, &m_Height);
        // Width times height pixels are copied (640 x 480 gives 307200) before the library handle
        // is freed, so the picture no longer depends on the driver's buffer.
        if (read)
            m_Pixels.assign(pixels, pixels + static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height));
        if (library != nullptr)
            FreeLibrary(library);
        return read;
    }
    // 'B' blue, 'G' green, 'K' black, '?' anything else.
    char At(int a_X, int a_Y) const
    {
        // Rows are width pixels long, so (x, y) sits at y * width + x; at 640 wide, (320, 20) is
        // index 13120. Coordinates must lie inside the picture and Read must have succeeded, as
        // nothing here checks them.
        const uint32_t p = m_Pixels[static_cast<size_t>(a_Y) * static_cast<size_t>(m_Width) + static_cast<size_t>(a_X)];
        // Each pixel is taken as 0x00RRGGBB; the top byte is ignored.
        const uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        if (r < 0x20 && g < 0x20 && b < 0x20)
            return 'K';
        // The panel bitmap written as 0x0000FF gives r = 0, g = 0, b = 0xFF and so 'B', and the
        // portrait's 0x00FF00 gives 'G'. Mixed or other colours fall through to '?'.
        if (b > 0xC0 && r < 0x40 && g < 0x40)
            return 'B';
        if (g > 0xC0 && r < 0x40 && b < 0x40)
            return 'G';
        return '?';
    }
    // Pixels of that colour letter inside x0 <= x < x1, y0 <= y < y1.
    int Count(char a_Colour, int a_X0, int a_X1, int a_Y0, int a_Y1) const
    {
        // The ranges are half-open, so Count('B', 0, 640, 0, 120) looks at 640 * 120 = 76800
        // pixels.
        int count = 0;
        for (int y = a_Y0; y < a_Y1; ++y)
            for (int x = a_X0; x < a_X1; ++x)
                count += At(x, y) == a_Colour ? 1 : 0;
        return count;
    }
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    std::vector<uint32_t> m_Pixels;
};

// The clock's time in milliseconds, as Millis returns it. It moves only when a test adds to it, as
// Stepper::Step does, so frame times are exact.
inline DWORD g_Millis = 0;
// The sub-level that CurrentSubLevel hands to portraits. Program's constructor sets it once the
// sub-level exists, and its destructor clears it first.
inline IKovoEngineSubLevel* g_SubLevel = nullptr;
// Wraps the raw pointer in a new reference-counted pointer on each call; this is null while no
// Program is running.
inline CNaloRCPointer<IKovoEngineSubLevel> CurrentSubLevel()
{
    return CNaloRCPointer<IKovoEngineSubLevel>(g_SubLevel);
}
inline DWORD Millis()
{
    return g_Millis;
}

// Inside a child: the program's start over the software driver.
class Program
{
public:
    // The assertion and report hooks come first, so failures during engine start-up are recorded.
    // The time source, the driver dialog script and the engine parts are all set before Init runs.
    // On a failed Init the constructor stops with m_Ok false and makes no world, sub-level or
    // screen, which Run's check catches.
    Program()
    {
        SetNaloAssertHandler(kovotest::RecordingHandler);
        kovotest::g_Reports.clear();
        SetNaloReportErrorAtHook(kovotest::CollectReport);
        CNaloFileSystem::Instance()->SetBaseFolder(".");
        CKovoClock::SetTimeSource(Millis);
        // Answers the driver dialog by selecting entry 1 of the driver list and entry 5 of the
        // mode list, then pressing OK, so start-up needs no user.
        PlatformSetDialogScript([](HWND a_Dialog) {
            PlatformDialogSelect(a_Dialog, IDC_DRIVER_LIST, 1);
            PlatformDialogSelect(a_Dialog, IDC_MODE_LIST, 5);
            PlatformDialogClick(a_Dialog, IDC_DRIVER_OK);
        });
        CKovoEngine::SetParts(&m_Parts);
        m_Window = &CNaloMainWindow::CreateInstance();
        m_Window->Create(nullptr, "Mirkel", 400, 300, false);
        bool userAbort = false;
        // Init fills userAbort, but nothing reads it; only the returned flag decides m_Ok.
        m_Ok = CKovoEngine::Instance().Init(nullptr, *m_Window, userAbort);
        if (!m_Ok)
            return;
        m_World = geWorld_Create(nullptr);
        // The sub-level is built on a world made here and on the engine's own engine pointer. It
        // is added to the engine before the screen is built over it.
        m_SubLevel = CNaloRCPointer<SubLevel>(new SubLevel(m_World, Engine().GetEngine(), "CommSubLevel"));
        Engine().AddSubLevel(CNaloRCPointer<IKovoEngineSubLevel>(m_SubLevel.Get()));
        m_Screen = std::make_unique<EngineScreen>(Engine(), *m_SubLevel);
        // Published only after the sub-level exists and is added, so CurrentSubLevel never hands
        // out one that is half made.
        g_SubLevel = m_SubLevel.Get();
        CKovoCommPortrait::SetCurrentSubLevelFunc(CurrentSubLevel);
    }
    // Teardown runs in reverse. First the portrait hook and the global go, then the screen, which
    // restores the previous font link and text screen, and the sub-level is removed while the
    // engine is still alive. After that come the engine and its parts, the sub-level pointer and
    // the world, with the clock source last. The engine instance is freed even when Init failed.
    ~Program()
    {
        CKovoCommPortrait::SetCurrentSubLevelFunc(nullptr);
        g_SubLevel = nullptr;
        if (m_Ok)
        {
            m_Screen.reset();
            Engine().RemoveSubLevel(CNaloRCPointer<IKovoEngineSubLevel>(m_SubLevel.Get()));
            m_SubLevel->RemoveAllBitmaps();
        }
        CKovoEngine::FreeInstance(Engine());
        CKovoEngine::SetParts(nullptr);
        m_SubLevel.Release();
        if (m_World != nullptr)
            geWorld_Free(m_World);
        CKovoClock::SetTimeSource(nullptr);
    }
    CKovoEngine& Engine() { return CKovoEngine::Instance(); }
    // One frame with the drawing; the picture it showed.
    Picture Frame(const std::function<void(CKovoEngine&)>& a_Draw)
    {
        // Glyph pages made by earlier Draw calls are added before BeginFrame. A page first made
        // during this frame's drawing is attached on the next Frame call.
        m_Screen->AttachGlyphs();
        EXPECT_TRUE(Engine().BeginFrame());
        a_Draw(Engine());
        EXPECT_TRUE(Engine().EndFrame());
        Picture picture;
        // The framebuffer is read after EndFrame, so the Picture holds what this frame showed.
        EXPECT_TRUE(picture.Read());
        return picture;
    }

    // Declared first so it is destroyed last. SetParts gets its address in the constructor and is
    // cleared only after FreeInstance.
    Parts m_Parts;
    CNaloMainWindow* m_Window = nullptr;
    bool m_Ok = false;
    geWorld* m_World = nullptr;
    CNaloRCPointer<SubLevel> m_SubLevel;
    std::unique_ptr<EngineScreen> m_Screen;
};

// The loudest sample of a_Frames frames of the null sink.
inline int MixPeak(DWORD a_Frames)
{
    LPDIRECTSOUND device = PlatformSoundCurrentDevice();
    // Returns -1 when there is no current sound device or mixing fails, so any result of 0 or more
    // means the mix ran.
    if (device == nullptr)
        return -1;
    // Two samples per frame. With a_Frames = PLATFORM_SOUND_NULL_RATE / 10, this mixes a tenth of
    // a second.
    std::vector<int16_t> out(2 * static_cast<size_t>(a_Frames));
    if (PlatformSoundMix(device, a_Frames, out.data()) != DS_OK)
        return -1;
    int peak = 0;
    for (int16_t sample : out)
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    return peak;
}

inline bool HasReport(const std::string& a_Part)
{
    // Matches substrings, so a test can look for a file name or a phrase inside a longer report.
    // Each Program constructor clears g_Reports.
    return std::any_of(kovotest::g_Reports.begin(), kovotest::g_Reports.end(),
                       [&](const std::string& r) { return r.find(a_Part) != std::string::npos; });
}
} // namespace commtest

// The program folder: driver, settings, panel, portrait and voices.
class CommunicatorTest : public kovotest::TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        // Copies the built software driver into the folder, where Picture::Read loads it from.
        std::filesystem::copy_file(SOFTDRV_LIBRARY, m_Folder / "SoftDrv.so");
        Write("Settings/Computer.ini", "[Display]\r\nAutoSelectDriver=0\r\n");
        // Fade and open times are given in seconds; the construction test expects both back as 200
        // milliseconds.
        Write("DAREVED.INI", "[Communicator]\r\nFadeTime=0.2\r\nOpenTime=0.2\r\nCharPrintTime=0.1\r\n");
        // Popup speed 500 and bottom 100. With these, the opening test expects the panel to slide
        // from -100 to 0 in steps of 20 per 100 ms frame.
        Write("Settings/HUD.ini", Hud(500, 100));
        Write("Settings/LanguageEN.ini", "[Text]\r\nTextHello=Hello there\r\n");
        Bitmap("hidefog.bmp", 8, 8, 0x808080);
        // The panel is solid blue and the portrait solid green, which is how Picture::At tells
        // them apart in drawn frames.
        Bitmap("communic.bmp", 64, 64, 0x0000FF);
        Bitmap("communic_a.bmp", 64, 64, 0xFFFFFF);
        Bitmap("PortraitDef.bmp", 32, 32, 0x00FF00);
        // Only the voice has sound. empty.wav holds a constant level of 20000, while the open and
        // close requester sounds are silent, so a mixer peak above 1000 comes from the voice.
        Wav("empty.wav", 20000);
        Wav("OpenenRequestor.wav", 0);
        Wav("SluitenRequestor.wav", 0);
    }
    // Builds HUD.ini with one panel asset that covers the top 640 x 100 of the screen from the
    // whole 64 x 64 panel bitmap. The text area is x 200 to 600, y 20 to 80, and the portrait x 20
    // to 100, y 10 to 90. Only the popup speed and the bottom vary.
    static std::string Hud(int a_PopupSpeed, int a_Bottom)
    {
        return "[Communicator]\r\nASSETS=1\r\nPOPUP_SPEED=" + std::to_string(a_PopupSpeed) +
               "\r\nBOTTOM=" + std::to_string(a_Bottom) +
               "\r\nTEXTRECT_LEFT=200\r\nTEXTRECT_TOP=20\r\nTEXTRECT_RIGHT=600\r\nTEXTRECT_BOTTOM=80\r\n"
               "PORTRAITRECT_LEFT=20\r\nPORTRAITRECT_TOP=10\r\nPORTRAITRECT_RIGHT=100\r\nPORTRAITRECT_BOTTOM=90\r\n"
               "[CommunicatorAsset0]\r\nSCREENRECT_LEFT=0\r\nSCREENRECT_TOP=0\r\nSCREENRECT_RIGHT=640\r\n"
               "SCREENRECT_BOTTOM=100\r\nUVRECT_LEFT=0\r\nUVRECT_TOP=0\r\nUVRECT_RIGHT=64\r\nUVRECT_BOTTOM=64\r\n";
    }
    void Write(const std::string& a_Name, const std::string& a_Text) const
    {
        kovotest::WriteFile(m_Folder / a_Name, a_Text);
    }
    void Bitmap(const std::string& a_Name, int a_Width, int a_Height, uint32_t a_Color) const
    {
        std::filesystem::create_directories(m_Folder / "Bitmaps");
        ASSERT_TRUE(BmpWriter::WriteFile((m_Folder / "Bitmaps" / a_Name).string(),
                                         BmpWriter::Solid24(a_Width, a_Height, a_Color)));
    }
    // Two seconds at a constant level.
    void Wav(const std::string& a_Name, int a_Level) const
    {
        std::filesystem::create_directories(m_Folder / "Sounds");
        // Mono and 16-bit at the null sink's rate, with 2 * rate samples, which is two seconds at
        // any level.
        ASSERT_TRUE(WavWriter::WriteFile((m_Folder / "Sounds" / a_Name).string(),
                                         WavWriter::ConstantLevel(1, PLATFORM_SOUND_NULL_RATE, 16,
                                                                  2 * PLATFORM_SOUND_NULL_RATE, a_Level)));
    }
    // Runs the body in a child process on the program folder and expects it to exit with 0. A
    // failed check thrown as CNaloException becomes a gtest failure carrying the last recorded
    // expression and message.
    void Run(const std::function<void(commtest::Program&)>& a_Body)
    {
        ASSERT_EQ(kovotest::RunInChild(m_Folder,
                                       [&] {
                                           try
                                           {
                                               commtest::Program program;
                                               // An ASSERT here returns from the lambda only, so
                                               // the body is skipped when the engine did not start
                                               // and the Program is still destroyed.
                                               ASSERT_TRUE(program.m_Ok);
                                               a_Body(program);
                                           }
                                           catch (const CNaloException&)
                                           {
                                               ADD_FAILURE() << "failed check " << kovotest::g_LastExpression << ": "
                                                             << kovotest::g_LastMessage;
                                           }
                                       }),
                  0);
    }
};
