// One engine frame: begin and end scene, printed text with the debug font,
// statistics lines, the wave table, screen polygons and bitmaps.
#include "Bitmap.h"
#include "Camera.h"
#include "EngineTestFixture.h"
#include "RecordingDriver.h"

#include <cstring>

using namespace EngineTest;
using EngineTestDrivers::LogOf;
using EngineTestDrivers::DriverSetup;

namespace
{
// The camera covers 640 x 480. Frame is true only if both begin and end succeed, and EndFrame is
// skipped when BeginFrame fails. Queued copies the texts of the pending print entries.
class EngineFrame : public Fixture
{
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        // geRect is filled as Left, Right, Top, Bottom, as the checks of 0, 639, 0 and 479 on the
        // scene rectangle confirm.
        const geRect rect{0, 639, 0, 479};
        m_Camera = geCamera_Create(2.0f, &rect);
    }
    void TearDown() override
    {
        geCamera_Destroy(&m_Camera);
        Fixture::TearDown();
    }

    bool Frame()
    {
        return geEngine_BeginFrame(m_Engine, m_Camera, 1) && geEngine_EndFrame(m_Engine);
    }

    std::vector<std::string> Queued() const
    {
        std::vector<std::string> texts;
        for (int i = 0; i < m_Engine->NumPrinted; ++i)
            texts.emplace_back(m_Engine->Printed[i].Text);
        return texts;
    }

    geCamera* m_Camera = nullptr;
};

TEST_F(EngineFrame, BeginAndEndSceneWithTheCameraRectangle)
{
    ASSERT_TRUE(StartWith(DriverSetup{}));
    // The counter is static because only a captureless lambda can serve as the callback. It is
    // reset to 0 since a static keeps its value across tests.
    static int s_BeginFrames = 0;
    s_BeginFrames = 0;
    geEngine_SetBeginFrameCallback([] { ++s_BeginFrames; });
    *geEngine_GetMirrorCount() = 5;
    LogOf(1).Calls.clear();

    ASSERT_EQ(geEngine_BeginFrame(m_Engine, m_Camera, 1), 1);
    EXPECT_EQ(m_Engine->InFrame, 1);
    EXPECT_EQ(s_BeginFrames, 1);
    EXPECT_EQ(*geEngine_GetMirrorCount(), 0);
    const EngineTestDrivers::Log& log = LogOf(1);
    ASSERT_EQ(log.Scenes.size(), 1u);
    EXPECT_EQ(log.Scenes[0].Clear, 1);
    EXPECT_EQ(log.Scenes[0].ClearDepth, 1);
    ASSERT_TRUE(log.Scenes[0].HasRect);
    EXPECT_EQ(log.Scenes[0].Rect.Left, 0);
    EXPECT_EQ(log.Scenes[0].Rect.Top, 0);
    EXPECT_EQ(log.Scenes[0].Rect.Right, 639);
    EXPECT_EQ(log.Scenes[0].Rect.Bottom, 479);
    // Everything was re-attached before the scene began: the font is on the driver.
    EXPECT_LT(std::find(log.Calls.begin(), log.Calls.end(), "Reset"),
              std::find(log.Calls.begin(), log.Calls.end(), "BeginScene"));
    // The font is attached as a 2D texture of 1024 x 14 pixels, which is 128 cells 8 pixels wide.
    DRV_Texture* font = geBitmap_GetDriverHandle(m_Engine->FontBitmap);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(RecordingDriver::Find(font)->Format.Flags & DRV_TEXTURE_2D, DRV_TEXTURE_2D);
    EXPECT_EQ(RecordingDriver::Find(font)->Width, 1024);
    EXPECT_EQ(RecordingDriver::Find(font)->Height, 14);
    // Changed is back at 0 once everything is attached.
    EXPECT_EQ(m_Engine->Changed, 0);

    ASSERT_EQ(geEngine_EndFrame(m_Engine), 1);
    EXPECT_EQ(m_Engine->InFrame, 0);
    EXPECT_EQ(log.Calls.back(), "EndScene");

    // Nothing changed: the next frame attaches nothing again.
    ASSERT_EQ(geEngine_BeginFrame(m_Engine, nullptr, 0), 1);
    // Reset still has count 1. A null camera gives no rectangle, and a clear flag of 0 gives no
    // clear.
    EXPECT_EQ(log.Count("Reset"), 1);
    EXPECT_FALSE(log.Scenes.back().HasRect);
    EXPECT_EQ(log.Scenes.back().Clear, 0);
    ASSERT_EQ(geEngine_EndFrame(m_Engine), 1);
}

