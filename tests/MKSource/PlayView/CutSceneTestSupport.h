// Test helpers of the hero's cut scene and the in-game state: a program
// folder with the software driver at 640 x 480, the hero's actor, black bars,
// a white picture, lines in the language file and their voices; in a child,
// a generated level with the hero made from its start.
#pragma once

#include "CharAnimActor.h"
#include "MKPlayer.h"
#include "MkCutScene.h"
#include "MkHUD.h"

#include "Kovo3DBitmapFileName.h"
#include "KovoBitMapResource.h"
#include "KovoBitmapMgr.h"
#include "KovoDriverDialog.h"
#include "KovoEngine.h"
#include "KovoPlayerGameLink.h"
#include "KovoPlayerMechanismsLink.h"

#include "HeroPlacement.h"
#include "RealEngineTestSupport.h"

#include "NaloException.h"
#include "NaloReportError.h"
#include "NaloTrace.h"

#include "ActorWriter/DemoActors.h"
#include "Sound/PlatformSound.h"
#include "WavWriter/WavWriter.h"
#include "Window/PlatformDialog.h"

#include "AssertTestSupport.h"
#include "NaloException.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace cutscenetest
{
using namespace gametest;
using namespace worldtest;

// The picture under the bars: white, so their darkness shows.
inline const CKovo3DBitmapFileName g_White("cutscene_white.bmp");

// Filled by CollectTrace from CutSceneLevel's construction to its destruction. Tests clear it
// before the step they check.
inline std::vector<std::string> g_Traces;
inline void CollectTrace(const char* a_Text)
{
    // A null text is stored as an empty string.
    g_Traces.emplace_back(a_Text != nullptr ? a_Text : "");
}
// True when any collected trace contains a_Text as a substring.
inline bool Traced(const std::string& a_Text)
{
    return std::any_of(g_Traces.begin(), g_Traces.end(),
                       [&](const std::string& t) { return t.find(a_Text) != std::string::npos; });
}
// The same substring search over the reports that kovotest::CollectReport gathers.
inline bool Reported(const std::string& a_Text)
{
    return std::any_of(kovotest::g_Reports.begin(), kovotest::g_Reports.end(),
                       [&](const std::string& t) { return t.find(a_Text) != std::string::npos; });
}

// No application here: the test's game link makes the hero as the game does.
class CHeroGame : public CKovoPlayerGameLink
{
public:
    CKovoPlayer* CreatePlayer() override { return new CMKPlayer(); }
    void RequestSubLevel(const std::string&) override {}
    void RequestRestart() override {}
};

inline const char* const c_Room = "room 0 0 0 1024 256 1024\n"
                           "start 512 0 512 0\n";

// Half a second of voice at the null sink's rate.
constexpr DWORD c_VoiceFrames = PLATFORM_SOUND_NULL_RATE / 2;

// One shown frame: 32-bit pixels row by row, m_Width pixels to a row.
struct Picture
{
    int Grey(int a_X, int a_Y) const
    {
        // There is no bounds check, so a_X must be below m_Width and a_Y below m_Height.
        const uint32_t p = m_Pixels[static_cast<size_t>(a_Y) * static_cast<size_t>(m_Width) + static_cast<size_t>(a_X)];
        // Averages the three low bytes. For example, 0xFFFFFF gives 255 and 0x808080 gives 128.
        return static_cast<int>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3;
    }
    // Pixels brighter than 200 inside the rows and columns.
    int Bright(int a_Left, int a_Right, int a_Top, int a_Bottom) const
    {
        // Rows and columns are half-open. Bright(160, 480, 300, 348) scans 320 by 48, which is
        // 15360 pixels.
        int count = 0;
        for (int y = a_Top; y < a_Bottom; ++y)
            for (int x = a_Left; x < a_Right; ++x)
                count += Grey(x, y) > 200 ? 1 : 0;
        return count;
    }
    std::vector<uint32_t> m_Pixels;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
};

// The level with the hero made from its start, the white picture in it.
struct CutSceneLevel
{
    CutSceneLevel()
    {
        // Answers the driver dialog without a user by choosing entry 1 of the driver list and
        // entry 5 of the mode list. Run then checks that the screen is 640 wide.
        PlatformSetDialogScript([](HWND a_Dialog) {
            PlatformDialogSelect(a_Dialog, IDC_DRIVER_LIST, 1);
            PlatformDialogSelect(a_Dialog, IDC_MODE_LIST, 5);
            PlatformDialogClick(a_Dialog, IDC_DRIVER_OK);
        });
        // Both hooks go in before the level loads, so reports and traces made during loading are
        // collected.
        SetNaloReportErrorAtHook(kovotest::CollectReport);
        AddTraceSink(CollectTrace);
        m_Level = std::make_unique<CRealEngineLevel>("Cut.bsp", c_Room, [](CRecordingGame&) {});
        // On a failed load or hero placement the constructor returns early, and Ready then gives
        // false.
        if (!m_Level->m_Ready)
            return;
        CKovoGO* player = playertest::PlaceHero(m_Level->m_SubLevel, &m_Game, &m_Mechanisms);
        if (player == nullptr)
            return;
        m_Hero = dynamic_cast<CMKPlayer*>(player);
        m_White = CKovoEngine::Instance().GetBitmapMgr()->GetOrCreateBitmapFromFileName(g_White);
        if (m_White.IsNotNull() && !m_Level->m_SubLevel->GetBitmapHasBeenAdded(m_White))
            m_Level->m_SubLevel->AddBitmap(m_White);
        for (int i = 0; i < 5; ++i)
            m_Level->Step();
    }
    // Releases the bitmap before the level, then the hero's links, and removes the hooks last.
    ~CutSceneLevel()
    {
        m_White.Release();
        m_Level.reset();
        playertest::RemoveHeroLinks();
        RemoveTraceSink(CollectTrace);
        SetNaloReportErrorAtHook(nullptr);
    }
    // Run asserts this before calling the test body.
    bool Ready() const { return m_Level->m_Ready && m_Hero != nullptr && m_White.IsNotNull(); }
    CMkCutScene& Cut() { return m_Hero->GetMkCutScene(); }
    // a_Ms of play in hero frames of 20 ms.
    void Play(int a_Ms)
    {
        // Rounds up to whole 20 ms steps. For example, Play(250) runs 13 steps, which is 260 ms.
        for (int t = 0; t < a_Ms; t += 20)
            m_Level->Step(20);
    }
    // One picture: white (or black) under the cut scene.
    Picture Frame(bool a_White = true)
    {
        // Draws the white bitmap across the whole screen when asked, then the cut scene, and reads
        // back the picture that was shown.
        CKovoEngine& engine = CKovoEngine::Instance();
        EXPECT_TRUE(engine.BeginFrame());
        if (a_White)
            engine.DrawBitmapScaled(m_White, 0.0f, 1.0f, 0.0f, 1.0f, nullptr, 255.0f, nullptr);
        Cut().Draw(engine);
        EXPECT_TRUE(engine.EndFrame());
        Picture picture;
        EXPECT_TRUE(enginetest::ReadShownPicture(picture.m_Pixels, picture.m_Width, picture.m_Height));
        return picture;
    }
    // Mixes a_Frames frames on the current device, so a voice advances without waiting in real
    // time.
    static void Mix(DWORD a_Frames) { PlatformSoundMix(PlatformSoundCurrentDevice(), a_Frames, nullptr); }

    // Declared before m_Level; the destructor resets m_Level explicitly before they go.
    CHeroGame m_Game;
    CKovoPlayerMechanismsLink m_Mechanisms;
    std::unique_ptr<CRealEngineLevel> m_Level;
    CMKPlayer* m_Hero = nullptr;
    CNaloRCPointer<CKovoBitmap> m_White;
};

// Words enough for many lines: more than a box of 48 holds.
inline std::string LongLine()
{
    // 80 times "word " plus "end" makes 403 characters.
    std::string text;
    for (int i = 0; i < 80; ++i)
        text += "word ";
    return text + "end";
}

class MkCutSceneEngine : public enginetest::EngineFolder
{
protected:
    // Writes the program folder that the child runs in: the software driver, the folders, the
    // hero's actor, the two bitmaps, the language lines and the voices.
    void SetUp() override
    {
        EngineFolder::SetUp();
        PutDrivers(enginetest::SOFTWARE);
        std::filesystem::create_directories(m_Folder / "Actors");
        std::filesystem::create_directories(m_Folder / "Settings");
        std::filesystem::create_directories(m_Folder / "VoiceNL");
        Write("Settings/Computer.ini", "[Display]\r\nAutoSelectDriver=0\r\n");
        ActorWriter::BuildHeroActor(std::string()).WriteToPath((m_Folder / "Actors" / "Mirkel.act").string());
        enginetest::WriteBitmap(m_Folder, "HUDBlack.bmp", 8, 8, 0x000000);
        enginetest::WriteBitmap(m_Folder, "cutscene_white.bmp", 8, 8, 0xFFFFFF);
        // Silent has no voice file, and Broken has a file that is not a usable wave.
        Write("Settings/LanguageEN.ini", "[CUT Scene]\r\nLine1=Hello there\r\nLine2=Who goes\r\nSilent=No voice\r\n"
                                         "Broken=Bad voice\r\nLong=" + LongLine() + "\r\n");
        // Each voice is mono, 16-bit, c_VoiceFrames long at the null sink's rate, which is half a
        // second.
        for (const char* name : {"Line1.wav", "Line2.wav", "Long.wav"})
            ASSERT_TRUE(WavWriter::WriteFile((m_Folder / "VoiceNL" / name).string(),
                                             WavWriter::ConstantLevel(1, PLATFORM_SOUND_NULL_RATE, 16, c_VoiceFrames,
                                                                      20000)));
        std::ofstream((m_Folder / "VoiceNL" / "Broken.wav").string(), std::ios::binary) << "RIFF\x10\0\0\0WAVEjunk";
    }
    void WriteGameIni(const std::string& a_CutScene)
    {
        // Each test calls this before Run. a_CutScene follows the section header as it is given.
        Write("Settings/GAME.INI", "[General]\r\nLanguage=EN\r\n[CUT Scene]\r\n" + a_CutScene);
    }
    void Run(const std::function<void(CutSceneLevel&)>& a_Body)
    {
        // The child's exit code must be 0. An ASSERT inside the lambda only leaves the lambda.
        ASSERT_EQ(kovotest::RunInChild(m_Folder,
                                       [&] {
                                           try
                                           {
                                               CutSceneLevel level;
                                               ASSERT_TRUE(level.Ready());
                                               ASSERT_EQ(CKovoEngine::Instance().GetScreenWidth(), 640);
                                               a_Body(level);
                                           }
                                           catch (const CNaloException& e)
                                           {
                                               // An engine exception becomes a test failure
                                               // carrying the last message, instead of escaping the
                                               // child.
                                               ADD_FAILURE() << e.what() << " " << kovotest::g_LastMessage;
                                           }
                                       }),
                  0);
    }
};
} // namespace cutscenetest
