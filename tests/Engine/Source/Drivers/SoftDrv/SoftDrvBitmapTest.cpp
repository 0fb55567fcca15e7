// Engine bitmaps on the software driver: the bitmap module chooses among the
// driver's formats, uploads, and the driver draws what was uploaded.
#include "Bitmap.h"
#include "DriverInterface.h"
#include "Palette.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <vector>

namespace
{
using GetFramebufferFunc = int (*)(const uint32_t**, int32_t*, int32_t*);

// The software driver's entry table and framebuffer reader; either stays null when loading or
// lookup fails.
struct Library
{
    DriverInterface* Driver = nullptr;
    GetFramebufferFunc Framebuffer = nullptr;
};

// Loads the library once, on first use, and keeps it loaded for the whole process; RTLD_NOW binds
// every symbol at load time. The driver table is kept only if DriverHook exists and returns
// nonzero.
Library& Lib()
{
    static Library lib = [] {
        Library l;
        void* handle = dlopen(SOFTDRV_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return l;
        auto hook = reinterpret_cast<DRV_HookFunc>(dlsym(handle, "DriverHook"));
        l.Framebuffer = reinterpret_cast<GetFramebufferFunc>(dlsym(handle, "SoftDrv_GetFramebuffer"));
        if (!hook || !hook(&l.Driver))
            l.Driver = nullptr;
        return l;
    }();
    return lib;
}

// Packs channels as 0x00RRGGBB, the form in which the tests compare framebuffer words.
uint32_t Rgb(uint32_t a_R, uint32_t a_G, uint32_t a_B)
{
    return (a_R << 16) | (a_G << 8) | a_B;
}

// Starts a 320 by 200 windowed software driver and opens a scene before each test, and shuts it
// down after.
class SoftDrvBitmaps : public ::testing::Test
{
protected:
    DriverInterface* D = nullptr;
    static constexpr int32_t W = 320, H = 200;

    void SetUp() override
    {
        D = Lib().Driver;
        // dlerror gives the loader's last message when the library did not load.
        ASSERT_NE(D, nullptr) << dlerror();
        DRV_StartInfo info{};
        info.DriverId = 0; // windowed, given a size
        info.Width = W;
        info.Height = H;
        ASSERT_TRUE(D->Start(&info));
        ASSERT_TRUE(D->BeginScene(1, 1, nullptr));
    }
    void TearDown() override
    {
        if (D)
            D->Shutdown();
    }
    // Ends the scene, then copies the presented framebuffer, w * h words row by row, so drawing
    // must come first.
    std::vector<uint32_t> Shown()
    {
        EXPECT_TRUE(D->EndScene());
        const uint32_t* p = nullptr;
        int32_t w = 0, h = 0;
        EXPECT_TRUE(Lib().Framebuffer(&p, &w, &h));
        return std::vector<uint32_t>(p, p + static_cast<size_t>(w) * h);
    }
    static uint32_t At(const std::vector<uint32_t>& a_P, int a_X, int a_Y)
    {
        return a_P[static_cast<size_t>(a_Y) * W + a_X];
    }
    // Covers the whole 320 by 200 target with one colour at depth 50, so pixels a texture leaves
    // untouched show that colour.
    void Background(uint32_t a_Color)
    {
        const float r = (a_Color >> 16) & 255, g = (a_Color >> 8) & 255, b = a_Color & 255;
        ScreenVertex v[4] = {{0, 0, 50, 0, 0, r, g, b, 255},
                             {W, 0, 50, 0, 0, r, g, b, 255},
                             {W, H, 50, 0, 0, r, g, b, 255},
                             {0, H, 50, 0, 0, r, g, b, 255}};
        ASSERT_TRUE(D->RenderColoredPoly(v, 4, 0));
    }
    // Maps the texture once over a square from the origin with white vertex colour, so each texel
    // shows its own colour; with a 4 by 4 texture and size 32, each texel covers an 8 by 8 cell.
    void Quad(geBitmap* a_B, float a_Size)
    {
        ScreenVertex v[4] = {{0, 0, 1, 0, 0, 255, 255, 255, 255},
                             {a_Size, 0, 1, 1, 0, 255, 255, 255, 255},
                             {a_Size, a_Size, 1, 1, 1, 255, 255, 255, 255},
                             {0, a_Size, 1, 0, 1, 255, 255, 255, 255}};
        ASSERT_TRUE(D->RenderTexturedPoly(v, 4, geBitmap_GetDriverHandle(a_B), 0));
    }
    // Writes level 0 through a write lock, one value per pixel.
    static void Write(geBitmap* a_B, const std::vector<uint32_t>& a_Values)
    {
        geBitmap* lock = nullptr;
        ASSERT_TRUE(geBitmap_LockForWrite(a_B, &lock, 0, 0));
        geBitmap_Info info;
        geBitmap_GetInfo(lock, &info, nullptr);
        auto* bits = static_cast<uint8_t*>(geBitmap_GetBits(lock));
        ASSERT_NE(bits, nullptr);
        // Rows are RowPixels apart, which may exceed Width, so the offset uses RowPixels while the
        // values are read at Width.
        const uint32_t bpp = PixelFormat_BytesPerPixel(info.Format);
        for (int y = 0; y < info.Height; ++y)
            for (int x = 0; x < info.Width; ++x)
            {
                uint8_t* p = bits + (static_cast<size_t>(y) * info.RowPixels + x) * bpp;
                PixelFormat_PutPixel(info.Format, &p, a_Values[static_cast<size_t>(y) * info.Width + x]);
            }
        ASSERT_TRUE(geBitmap_UnLock(lock));
    }
};
} // namespace

TEST_F(SoftDrvBitmaps, KeyedPaletteWorldTextureDrawsItsColoursWithHoles)
{
    geBitmap* b = geBitmap_CreateFromInfo(4, 4, 1, GE_PIXELFORMAT_8BIT);
    ASSERT_NE(b, nullptr);
    Palette* pal = Palette_Create(GE_PIXELFORMAT_32BIT_XRGB, 256);
    ASSERT_NE(pal, nullptr);
    // Each entry is opaque and differs by index, so a wrong index shows as a wrong colour.
    for (int i = 0; i < 256; ++i)
        ASSERT_TRUE(Palette_SetEntry(pal, i, 0xFF000000u + Rgb(i, 255 - i, (i * 7) & 255)));
    ASSERT_TRUE(geBitmap_SetPalette(b, pal));
    Palette_Destroy(&pal);
    ASSERT_TRUE(geBitmap_SetDriverFlags(b, DRV_TEXTURE_WORLD | DRV_TEXTURE_3D));
    std::vector<uint32_t> indices(16);
    for (int i = 0; i < 16; ++i)
        indices[i] = static_cast<uint32_t>(i * 13);
    // Indices 0, 13, up to 195 never reach 255, so only this texel carries the key value set
    // below.
    indices[5] = 255;
    Write(b, indices);
    ASSERT_TRUE(geBitmap_SetColorKey(b, 1, 255, 1));
    ASSERT_TRUE(geBitmap_AttachToDriver(b, D, 0));
    ASSERT_NE(geBitmap_GetDriverHandle(b), nullptr);

    Background(Rgb(1, 2, 3));
    Quad(b, 32);
    const std::vector<uint32_t> p = Shown();
    // Each cell is sampled at its centre, tx * 8 + 4; the keyed texel must show the background.
    for (int ty = 0; ty < 4; ++ty)
        for (int tx = 0; tx < 4; ++tx)
        {
            const uint32_t i = indices[ty * 4 + tx];
            const uint32_t want = i == 255 ? Rgb(1, 2, 3) : Rgb(i, 255 - i, (i * 7) & 255);
            EXPECT_EQ(At(p, tx * 8 + 4, ty * 8 + 4), want) << tx << "," << ty;
        }
    EXPECT_EQ(geBitmap_Destroy(&b), 1);
}

TEST_F(SoftDrvBitmaps, AlphaBitmapBecomesTheSeparateAlphaTexture)
{
    geBitmap* b = geBitmap_CreateFromInfo(2, 2, 1, GE_PIXELFORMAT_32BIT_XRGB);
    geBitmap* a = geBitmap_CreateFromInfo(2, 2, 1, GE_PIXELFORMAT_8BIT_GRAY);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(a, nullptr);
    Write(b, {Rgb(255, 255, 255), Rgb(255, 0, 0), Rgb(0, 255, 0), Rgb(0, 0, 255)});
    // Gray values become alpha: 255 keeps the texel, 0 leaves the black background, and 128 gives
    // about half of green.
    Write(a, {255, 0, 128, 255});
    ASSERT_TRUE(geBitmap_SetAlpha(b, a));
    ASSERT_TRUE(geBitmap_AttachToDriver(b, D, DRV_TEXTURE_3D));
    DRV_Texture* handle = geBitmap_GetDriverHandle(b);
    ASSERT_NE(handle, nullptr);
    // Attaching gives the driver texture a separate alpha texture.
    EXPECT_NE(D->GetAlpha(handle), nullptr);

    Background(0);
    Quad(b, 32);
    const std::vector<uint32_t> p = Shown();
    EXPECT_EQ(At(p, 8, 8), Rgb(255, 255, 255));
    EXPECT_EQ(At(p, 24, 8), 0u); // alpha 0
    const uint32_t half = At(p, 8, 24);
    // Half-blended green over black keeps red and blue at 0 and green within 2 of 128.
    EXPECT_EQ(half & 0xFF00FF, 0u);
    EXPECT_NEAR(static_cast<int>((half >> 8) & 255), 128, 2);
    EXPECT_EQ(At(p, 24, 24), Rgb(0, 0, 255));
    geBitmap_Destroy(&b);
    geBitmap_Destroy(&a);
}

TEST_F(SoftDrvBitmaps, ScreenBitmapWithAColourKeyIsDrawnWithHoles)
{
    geBitmap* b = geBitmap_CreateFromInfo(3, 2, 1, GE_PIXELFORMAT_16BIT_565_RGB);
    ASSERT_NE(b, nullptr);
    const uint32_t key = 0xF81F; // magenta
    Write(b, {0xF800, key, 0x07E0, 0x001F, 0xFFFF, key});
    ASSERT_TRUE(geBitmap_SetColorKey(b, 1, key, 0));
    ASSERT_TRUE(geBitmap_AttachToDriver(b, D, DRV_TEXTURE_2D));
    Background(Rgb(10, 20, 30));
    // A null source rectangle draws the whole 3 by 2 bitmap with its top-left at (50, 60).
    ASSERT_TRUE(D->DrawBitmap(geBitmap_GetDriverHandle(b), nullptr, 50, 60));
    const std::vector<uint32_t> p = Shown();
    // The mask 0xF8FCF8 keeps the 5, 6 and 5 bits that 565 holds, so the test does not depend on
    // how the low bits are filled; keyed pixels show the background exactly.
    EXPECT_EQ(At(p, 50, 60) & 0xF8FCF8, Rgb(248, 0, 0));
    EXPECT_EQ(At(p, 51, 60), Rgb(10, 20, 30));
    EXPECT_EQ(At(p, 52, 60) & 0xF8FCF8, Rgb(0, 252, 0));
    EXPECT_EQ(At(p, 50, 61) & 0xF8FCF8, Rgb(0, 0, 248));
    EXPECT_EQ(At(p, 51, 61) & 0xF8FCF8, Rgb(248, 252, 248));
    EXPECT_EQ(At(p, 52, 61), Rgb(10, 20, 30));
    geBitmap_Destroy(&b);
}