TEST_F(EngineFrame, PrintedTextIsDrawnCellByCellBeforeTheEndScene)
{
    ASSERT_TRUE(StartWith(DriverSetup{}));
    // Statistics are off so that only the printed text is drawn.
    geEngine_ShowFrameStatistics(m_Engine, 0);
    ASSERT_EQ(geEngine_BeginFrame(m_Engine, m_Camera, 1), 1);
    // "Hi7" is queued at (5, 7). Each character moves 8 pixels right: H at 5, i at 13, 7 at 21.
    EXPECT_EQ(geEngine_Printf(m_Engine, 5, 7, "H%c%d", 'i', 7), 1);
    // The literal is split so the hex escape does not take in the A. The 0x80 cell is skipped but
    // still takes its 8 pixels, so A lands at 108.
    EXPECT_EQ(geEngine_Print(m_Engine, 100, 200, "\x80" "A"), 1);
    LogOf(1).Calls.clear();
    ASSERT_EQ(geEngine_EndFrame(m_Engine), 1);

    const EngineTestDrivers::Log& log = LogOf(1);
    DRV_Texture* font = geBitmap_GetDriverHandle(m_Engine->FontBitmap);
    struct Expected
    {
        int Code;
        int32_t X;
        int32_t Y;
    };
    // A code without a cell (128 and up) leaves its place empty.
    const Expected expected[] = {{'H', 5, 7}, {'i', 13, 7}, {'7', 21, 7}, {'A', 108, 200}};
    ASSERT_EQ(log.Draws.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        const EngineTestDrivers::DrawCall& draw = log.Draws[i];
        EXPECT_EQ(draw.Texture, font);
        ASSERT_TRUE(draw.HasRect);
        // Each code's source rectangle is its cell: for 'A' (65) that is columns 520 to 527 and
        // rows 0 to 14.
        EXPECT_EQ(draw.Rect.Left, 8 * expected[i].Code) << i;
        EXPECT_EQ(draw.Rect.Right, 8 * expected[i].Code + 7) << i;
        EXPECT_EQ(draw.Rect.Top, 0) << i;
        EXPECT_EQ(draw.Rect.Bottom, 14) << i;
        EXPECT_EQ(draw.X, expected[i].X) << i;
        EXPECT_EQ(draw.Y, expected[i].Y) << i;
    }
    EXPECT_EQ(log.Calls.back(), "EndScene");
    EXPECT_EQ(log.Count("DrawBitmap"), 4);
    // The queue is empty again after the end of the frame.
    EXPECT_EQ(m_Engine->NumPrinted, 0);
}

