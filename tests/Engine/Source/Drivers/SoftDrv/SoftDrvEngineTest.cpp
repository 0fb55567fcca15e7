// The software driver driven by the engine, headless: the known scene in the
// driver's framebuffer and in the main window's presented frame, and the
// engine's screen shot read back by the engine's own bitmap reader.
#include "SoftDrvScene.h"

#include "Bitmap.h"
#include "BitmapFile.h"
#include "DriverInterface.h"
#include "Engine.h"
#include "Window/PlatformPresent.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <string>
#include <vector>
#include <unistd.h>

namespace
{
using GetFramebufferFunc = int (*)(const uint32_t**, int32_t*, int32_t*);

// Each test gets a popup window exactly the scene's size and a scene started on it from
// SOFTDRV_DIR. SetUp aborts the test through ASSERT if either step fails, and TearDown stops the
// scene before it shuts the window layer down.
class SoftDrvEngine : public ::testing::Test
{
protected:
    HWND m_Window = nullptr;
    SoftDrvScene m_Scene;

    void SetUp() override
    {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.lpszClassName = "SoftDrvEngineTest";
        RegisterClassA(&windowClass);
        // The window's size is the scene size, and Framebuffer later expects the driver's
        // framebuffer to have exactly these dimensions.
        m_Window = CreateWindowExA(0, "SoftDrvEngineTest", "Scene", WS_POPUP | WS_VISIBLE, 0, 0,
                                   SOFTDRV_SCENE_WIDTH, SOFTDRV_SCENE_HEIGHT, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_Window, nullptr);
        std::string error;
        ASSERT_TRUE(m_Scene.Start(m_Window, SOFTDRV_DIR, &error)) << error;
    }
    void TearDown() override
    {
        // The engine was created on this window, so it is released before the window layer goes
        // away.
        m_Scene.Stop();
        PlatformWindowShutdown();
    }

    // RTLD_NOLOAD returns a handle only when SoftDrv.so from this exact path is already loaded, so
    // this reaches the copy the engine loaded, and dlclose drops only the reference added here. On
    // a failure the result is empty or short, which the callers' size checks catch.
    std::vector<uint32_t> Framebuffer()
    {
        void* library = dlopen(SOFTDRV_DIR "/SoftDrv.so", RTLD_NOW | RTLD_NOLOAD);
        EXPECT_NE(library, nullptr);
        if (!library)
            return {};
        auto get = reinterpret_cast<GetFramebufferFunc>(dlsym(library, "SoftDrv_GetFramebuffer"));
        const uint32_t* p = nullptr;
        int32_t w = 0, h = 0;
        std::vector<uint32_t> out;
        // The && keeps a missing symbol from being called.
        EXPECT_TRUE(get && get(&p, &w, &h));
        EXPECT_EQ(w, SOFTDRV_SCENE_WIDTH); // the window's client size
        EXPECT_EQ(h, SOFTDRV_SCENE_HEIGHT);
        // A null pointer leaves the copy empty; otherwise width times height pixels are copied,
        // row after row.
        if (p)
            out.assign(p, p + static_cast<size_t>(w) * h);
        dlclose(library);
        return out;
    }
};
} // namespace

// Renders one frame, checks the expected points in the driver's framebuffer with the frame at 0,
// 0, then requires the window layer to hold the very same pixels.
TEST_F(SoftDrvEngine, SceneShowsWhatItsPolygonsSayInTheFramebufferAndTheWindow)
{
    std::string error;
    ASSERT_TRUE(m_Scene.RenderFrame(&error)) << error;
    const std::vector<uint32_t> frame = Framebuffer();
    ASSERT_EQ(frame.size(), static_cast<size_t>(SOFTDRV_SCENE_WIDTH) * SOFTDRV_SCENE_HEIGHT);
    EXPECT_EQ(SoftDrvScene::Check(frame.data(), SOFTDRV_SCENE_WIDTH, SOFTDRV_SCENE_HEIGHT, 0, 0), "");

    // The frame went to the main window through the window layer.
    std::vector<uint32_t> shown;
    int w = 0, h = 0;
    ASSERT_TRUE(PlatformGetPresentedFrame(m_Window, shown, w, h));
    EXPECT_EQ(w, SOFTDRV_SCENE_WIDTH);
    EXPECT_EQ(h, SOFTDRV_SCENE_HEIGHT);
    EXPECT_TRUE(shown == frame);
}

