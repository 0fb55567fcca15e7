// The debug keys through the main window's message queue: the key list of
// F1, modifiers and repeats, the screen dump, and commands whose help line or
// starting value used to mislead.
#include "DevToolsTestSupport.h"

#include "KovoCamera.h"
#include "KovoClock.h"
#include "KovoDebugCommands.h"
#include "KovoDebugKey.h"

#include "NaloException.h"
#include "NaloFormat.h"

#include <cmath>
#include <fstream>
#include <sstream>

using namespace devtoolstest;

namespace
{
std::vector<std::string> Lines(const std::string& a_Text)
{
    std::vector<std::string> lines;
    // The text is split at newlines, and a final newline adds no empty line.
    std::istringstream in(a_Text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

float ZScale()
{
    return CKovoEngine::Instance().GetCurrentCamera()->GetZScale();
}

// A 24-bit bottom-up BMP file as 0xRRGGBB pixels, top row first; empty when
// the file is not one.
std::vector<uint32_t> ReadBmp24(const std::string& a_Path, int& a_Width, int& a_Height)
{
    std::ifstream in(a_Path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The four bytes are read as little-endian: the byte at a_At+3 ends up highest, because it is
    // shifted in first.
    auto u32 = [&](size_t a_At) {
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | static_cast<uint8_t>(bytes[a_At + static_cast<size_t>(i)]);
        return v;
    };
    // The file must be at least as long as the 54-byte BMP headers, start with "BM" and have 24
    // bits per pixel at offset 28; anything else gives an empty result.
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M' || static_cast<uint8_t>(bytes[28]) != 24)
        return {};
    a_Width = static_cast<int>(u32(18));
    a_Height = static_cast<int>(u32(22));
    // Each row is padded to a multiple of 4 bytes: a width of 5 needs 15 bytes, and (15+3) & ~3
    // gives 18.
    const size_t row = (static_cast<size_t>(a_Width) * 3 + 3) & ~size_t{3};
    const size_t offset = u32(10);
    // Pixel data that would run past the end of the file gives an empty result instead of an
    // out-of-range read.
    if (bytes.size() < offset + row * static_cast<size_t>(a_Height))
        return {};
    std::vector<uint32_t> pixels(static_cast<size_t>(a_Width) * a_Height);
    for (int y = 0; y < a_Height; ++y)
        for (int x = 0; x < a_Width; ++x)
        {
            // The file stores rows bottom-up, so output row y is read from file row a_Height-1-y.
            const size_t at = offset + row * static_cast<size_t>(a_Height - 1 - y) + static_cast<size_t>(x) * 3;
            // The bytes are stored as blue, green, red, so the third byte goes to bits 16–23,
            // giving 0xRRGGBB.
            pixels[static_cast<size_t>(y) * a_Width + x] = static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) |
                                                           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 8 |
                                                           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 16;
        }
    return pixels;
}
} // namespace

TEST_F(DevToolsTest, F1ShowsEveryDescribedKeyAndTheBuildLineThenClearsTheList)
{
    WithApplication([](CTestApplication& a_Application) {
        const std::vector<std::string> lines = Lines(Press(a_Application, VK_F1));
        // The list has 33 key lines followed by the build line.
        ASSERT_EQ(lines.size(), 34u);
        EXPECT_EQ(lines[0], "Z      : Increase ZScale for camera (SHIFT+Z to descrease)");
        EXPECT_EQ(lines[10], "L      : Toggle Low End PC Settings");
        EXPECT_EQ(lines[32], "S       : faster game objects (SHIFT+S to slow down)");
        EXPECT_EQ(lines[33].rfind("Build: ", 0), 0u) << lines[33];
        // The help lines name what the keys really do.
        const std::string all = Press(a_Application, VK_F1);
        // A second press clears the list with a single space, and a third press shows it again.
        EXPECT_EQ(all, " ");
        const std::string again = Press(a_Application, VK_F1);
        for (const char* line : {"G      : Decrease Gamma (SHIFT+G to increase) (NB: Slow!)",
                                 "F      : Decrease FOV (SHIFT+F to increase)",
                                 "0       : Toggle additive lighting On/Off (not available)"})
            EXPECT_NE(again.find(line), std::string::npos) << line;
        // The help text must no longer mention interlacing or "Glide only".
        EXPECT_EQ(again.find("interlacing"), std::string::npos);
        EXPECT_EQ(again.find("Glide only"), std::string::npos);
    });
}

TEST_F(DevToolsTest, WithoutTheSecretCommandsSwitchNoKeyDoesAnything)
{
    // The settings text is set before WithApplication so the application reads it at start-up; it
    // uses CRLF line ends.
    m_Dareved = "[Debug]\r\nDebugSecretCommands=0\r\n";
    WithApplication([](CTestApplication& a_Application) {
        EXPECT_TRUE(a_Application.GetDebugKeys().empty());
        EXPECT_EQ(Press(a_Application, VK_F1), "-");
    });
}

TEST_F(DevToolsTest, TheFakeAssertionKeyIsListedOnlyWithItsSwitchAndFailsAnAssertion)
{
    m_Dareved = "[Debug]\r\nDebugSecretCommands=1\r\nDebugFakeAssertion=1\r\n";
    WithApplication([](CTestApplication& a_Application) {
        // With the fake-assertion switch on there are 44 keys, and F1 lists one more line than the
        // 34 shown without it.
        ASSERT_EQ(a_Application.GetDebugKeys().size(), 44u);
        EXPECT_EQ(Lines(Press(a_Application, VK_F1)).size(), 35u);
        // The failed assertion throws, as it does in the guarded start.
        kovotest::g_LastExpression.clear();
        std::string text;
        Key('M', true);
        EXPECT_THROW(Pass(a_Application, text), CNaloException);
        Key('M', false);
        // "K-BOOM!" is already in the text when the exception is thrown, so it is written before
        // the assertion fails.
        EXPECT_EQ(text, "K-BOOM!");
        EXPECT_EQ(kovotest::g_LastExpression, "false");
    });
}

TEST_F(DevToolsTest, ModifiersPickOneRecordOfAKey)
{
    WithApplication([](CTestApplication& a_Application) {
        const float before = ZScale();
        // SHIFT+Z: only record 3 (the smaller scale), once.
        EXPECT_EQ(Press(a_Application, 'Z', VK_SHIFT),
                  NaloFormat("Camera ZSCale: %04.4f -> %04.4f", static_cast<double>(before),
                             static_cast<double>(before * 0.9090909f)));
        // 0.9090909 is about 1/1.1, the step down; the values are passed to NaloFormat as doubles
        // to match the formatting.
        EXPECT_FLOAT_EQ(ZScale(), before * 0.9090909f);
        // CTRL+Z: record 2 wants neither SHIFT nor CTRL.
        EXPECT_EQ(Press(a_Application, 'Z', VK_CONTROL), "-");
        EXPECT_FLOAT_EQ(ZScale(), before * 0.9090909f);
        // SHIFT+T switches the text printing; T alone does nothing.
        const bool printing = CKovoEngine::Instance().GetPrintTextEnabled();
        EXPECT_EQ(Press(a_Application, 'T'), "-");
        EXPECT_EQ(CKovoEngine::Instance().GetPrintTextEnabled(), printing);
        Press(a_Application, 'T', VK_SHIFT);
        EXPECT_EQ(CKovoEngine::Instance().GetPrintTextEnabled(), !printing);
        // G lowers the gamma, SHIFT+G raises it, as the help line says.
        EXPECT_EQ(Press(a_Application, 'G'), "SetGamma: 1.00 -> 0.90");
        EXPECT_EQ(Press(a_Application, 'G', VK_SHIFT), "SetGamma: 0.90 -> 1.00");
        // The additive-lighting record is the digit 0, and its command does
        // nothing: no success.
        std::string text = "-";
        Key('0', true);
        // The digit 0 maps to the additive-lighting record, whose command reports failure and
        // leaves the text as "-".
        EXPECT_FALSE(Pass(a_Application, text));
        Key('0', false);
        EXPECT_EQ(text, "-");
    });
}

TEST_F(DevToolsTest, ZHeldForOneSecondFiresTenTimesAndAToggleOnlyOnce)
{
    WithApplication([](CTestApplication& a_Application) {
        // The test drives the clock: a pass every 2 ms whatever the load.
        static DWORD s_Now = 50000;
        const KovoTimeSourceFunc old = CKovoClock::SetTimeSource([] { return s_Now; });
        const float before = ZScale();
        std::string text;
        Key('Z', true);
        // Fires at once, then every 100 ms: at 0, 100, ... 900 of the second.
        for (const DWORD start = s_Now; s_Now - start < 1000; s_Now += 2)
            Pass(a_Application, text);
        Key('Z', false);
        Pass(a_Application, text);
        // Each firing multiplies the scale by 1.1, so the number of firings is
        // log(ratio)/log(1.1): 1.1^10 ≈ 2.594 gives 10.
        const double fired = std::log(static_cast<double>(ZScale()) / before) / std::log(1.1);
        EXPECT_EQ(std::lround(fired), 10);

        // L does not repeat: a second held does one flip.
        CNaloSetting& lowEnd = a_Application.GetIsLowEndPCSetting();
        const int was = lowEnd.GetInt();
        Key('L', true);
        // 100 passes spaced 10 ms apart hold L for a full second, yet the value flips only once.
        for (int i = 0; i < 100; ++i, s_Now += 10)
            Pass(a_Application, text);
        Key('L', false);
        Pass(a_Application, text);
        EXPECT_EQ(lowEnd.GetInt(), was == 0 ? 1 : 0);
        // The previous time source is put back so later tests use their own clock.
        CKovoClock::SetTimeSource(old);
    });
}

TEST_F(DevToolsTest, TheLowEndToggleStartsFromTheSettingsValue)
{
    for (const char* value : {"0", "1"})
    {
        SCOPED_TRACE(value);
        WithApplication([value](CTestApplication& a_Application) {
            a_Application.GetIsLowEndPCSetting().SetValue(value);
            // The first press flips whatever value the setting holds: "0" gives 1, and the second
            // press gives 0.
            const int flipped = value[0] == '0' ? 1 : 0;
            EXPECT_EQ(Press(a_Application, 'L'), NaloFormat("LowEndPC = %d", flipped));
            EXPECT_EQ(a_Application.GetIsLowEndPCSetting().GetInt(), flipped);
            EXPECT_EQ(Press(a_Application, 'L'), NaloFormat("LowEndPC = %d", 1 - flipped));
        });
    }
}

TEST_F(DevToolsTest, F4WritesTheNextFreeScreenDumpWithTheFramesPicture)
{
    std::filesystem::create_directories(m_Folder / "ScreenShots");
    // ScreenDump0 and ScreenDump1 already exist, so the next free name is ScreenDump2.
    kovotest::WriteFile(m_Folder / "ScreenShots" / "ScreenDump0.bmp", "taken");
    kovotest::WriteFile(m_Folder / "ScreenShots" / "ScreenDump1.bmp", "taken");
    WithApplication([](CTestApplication& a_Application) {
        CKovoEngine& engine = CKovoEngine::Instance();
        // A frame containing text is drawn first so the dump has a picture to compare against, and
        // the ASSERT checks that it really has lit pixels.
        ASSERT_TRUE(engine.BeginFrame());
        engine.PrintText(20, 40, "SCREEN DUMP", true);
        ASSERT_TRUE(engine.EndFrame());
        Picture shown;
        ASSERT_TRUE(shown.Read());
        ASSERT_GT(shown.LitPixels(40, 52), 0);

        std::string text;
        Key(VK_F4, true);
        Pass(a_Application, text);
        Key(VK_F4, false);
        EXPECT_EQ(text.rfind("Saved screendump to ", 0), 0u) << text;
        // The answer names the file with a backslash, while the test reads it back through a
        // forward-slash path.
        EXPECT_NE(text.find("ScreenShots\\ScreenDump2.bmp"), std::string::npos) << text;
        int width = 0, height = 0;
        const std::vector<uint32_t> dump = ReadBmp24("ScreenShots/ScreenDump2.bmp", width, height);
        ASSERT_EQ(width, shown.m_Width);
        ASSERT_EQ(height, shown.m_Height);
        for (size_t i = 0; i < dump.size(); ++i)
            ASSERT_EQ(dump[i], shown.m_Pixels[i] & 0xFFFFFF) << "pixel " << i;
        // An existing dump file is never overwritten.
        EXPECT_EQ(kovotest::ReadFile("ScreenShots/ScreenDump0.bmp"), "taken");
    });
}

TEST_F(DevToolsTest, F4WithEveryNameTakenWritesNothingAndFails)
{
    // ScreenDump0 through ScreenDump99 are all taken, so no free name is left.
    for (int i = 0; i < 100; ++i)
        kovotest::WriteFile(m_Folder / "ScreenShots" / ("ScreenDump" + std::to_string(i) + ".bmp"), "taken");
    WithApplication([](CTestApplication& a_Application) {
        std::string text;
        Key(VK_F4, true);
        EXPECT_FALSE(Pass(a_Application, text));
        Key(VK_F4, false);
        EXPECT_EQ(text.rfind("Could not generate a valid filename in ", 0), 0u) << text;
        // No 101st name is tried: ScreenDump100 is never written.
        EXPECT_FALSE(std::filesystem::exists("ScreenShots/ScreenDump100.bmp"));
    });
}