TEST_F(EngineFrame, TheFontBitmapHoldsGlyphsWithAColourKey)
{
    ASSERT_TRUE(StartWith(DriverSetup{}));
    geBitmap_Info driverInfo;
    geBitmap_Info info;
    ASSERT_EQ(geBitmap_GetInfo(m_Engine->FontBitmap, &driverInfo, &info), 1);
    EXPECT_EQ(info.Width, 1024);
    EXPECT_EQ(info.Height, 14);
    EXPECT_EQ(info.HasColorKey, 1);
    // A colour key of 0 makes pixels of value 0 transparent, which leaves only the glyph ink
    // visible.
    EXPECT_EQ(info.ColorKey, 0u);
    EXPECT_EQ(geBitmap_GetDriverFlags(m_Engine->FontBitmap), DRV_TEXTURE_2D);
    // The cell of 'I' has ink in its middle column; the blank's cell has none.
    geBitmap* lock = nullptr;
    ASSERT_EQ(geBitmap_LockForRead(m_Engine->FontBitmap, &lock, 0, 0), 1);
    const auto* bits = static_cast<const uint8_t*>(geBitmap_GetBits(lock));
    geBitmap_Info lockInfo;
    geBitmap_GetInfo(lock, &lockInfo, nullptr);
    int ink = 0;
    int blank = 0;
    for (int y = 0; y < 14; ++y)
    {
        // Column 3 of the 'I' cell and the whole blank cell are read over 14 rows. Rows step by
        // RowPixels, the lock's row length, with one byte per pixel.
        ink += bits[y * lockInfo.RowPixels + 8 * 'I' + 3] != 0;
        for (int x = 0; x < 8; ++x)
            blank += bits[y * lockInfo.RowPixels + 8 * ' ' + x] != 0;
    }
    geBitmap_UnLock(lock);
    EXPECT_GT(ink, 8);
    EXPECT_EQ(blank, 0);
    // Each cell entry holds its left x in the high 16 bits; for example cell 2 is 16 << 16.
    for (int c = 0; c < ENGINE_FONT_CELLS; ++c)
        EXPECT_EQ(m_Engine->FontCells[c], static_cast<uint32_t>((8 * c) << 16));
}

TEST_F(EngineFrame, PrintLimits)
{
    ASSERT_NE(Create(), nullptr);
    const std::string text119(119, 'a');
    const std::string text120(120, 'a');
    // A 120-character text is refused and 119 is accepted, for both Print and Printf.
    EXPECT_EQ(geEngine_Print(m_Engine, 0, 0, text120.c_str()), 0);
    EXPECT_EQ(geEngine_Print(m_Engine, 0, 0, text119.c_str()), 1);
    EXPECT_EQ(geEngine_Printf(m_Engine, 0, 0, "%s", text120.c_str()), 0);
    // Formatting past the 1024-character buffer is refused, not written past it.
    const std::string huge(5000, 'b');
    EXPECT_EQ(geEngine_Printf(m_Engine, 0, 0, "%s", huge.c_str()), 0);
    // Only the 119-character text took an entry; the refused calls queued nothing. These calls
    // fill the rest of the queue, so the next Print fails.
    for (int i = 1; i < GE_PRINT_MAX_ENTRIES; ++i)
        EXPECT_EQ(geEngine_Printf(m_Engine, i, i, "%d", i), 1);
    EXPECT_EQ(geEngine_Print(m_Engine, 0, 0, "41st"), 0);
    EXPECT_EQ(m_Engine->NumPrinted, GE_PRINT_MAX_ENTRIES);
    EXPECT_EQ(std::string(m_Engine->Printed[0].Text), text119);
}

TEST_F(EngineFrame, AFailedDrawQueuesANoticeThatIsDrawnInTheSamePass)
{
    DriverSetup s;
    // Every draw on this driver fails.
    s.DrawFails = true;
    ASSERT_TRUE(StartWith(s));
    geEngine_ShowFrameStatistics(m_Engine, 0);
    ASSERT_EQ(geEngine_BeginFrame(m_Engine, m_Camera, 1), 1);
    geEngine_Print(m_Engine, 0, 0, "ab");
    ErrorLog_Clear();
    ASSERT_EQ(geEngine_EndFrame(m_Engine), 1);
    const EngineTestDrivers::Log& log = LogOf(1);
    // Every failure queues the notice until the queue is full; all are drawn.
    const size_t notice = std::strlen("Could not draw font...\n");
    // The 2 draws are for "ab". Each failed draw queues the notice, which holds one entry, and the
    // notice's own failing draws queue more until the queue is full. Every queued notice is drawn
    // character by character, starting at (10, 50) with 'C'.
    EXPECT_EQ(log.Draws.size(), 2 + (GE_PRINT_MAX_ENTRIES - 1) * notice);
    EXPECT_EQ(log.Draws[2].X, 10);
    EXPECT_EQ(log.Draws[2].Y, 50);
    EXPECT_EQ(log.Draws[2].Rect.Left, 8 * 'C');
    EXPECT_EQ(m_Engine->NumPrinted, 0);
    EXPECT_GT(ErrorLog_Count(), 0);
}