TEST_F(SoftDrvEngine, ScreenShotReadsBackThroughTheBitmapReader)
{
    std::string error;
    ASSERT_TRUE(m_Scene.RenderFrame(&error)) << error;
    const std::vector<uint32_t> frame = Framebuffer();
    // The process id keeps concurrent runs from writing the same file.
    const std::string path = ::testing::TempDir() + "softdrv_engine_shot_" + std::to_string(::getpid()) + ".bmp";
    ASSERT_TRUE(geEngine_ScreenShot(m_Scene.Engine(), path.c_str()));
    geBitmap* shot = geBitmap_CreateFromFileName(nullptr, path.c_str());
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(geBitmap_Width(shot), SOFTDRV_SCENE_WIDTH);
    EXPECT_EQ(geBitmap_Height(shot), SOFTDRV_SCENE_HEIGHT);
    geBitmap* lock = nullptr;
    // The lock hands the pixels back converted to 32-bit XRGB.
    ASSERT_TRUE(geBitmap_LockForReadFormat(shot, &lock, 0, 0, GE_PIXELFORMAT_32BIT_XRGB, 0, 0));
    geBitmap_Info info;
    geBitmap_GetInfo(lock, &info, nullptr);
    auto* bits = static_cast<uint8_t*>(geBitmap_GetBits(lock));
    ASSERT_NE(bits, nullptr);
    std::vector<uint32_t> read(frame.size());
    // Both bounds keep a picture of the wrong size from indexing past read; pixels not read stay 0
    // and fail the comparison below.
    for (int y = 0; y < info.Height && y < SOFTDRV_SCENE_HEIGHT; ++y)
        for (int x = 0; x < info.Width && x < SOFTDRV_SCENE_WIDTH; ++x)
        {
            // RowPixels is the row stride in pixels, which may exceed the width; each pixel takes
            // 4 bytes.
            uint8_t* p = bits + (static_cast<size_t>(y) * info.RowPixels + x) * 4;
            // Only the 0xRRGGBB bits are kept for the comparison with frame.
            read[static_cast<size_t>(y) * SOFTDRV_SCENE_WIDTH + x] =
                PixelFormat_GetPixel(GE_PIXELFORMAT_32BIT_XRGB, &p) & 0xFFFFFF;
        }
    geBitmap_UnLock(lock);
    geBitmap_Destroy(&shot);
    // The file goes before the last expectations, which do not stop the test; an earlier failed
    // ASSERT leaves it behind.
    std::remove(path.c_str());
    // The bitmap must equal the framebuffer exactly and, checked separately, show the expected
    // colours.
    EXPECT_TRUE(read == frame);
    EXPECT_EQ(SoftDrvScene::Check(read.data(), SOFTDRV_SCENE_WIDTH, SOFTDRV_SCENE_HEIGHT, 0, 0), "");
}

// The first frame must miss the world quad's lightmap exactly once; on the second, with
// FakeSetupLightmap reporting no change, every counter must be zero.
TEST_F(SoftDrvEngine, CacheCountersCountTheFirstFrameOnly)
{
    DriverInterface* d = m_Scene.DriverRecord();
    ASSERT_NE(d->CacheCounters, nullptr);
    std::string error;
    ASSERT_TRUE(m_Scene.RenderFrame(&error)) << error;
    // Full, remove, flush, texture and lightmap misses.
    EXPECT_EQ(d->CacheCounters[0], 0);
    EXPECT_EQ(d->CacheCounters[1], 0);
    EXPECT_GE(d->CacheCounters[3], 1); // the texture unpacked once
    EXPECT_EQ(d->CacheCounters[4], 1); // the world quad's lightmap
    // The lightmap callback says nothing changed: everything comes from the cache.
    ASSERT_TRUE(m_Scene.RenderFrame(&error)) << error;
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(d->CacheCounters[i], 0) << i;
    // The temporary vector lives until the end of this full expression, so its data stays valid
    // while Check reads it.
    EXPECT_EQ(SoftDrvScene::Check(Framebuffer().data(), SOFTDRV_SCENE_WIDTH, SOFTDRV_SCENE_HEIGHT, 0, 0), "");
}