TEST_F(EngineFrame, StatisticsLinesAreQueuedAndDrawnOneFrameLater)
{
    DriverSetup s;
    s.CacheCounters = true;
    // A little over three times 20972 bytes is reported as a cache usage of 3.
    s.CacheBytes = 20972 * 3 + 5;
    s.PolysDrawn = 42;
    ASSERT_TRUE(StartWith(s));
    ASSERT_TRUE(Frame());
    std::vector<std::string> lines = Queued();
    ASSERT_EQ(lines.size(), 6u); // no world in use: the world lines are missing
    EXPECT_EQ(lines[0].rfind("Fps   : ", 0), 0u);
    EXPECT_NE(lines[1].find("(r)  42"), std::string::npos) << lines[1];
    EXPECT_EQ(lines[1], "Polys : (t)   0 (s)   0 (r)  42 (trans:   0) (user:   0,   0)");
    EXPECT_EQ(lines[2], "Mirrors:   0");
    EXPECT_EQ(lines[3], "Cache:  Full   11/Remove   22/Flush   33/TMiss   44/Lmiss   55");
    EXPECT_EQ(lines[4], "Actors :   0 (polys:    0), Models:   0");
    EXPECT_EQ(lines[5], "DLights:   0  Fog:   0  LMap1/2:   0 /  0");
    // Lines step down by 14 pixels, the font height, from 114, except that the Cache line shares
    // 142 with Mirrors.
    const int32_t ys[] = {114, 128, 142, 142, 156, 170};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(m_Engine->Printed[i].X, 2);
        EXPECT_EQ(m_Engine->Printed[i].Y, ys[i]);
    }
    EXPECT_EQ(geEngine_GetTextureCacheUsage(m_Engine), 3);

    // Drawn at the end of the next frame, before its end scene.
    LogOf(1).Draws.clear();
    // BeginFrame draws none of the queued lines. EndFrame then draws one cell for each character,
    // starting with the 'F' of "Fps" at y 114.
    ASSERT_EQ(geEngine_BeginFrame(m_Engine, m_Camera, 1), 1);
    EXPECT_TRUE(LogOf(1).Draws.empty());
    ASSERT_EQ(geEngine_EndFrame(m_Engine), 1);
    size_t characters = 0;
    for (const std::string& line : lines)
        characters += line.size();
    EXPECT_EQ(LogOf(1).Draws.size(), characters);
    EXPECT_EQ(LogOf(1).Draws[0].Y, 114);
    EXPECT_EQ(LogOf(1).Draws[0].Rect.Left, 8 * 'F');

    // Switched off: nothing more is queued.
    geEngine_ShowFrameStatistics(m_Engine, 0);
    ASSERT_TRUE(Frame());
    EXPECT_EQ(m_Engine->NumPrinted, 0);
}

TEST_F(EngineFrame, WithoutCacheCountersTheCacheLineIsMissing)
{
    ASSERT_TRUE(StartWith(DriverSetup{}));
    ASSERT_TRUE(Frame());
    const std::vector<std::string> lines = Queued();
    // Without cache counters, five lines are queued and the cache usage reads 0.
    ASSERT_EQ(lines.size(), 5u);
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("Cache"), std::string::npos);
    EXPECT_EQ(geEngine_GetTextureCacheUsage(m_Engine), 0);
}

TEST_F(EngineFrame, WaveTableBouncesBetween50And255)
{
    ASSERT_TRUE(StartWith(DriverSetup{}));
    geEngine_ShowFrameStatistics(m_Engine, 0);
    const EngineWaveTable& wave = m_Engine->WaveTable;
    ASSERT_TRUE(Frame());
    // Value 0 started at 50 going down: it keeps 50 for this frame, then rises.
    EXPECT_EQ(wave.Values[0], 50);
    EXPECT_EQ(wave.Rising[0], 1);
    // The step is 14 per frame, as value 0 going from 50 to 64 also shows.
    EXPECT_EQ(wave.Values[3], 245 - 14);
    ASSERT_TRUE(Frame());
    EXPECT_EQ(wave.Values[0], 64);
    // Over 100 more frames every value stays within 50 to 255, so each one turns back at both
    // ends.
    for (int frame = 0; frame < 100; ++frame)
    {
        ASSERT_TRUE(Frame());
        for (int i = 0; i < ENGINE_WAVE_COUNT; ++i)
        {
            EXPECT_GE(wave.Values[i], 50);
            EXPECT_LE(wave.Values[i], 255);
        }
    }
}

TEST_F(EngineFrame, ScreenPolygonsAndBitmaps)
{
    ASSERT_TRUE(StartWith(DriverSetup{}));
    ASSERT_EQ(geEngine_BeginFrame(m_Engine, m_Camera, 1), 1);
    ScreenVertex v[3] = {};
    // With no bitmap a coloured polygon is drawn, and with a bitmap a textured one. The array form
    // draws one polygon per array, so the coloured count goes from 1 to 3.
    EXPECT_EQ(geEngine_RenderPoly(m_Engine, v, 3, nullptr, 0), 1);
    EXPECT_EQ(LogOf(1).Count("RenderColoredPoly"), 1);
    EXPECT_EQ(geEngine_RenderPoly(m_Engine, v, 3, m_Engine->FontBitmap, 0), 1);
    EXPECT_EQ(LogOf(1).Count("RenderTexturedPoly"), 1);
    ScreenVertex* arrays[2] = {v, v};
    const int counts[2] = {3, 3};
    EXPECT_EQ(geEngine_RenderPolyArray(m_Engine, arrays, counts, 2, nullptr, 0), 1);
    EXPECT_EQ(LogOf(1).Count("RenderColoredPoly"), 3);

    const geRect source{8, 15, 0, 13};
    // The source {8, 15, 0, 13} is the second font cell. A null source is then passed on with no
    // rectangle.
    EXPECT_EQ(geEngine_DrawBitmap(m_Engine, m_Engine->FontBitmap, &source, 30, 40), 1);
    const EngineTestDrivers::DrawCall draw = LogOf(1).Draws.back();
    EXPECT_EQ(draw.Rect.Left, 8);
    EXPECT_EQ(draw.Rect.Top, 0);
    EXPECT_EQ(draw.Rect.Right, 15);
    EXPECT_EQ(draw.Rect.Bottom, 13);
    EXPECT_EQ(draw.X, 30);
    EXPECT_EQ(draw.Y, 40);
    EXPECT_EQ(geEngine_DrawBitmap(m_Engine, m_Engine->FontBitmap, nullptr, 0, 0), 1);
    EXPECT_FALSE(LogOf(1).Draws.back().HasRect);

    // A bitmap that is not on the driver cannot be drawn.
    geBitmap* loose = geBitmap_CreateFromInfo(4, 4, 1, GE_PIXELFORMAT_16BIT_565_RGB);
    ErrorLog_Clear();
    EXPECT_EQ(geEngine_DrawBitmap(m_Engine, loose, nullptr, 0, 0), 0);
    EXPECT_EQ(geEngine_RenderPoly(m_Engine, v, 3, loose, 0), 0);
    EXPECT_EQ(ErrorLog_Count(), 2);
    geBitmap_Destroy(&loose);
    ASSERT_EQ(geEngine_EndFrame(m_Engine), 1);
}

TEST_F(EngineFrame, ScreenBitmapsJoinTheDriverAtTheNextFrame)
{
    ASSERT_TRUE(StartWith(DriverSetup{}));
    ASSERT_TRUE(Frame());
    geBitmap* overlay = geBitmap_CreateFromInfo(16, 16, 1, GE_PIXELFORMAT_16BIT_565_RGB);
    // AddBitmap sets the 2D flag and marks Changed, but the texture is only created by the next
    // frame. A second add counts a second use.
    ASSERT_EQ(geEngine_AddBitmap(m_Engine, overlay), 1);
    EXPECT_EQ(geBitmap_GetDriverFlags(overlay), DRV_TEXTURE_2D);
    EXPECT_EQ(m_Engine->Changed, 1);
    ASSERT_EQ(geEngine_AddBitmap(m_Engine, overlay), 1); // a second use
    ASSERT_TRUE(Frame());
    DRV_Texture* texture = geBitmap_GetDriverHandle(overlay);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(RecordingDriver::Find(texture)->Format.PixelFormat, GE_PIXELFORMAT_16BIT_565_RGB);
    // Changed is reset by hand to see whether a remove sets it. The first remove only drops one
    // use; the second frees the texture and marks Changed; a third remove fails.
    m_Engine->Changed = 0;
    EXPECT_EQ(geEngine_RemoveBitmap(m_Engine, overlay), 1);
    EXPECT_EQ(m_Engine->Changed, 0); // one use left
    EXPECT_NE(geBitmap_GetDriverHandle(overlay), nullptr);
    EXPECT_EQ(geEngine_RemoveBitmap(m_Engine, overlay), 1);
    EXPECT_EQ(m_Engine->Changed, 1);
    EXPECT_EQ(geBitmap_GetDriverHandle(overlay), nullptr);
    EXPECT_EQ(RecordingDriver::Find(texture), nullptr);
    EXPECT_EQ(geEngine_RemoveBitmap(m_Engine, overlay), 0);
    geBitmap_Destroy(&overlay);
}

TEST_F(EngineFrame, RenderWorldChecksItsArgumentsAndTheModeSize)
{
    ASSERT_TRUE(StartWith(DriverSetup{})); // mode 640 x 480
    geWorld* world = reinterpret_cast<geWorld*>(0x100);
    EXPECT_EQ(geEngine_RenderWorld(m_Engine, nullptr, m_Camera), 0);
    EXPECT_EQ(geEngine_RenderWorld(m_Engine, world, nullptr), 0);
    // An 800 x 600 camera is larger than the 640 x 480 mode. It is refused with one error and no
    // driver call.
    const geRect big{0, 799, 0, 599};
    geCamera* large = geCamera_Create(2.0f, &big);
    ErrorLog_Clear();
    LogOf(1).Calls.clear();
    EXPECT_EQ(geEngine_RenderWorld(m_Engine, world, large), 0);
    EXPECT_EQ(ErrorLog_Count(), 1);
    EXPECT_TRUE(LogOf(1).Calls.empty());
    geCamera_Destroy(&large);
    // Without the world modules the render pass fails cleanly.
    ErrorLog_Clear();
    EXPECT_EQ(geEngine_RenderWorld(m_Engine, world, m_Camera), 0);
    EXPECT_EQ(ErrorLog_Count(), 1);
    // Nor can a world be added.
    EXPECT_EQ(geEngine_AddWorld(m_Engine, world), 0);
    EXPECT_EQ(m_Engine->NumWorldsInUse, 0);
    EXPECT_EQ(geEngine_RemoveWorld(m_Engine, world), 0);
}
} // namespace
