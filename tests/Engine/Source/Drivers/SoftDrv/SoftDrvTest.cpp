// The software driver loaded the way the engine loads it: dlopen, DriverHook,
// the record's operations, and the headless picture read back.
#include "DriverInterface.h"
#include "DriverLightmap.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <unistd.h>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// Polygon flags the driver acts on.
constexpr uint32_t NO_ZTEST = 4, NO_ZWRITE = 8, CLAMP_UV = 16;

using GetFramebufferFunc = int (*)(const uint32_t**, int32_t*, int32_t*);

// One process-wide load of the driver: the dlopen handle, the record DriverHook filled in and the
// framebuffer getter; Driver stays null when the library or the hook is missing.
struct Library
{
    void* Handle = nullptr;
    DriverInterface* Driver = nullptr;
    GetFramebufferFunc Framebuffer = nullptr;
};

Library& Lib()
{
    // A function-local static, so the library is opened once, on first use, and never closed;
    // every test shares the one record, which is why the fixture's TearDown undoes what tests
    // change on it.
    static Library lib = [] {
        Library l;
        // RTLD_LOCAL keeps the driver's symbols out of the global namespace; they are reached only
        // through dlsym.
        l.Handle = dlopen(SOFTDRV_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!l.Handle)
            return l;
        auto hook = reinterpret_cast<DRV_HookFunc>(dlsym(l.Handle, "DriverHook"));
        l.Framebuffer = reinterpret_cast<GetFramebufferFunc>(dlsym(l.Handle, "SoftDrv_GetFramebuffer"));
        // A hook that is missing or returns false leaves no record, and SetUp then fails with
        // dlerror's text.
        if (!hook || !hook(&l.Driver))
            l.Driver = nullptr;
        return l;
    }();
    return lib;
}

struct ModeRec
{
    int32_t Id;
    std::string Name;
    int32_t Width, Height;
};
struct DeviceRec
{
    int32_t Id;
    std::string Name;
};

// The callback returns 1 to keep the listing going; the captureless lambda reaches the output
// vector only through the context pointer.
std::vector<DeviceRec> Devices(DriverInterface* a_D)
{
    std::vector<DeviceRec> out;
    EXPECT_TRUE(a_D->EnumDevices(
        [](int32_t a_Id, const char* a_Name, void* a_Ctx) {
            static_cast<std::vector<DeviceRec>*>(a_Ctx)->push_back({a_Id, a_Name});
            return 1;
        },
        &out));
    return out;
}

// Unlike Devices, the listing's own result is not checked, so an unknown device just gives an
// empty list.
std::vector<ModeRec> Modes(DriverInterface* a_D, int32_t a_Device)
{
    std::vector<ModeRec> out;
    a_D->EnumModes(
        a_Device,
        [](int32_t a_Id, const char* a_Name, int32_t a_W, int32_t a_H, void* a_Ctx) {
            static_cast<std::vector<ModeRec>*>(a_Ctx)->push_back({a_Id, a_Name, a_W, a_H});
            return 1;
        },
        &out);
    return out;
}

// Each format is copied out of the pointer the callback receives.
std::vector<DRV_PixelFormat> Formats(DriverInterface* a_D)
{
    std::vector<DRV_PixelFormat> out;
    EXPECT_TRUE(a_D->EnumPixelFormats(
        [](const DRV_PixelFormat* a_F, void* a_Ctx) {
            static_cast<std::vector<DRV_PixelFormat>*>(a_Ctx)->push_back(*a_F);
            return 1;
        },
        &out));
    return out;
}

// Defaults give depth 1, texture coordinates 0, 0 and opaque white.
ScreenVertex V(float a_X, float a_Y, float a_Z = 1, float a_U = 0, float a_V = 0, float a_R = 255, float a_G = 255,
               float a_B = 255, float a_A = 255)
{
    return ScreenVertex{a_X, a_Y, a_Z, a_U, a_V, a_R, a_G, a_B, a_A};
}

uint32_t Rgb(uint32_t a_R, uint32_t a_G, uint32_t a_B)
{
    return (a_R << 16) | (a_G << 8) | a_B;
}

// Every fixture test starts the 320x200 mode of device 1 and opens a cleared scene; TearDown puts
// the shared record back, with no lightmap callback, gamma 1 and fog off, and shuts the driver
// down.
class SoftDrv : public ::testing::Test
{
protected:
    DriverInterface* D = nullptr;
    int32_t W = 0, H = 0;

    void SetUp() override
    {
        D = Lib().Driver;
        // dlerror tells why dlopen or the symbol lookup failed.
        ASSERT_NE(D, nullptr) << dlerror();
        ASSERT_NE(Lib().Framebuffer, nullptr);
        ASSERT_TRUE(StartMode("320x200"));
        // The first argument clears the picture, 0 keeping the last frame to draw over; the third
        // limits the clearing to a rectangle, null meaning the whole screen.
        ASSERT_TRUE(D->BeginScene(1, 1, nullptr));
    }
    void TearDown() override
    {
        // SetUp may have stopped before D was set, leaving nothing to undo.
        if (!D)
            return;
        D->SetupLightmap = nullptr;
        D->SetGamma(1.0f);
        D->SetFog(0, 0, 0, 0, 0, 0);
        D->Shutdown();
    }

    // Looks the mode up by name among device 1's modes and starts it; W and H change only on
    // success, and an unknown name returns false without starting anything.
    bool StartMode(const std::string& a_Name)
    {
        for (const ModeRec& m : Modes(D, 1))
            if (m.Name == a_Name)
            {
                // Zero-initialised, so fields not set here are 0.
                DRV_StartInfo info{};
                std::snprintf(info.AppName, sizeof(info.AppName), "SoftDrvTest");
                info.DriverId = 1;
                info.ModeId = m.Id;
                std::snprintf(info.ModeName, sizeof(info.ModeName), "%s", m.Name.c_str());
                info.Width = m.Width;
                info.Height = m.Height;
                if (!D->Start(&info))
                    return false;
                W = m.Width;
                H = m.Height;
                return true;
            }
        return false;
    }

    // Ends the scene and copies the shown picture.
    std::vector<uint32_t> Shown()
    {
        // The end of scene makes the drawn frame the shown picture, so it must come before the
        // copy.
        EXPECT_TRUE(D->EndScene());
        const uint32_t* p = nullptr;
        int32_t w = 0, h = 0;
        EXPECT_TRUE(Lib().Framebuffer(&p, &w, &h));
        EXPECT_EQ(w, W);
        EXPECT_EQ(h, H);
        // Width times height pixels, row by row.
        return std::vector<uint32_t>(p, p + static_cast<size_t>(w) * h);
    }
    uint32_t At(const std::vector<uint32_t>& a_P, int a_X, int a_Y) const
    {
        // Row-major with W pixels a row and no bounds check; a_X must be below W and a_Y below H.
        return a_P[static_cast<size_t>(a_Y) * W + a_X];
    }

    // Null when the driver refuses the size, level count or format.
    DRV_Texture* Texture(gePixelFormat a_Format, uint32_t a_Flags, int a_W, int a_H, int a_Levels = 1)
    {
        const DRV_PixelFormat f{a_Format, a_Flags};
        return D->CreateTexture(a_W, a_H, a_Levels, &f);
    }
    // Writes a level: 32-bit formats take 0xAARRGGBB values, 8-bit ones bytes.
    void Fill(DRV_Texture* a_T, int a_Level, const std::vector<uint32_t>& a_Values)
    {
        DRV_TextureInfo info{};
        ASSERT_TRUE(D->GetTextureInfo(a_T, a_Level, &info));
        // One value per pixel of the level, in row order.
        ASSERT_EQ(a_Values.size(), static_cast<size_t>(info.Width) * info.Height);
        void* bits = nullptr;
        ASSERT_TRUE(D->LockTexture(a_T, a_Level, &bits));
        // 8-bit indexed and gray textures take one byte a pixel; every other format here is
        // written as 4 bytes.
        const bool bytes = info.PixelFormat.PixelFormat == GE_PIXELFORMAT_8BIT ||
                           info.PixelFormat.PixelFormat == GE_PIXELFORMAT_8BIT_GRAY;
        auto* out = static_cast<uint8_t*>(bits);
        for (int y = 0; y < info.Height; ++y)
            for (int x = 0; x < info.Width; ++x)
            {
                const uint32_t v = a_Values[static_cast<size_t>(y) * info.Width + x];
                // Stride is in pixels, so it is scaled by the pixel size; 4-byte values go least
                // significant byte first, 0xAARRGGBB becoming B, G, R, A.
                uint8_t* p = out + (static_cast<size_t>(y) * info.Stride + x) * (bytes ? 1 : 4);
                if (bytes)
                    p[0] = static_cast<uint8_t>(v);
                else
                    for (int k = 0; k < 4; ++k)
                        p[k] = static_cast<uint8_t>(v >> (8 * k));
            }
        // An ASSERT here returns from Fill only, but the failure still marks the test.
        ASSERT_TRUE(D->UnLockTexture(a_T, a_Level));
    }
    // A flat-coloured quad from a_X0, a_Y0 to a_X1, a_Y1, one depth for all four corners, listed
    // top-left, top-right, bottom-right, bottom-left.
    void Rect(float a_X0, float a_Y0, float a_X1, float a_Y1, float a_Z, uint32_t a_Color, float a_A = 255,
              uint32_t a_Flags = 0)
    {
        const float r = static_cast<float>((a_Color >> 16) & 255), g = static_cast<float>((a_Color >> 8) & 255),
                    b = static_cast<float>(a_Color & 255);
        ScreenVertex v[4] = {V(a_X0, a_Y0, a_Z, 0, 0, r, g, b, a_A), V(a_X1, a_Y0, a_Z, 0, 0, r, g, b, a_A),
                             V(a_X1, a_Y1, a_Z, 0, 0, r, g, b, a_A), V(a_X0, a_Y1, a_Z, 0, 0, r, g, b, a_A)};
        ASSERT_TRUE(D->RenderColoredPoly(v, 4, a_Flags));
    }
    // Texture coordinates 0..1 stretch the whole texture over the quad; a_Shade scales all three
    // colour channels, 255 leaving texels unchanged, and alpha stays 255.
    void TexturedQuad(DRV_Texture* a_T, float a_X0, float a_Y0, float a_X1, float a_Y1, float a_Z, float a_Shade = 255,
                      uint32_t a_Flags = 0)
    {
        const float s = a_Shade;
        ScreenVertex v[4] = {V(a_X0, a_Y0, a_Z, 0, 0, s, s, s), V(a_X1, a_Y0, a_Z, 1, 0, s, s, s),
                             V(a_X1, a_Y1, a_Z, 1, 1, s, s, s), V(a_X0, a_Y1, a_Z, 0, 1, s, s, s)};
        ASSERT_TRUE(D->RenderTexturedPoly(v, 4, a_T, a_Flags));
    }
};

// Compares the three colour channels one by one, ignoring the top byte, and prints both values in
// hex on a mismatch.
void ExpectNear(uint32_t a_Got, uint32_t a_Want, int a_Tolerance, const char* a_What)
{
    for (int shift = 0; shift <= 16; shift += 8)
    {
        const int g = static_cast<int>((a_Got >> shift) & 255), w = static_cast<int>((a_Want >> shift) & 255);
        EXPECT_LE(std::abs(g - w), a_Tolerance) << a_What << std::hex << ": got " << a_Got << " want " << a_Want;
    }
}

// The top-left rule stated with edge functions (y grows downwards): inside all
// edges, or on an edge that is a left edge or a horizontal top edge.
bool Covers(const ScreenVertex* a_T, double a_X, double a_Y)
{
    // Pointers are copied so the winding can change without touching the caller's vertices.
    const ScreenVertex* t[3] = {&a_T[0], &a_T[1], &a_T[2]};
    auto cross = [&](int a, int b, double x, double y) {
        return (static_cast<double>(t[b]->x) - t[a]->x) * (y - t[a]->y) -
               (static_cast<double>(t[b]->y) - t[a]->y) * (x - t[a]->x);
    };
    // A negative signed area means the other winding; swapping two vertices gives one winding, so
    // every edge function below is positive inside.
    if ((static_cast<double>(t[1]->x) - t[0]->x) * (static_cast<double>(t[2]->y) - t[0]->y) -
            (static_cast<double>(t[1]->y) - t[0]->y) * (static_cast<double>(t[2]->x) - t[0]->x) <
        0)
        std::swap(t[1], t[2]);
    for (int e = 0; e < 3; ++e)
    {
        const int a = e, b = (e + 1) % 3;
        const double c = cross(a, b, a_X, a_Y);
        const double dx = static_cast<double>(t[b]->x) - t[a]->x, dy = static_cast<double>(t[b]->y) - t[a]->y;
        // A point exactly on an edge counts only for an edge with dy < 0, or a horizontal one with
        // dx > 0. For 2,2 / 10,2 / 2,10: 5,2 on the top edge counts, 2,5 on the vertical edge (dy
        // = -8) counts, and 6,6 on the slanted edge (dy = 8) does not.
        if (c < 0 || (c == 0 && !(dy < 0 || (dy == 0 && dx > 0))))
            return false;
    }
    return true;
}
} // namespace

// The record's versions, capabilities and device and mode lists, with no device started.
TEST(SoftDrvRecord, VersionsDevicesAndModes)
{
    DriverInterface* d = Lib().Driver;
    ASSERT_NE(d, nullptr) << dlerror();
    EXPECT_EQ(d->VersionMajor, 100u);
    EXPECT_EQ(d->VersionMinor, 3u);
    ASSERT_NE(d->Capabilities, nullptr);
    EXPECT_EQ(d->Capabilities[0], 4u); // gamma done by the driver
    EXPECT_EQ(d->Capabilities[1], 0u); // transparency possible

    const std::vector<DeviceRec> devices = Devices(d);
    // Exactly two devices, both named with "Software"; the one whose name also holds "Window" is
    // taken as windowed, the other as full screen.
    ASSERT_EQ(devices.size(), 2u);
    int windowed = -1, fullScreen = -1;
    for (const DeviceRec& dev : devices)
    {
        EXPECT_NE(dev.Name.find("Software"), std::string::npos) << dev.Name;
        (dev.Name.find("Window") != std::string::npos ? windowed : fullScreen) = dev.Id;
    }
    ASSERT_GE(windowed, 0);
    ASSERT_GE(fullScreen, 0);

    // The windowed device offers one mode with width and height -1, taking the size it is started
    // with.
    const std::vector<ModeRec> any = Modes(d, windowed);
    ASSERT_EQ(any.size(), 1u);
    EXPECT_EQ(any[0].Width, -1);
    EXPECT_EQ(any[0].Height, -1);

    const std::vector<ModeRec> modes = Modes(d, fullScreen);
    // Full-screen modes run from 320x200 to 1280x1024, each named width x height, with 640x480
    // among them.
    ASSERT_GE(modes.size(), 2u);
    EXPECT_EQ(modes.front().Name, "320x200");
    EXPECT_EQ(modes.back().Name, "1280x1024");
    bool has640 = false;
    for (const ModeRec& m : modes)
    {
        EXPECT_EQ(m.Name, std::to_string(m.Width) + "x" + std::to_string(m.Height));
        has640 = has640 || m.Name == "640x480";
    }
    EXPECT_TRUE(has640);
    // An unknown device lists nothing.
    EXPECT_TRUE(Modes(d, 7).empty());

    // A callback that says stop ends the listing.
    int calls = 0;
    // The count goes 1, 2, 3 and the third call returns 0, so exactly three modes are seen.
    d->EnumModes(
        fullScreen, [](int32_t, const char*, int32_t, int32_t, void* a_Ctx) { return ++*static_cast<int*>(a_Ctx) < 3 ? 1 : 0; },
        &calls);
    EXPECT_EQ(calls, 3);
}

// Starts without a window in two full-screen modes, checks the framebuffer size after one scene,
// and checks that Shutdown takes the framebuffer away.
TEST(SoftDrvRecord, StartsHeadlessInModesAndRefusesUnknownOnes)
{
    DriverInterface* d = Lib().Driver;
    ASSERT_NE(d, nullptr);
    const std::vector<ModeRec> modes = Modes(d, 1);
    for (const char* name : {"320x200", "640x480"})
    {
        DRV_StartInfo info{};
        for (const ModeRec& m : modes)
            if (m.Name == name)
                info.ModeId = m.Id, info.Width = m.Width, info.Height = m.Height;
        info.DriverId = 1;
        ASSERT_TRUE(d->Start(&info)) << name;
        ASSERT_TRUE(d->BeginScene(1, 1, nullptr));
        ASSERT_TRUE(d->EndScene());
        const uint32_t* p = nullptr;
        int32_t w = 0, h = 0;
        ASSERT_TRUE(Lib().Framebuffer(&p, &w, &h));
        EXPECT_EQ(w, info.Width);
        EXPECT_EQ(h, info.Height);
        EXPECT_TRUE(d->Shutdown());
        // After Shutdown the getter fails.
        EXPECT_FALSE(Lib().Framebuffer(&p, &w, &h));
    }
    // The windowed device takes the size it is given, else a default one.
    DRV_StartInfo windowed{};
    // DriverId and ModeId stay 0 here; only the size is given.
    windowed.Width = 200;
    windowed.Height = 100;
    ASSERT_TRUE(d->Start(&windowed));
    const uint32_t* p = nullptr;
    int32_t w = 0, h = 0;
    ASSERT_TRUE(Lib().Framebuffer(&p, &w, &h));
    EXPECT_EQ(w, 200);
    EXPECT_EQ(h, 100);
    d->Shutdown();

    // A mode id not offered, a device id not offered and no start info are each refused.
    DRV_StartInfo bad{};
    bad.DriverId = 1;
    bad.ModeId = 99;
    EXPECT_FALSE(d->Start(&bad));
    bad.DriverId = 5;
    bad.ModeId = 0;
    EXPECT_FALSE(d->Start(&bad));
    EXPECT_FALSE(d->Start(nullptr));
    // Nothing draws before a start.
    ScreenVertex v[3] = {V(0, 0), V(10, 0), V(0, 10)};
    // The last successful start was shut down, so no scene begins and nothing draws.
    EXPECT_FALSE(d->BeginScene(1, 1, nullptr));
    EXPECT_FALSE(d->RenderColoredPoly(v, 3, 0));
}

TEST_F(SoftDrv, OffersAFormatForEveryUseAndKeepsTextures)
{
    // Each texture use flag must appear in at least one offered format.
    const std::vector<DRV_PixelFormat> formats = Formats(D);
    for (uint32_t use : {DRV_TEXTURE_2D, DRV_TEXTURE_3D, DRV_TEXTURE_LIGHTMAP, DRV_TEXTURE_PALETTE, DRV_TEXTURE_ALPHA,
                         DRV_TEXTURE_WORLD})
    {
        bool found = false;
        for (const DRV_PixelFormat& f : formats)
            found = found || (f.Flags & use) != 0;
        EXPECT_TRUE(found) << use;
    }
    // Every offered format makes textures with the level sizes halved and rounded up.
    for (const DRV_PixelFormat& f : formats)
    {
        // Three levels of 10 by 6: halving and rounding up gives 5 by 3, then 3 by 2.
        DRV_Texture* t = D->CreateTexture(10, 6, 3, &f);
        ASSERT_NE(t, nullptr) << f.PixelFormat << " " << f.Flags;
        const int sizes[3][2] = {{10, 6}, {5, 3}, {3, 2}};
        for (int m = 0; m < 3; ++m)
        {
            DRV_TextureInfo info{};
            ASSERT_TRUE(D->GetTextureInfo(t, m, &info));
            EXPECT_EQ(info.Width, sizes[m][0]);
            EXPECT_EQ(info.Height, sizes[m][1]);
            EXPECT_GE(info.Stride, info.Width);
            EXPECT_EQ(info.PixelFormat.PixelFormat, f.PixelFormat);
            EXPECT_EQ(info.PixelFormat.Flags, f.Flags);
            // Keyed direct formats say so; key 0 is a pixel no opaque colour makes.
            const bool keyed = (f.Flags & DRV_TEXTURE_COLORKEY) && f.PixelFormat != GE_PIXELFORMAT_8BIT;
            EXPECT_EQ((info.Flags & DRV_TEXINFO_HAS_COLORKEY) != 0, keyed);
        }
        DRV_TextureInfo info{};
        // Level 3 does not exist in a three-level texture.
        EXPECT_FALSE(D->GetTextureInfo(t, 3, &info));
        void* bits = nullptr;
        // Unlocking a level that was never locked fails.
        EXPECT_FALSE(D->UnLockTexture(t, 0)); // not locked
        ASSERT_TRUE(D->LockTexture(t, 2, &bits));
        EXPECT_NE(bits, nullptr);
        EXPECT_TRUE(D->UnLockTexture(t, 2));
        EXPECT_FALSE(D->LockTexture(t, 3, &bits));
        EXPECT_TRUE(D->DestroyTexture(t));
        // A second destroy of the same handle fails.
        EXPECT_FALSE(D->DestroyTexture(t));
    }
    // Refused: a format not in the offered list, width 0, no levels, nine levels of an 8 by 8
    // texture, and width 100000.
    const DRV_PixelFormat notOffered{GE_PIXELFORMAT_16BIT_565_RGB, DRV_TEXTURE_3D};
    EXPECT_EQ(D->CreateTexture(8, 8, 1, &notOffered), nullptr);
    EXPECT_EQ(Texture(GE_PIXELFORMAT_32BIT_XRGB, DRV_TEXTURE_2D, 0, 8), nullptr);
    EXPECT_EQ(Texture(GE_PIXELFORMAT_32BIT_XRGB, DRV_TEXTURE_2D, 8, 8, 0), nullptr);
    EXPECT_EQ(Texture(GE_PIXELFORMAT_32BIT_XRGB, DRV_TEXTURE_2D, 8, 8, 9), nullptr);
    EXPECT_EQ(Texture(GE_PIXELFORMAT_32BIT_XRGB, DRV_TEXTURE_2D, 100000, 8), nullptr);

    ASSERT_NE(D->TextureCacheBytes, nullptr);
    const int32_t before = D->TextureCacheBytes();
    DRV_Texture* t = Texture(GE_PIXELFORMAT_32BIT_XRGB, DRV_TEXTURE_2D, 16, 16);
    // A 16 by 16 32-bit texture adds 16 * 16 * 4 = 1024 bytes to the cache.
    EXPECT_EQ(D->TextureCacheBytes() - before, 16 * 16 * 4);
    // Reset takes every texture away.
    EXPECT_TRUE(D->Reset());
    // After Reset the handle is no longer known to the driver, and the cache is empty.
    EXPECT_FALSE(D->DestroyTexture(t));
    EXPECT_EQ(D->TextureCacheBytes(), 0);
}

// Each triangle is drawn alone on a cleared screen, and each pixel of the top-left 32 by 24 area
// must be lit exactly where Covers says, pixel x, y being sampled at the point x, y.
TEST_F(SoftDrv, TrianglesCoverThePixelsOfTheTopLeftRule)
{
    // Corners on pixel centres and exact slopes, so every edge case is met.
    const std::vector<std::vector<ScreenVertex>> triangles = {
        {V(2, 2), V(10, 2), V(2, 10)},         {V(10, 2), V(10, 10), V(2, 10)},
        {V(5, 1), V(9, 9), V(1, 9)},           {V(1.5f, 1.25f), V(9.5f, 3.25f), V(3.5f, 9.25f)},
        {V(20, 4), V(28, 12), V(20, 20)},      {V(3.25f, 0.75f), V(3.25f, 8.75f), V(-4.75f, 8.75f)},
        {V(0.5f, 0.5f), V(6.5f, 0.5f), V(6.5f, 6.5f)},
    };
    // Shown ends each scene, so each pass begins a fresh one.
    for (size_t n = 0; n < triangles.size(); ++n)
    {
        ASSERT_TRUE(D->BeginScene(1, 1, nullptr));
        std::vector<ScreenVertex> tri = triangles[n];
        ASSERT_TRUE(D->RenderColoredPoly(tri.data(), 3, 0));
        const std::vector<uint32_t> p = Shown();
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 32; ++x)
                EXPECT_EQ(At(p, x, y) != 0, Covers(triangles[n].data(), x, y)) << "triangle " << n << " at " << x << "," << y;
    }
}

// For each quad, the whole quad and its two triangles must cover the same pixels, and each pixel
// of the pair must be blended once.
TEST_F(SoftDrv, TrianglesSharingAnEdgeLeaveNoGapAndNoOverlap)
{
    const ScreenVertex quads[][4] = {
        {V(3.3f, 2.7f), V(57.9f, 9.1f), V(51.2f, 61.6f), V(6.1f, 44.4f)},
        {V(10, 10), V(50, 10), V(50, 50), V(10, 50)},
        {V(0.5f, 30.25f), V(40.75f, 0.5f), V(70.1f, 33.3f), V(22.2f, 70.7f)},
    };
    for (const auto& q : quads)
    {
        // The quad alone.
        ASSERT_TRUE(D->BeginScene(1, 1, nullptr));
        ScreenVertex whole[4] = {q[0], q[1], q[2], q[3]};
        ASSERT_TRUE(D->RenderColoredPoly(whole, 4, 0));
        const std::vector<uint32_t> one = Shown();
        // Two halves, each white at half alpha over black: twice drawn would show.
        ASSERT_TRUE(D->BeginScene(1, 1, nullptr));
        // The halves share the diagonal from q[0] to q[2].
        ScreenVertex a[3] = {q[0], q[1], q[2]}, b[3] = {q[0], q[2], q[3]};
        for (ScreenVertex* t : {a, b})
        {
            for (int i = 0; i < 3; ++i)
                t[i].a = 128;
            // NO_ZTEST lets the second half draw where the first left the same depth, so a pixel
            // covered by both would blend twice and show.
            ASSERT_TRUE(D->RenderColoredPoly(t, 3, NO_ZTEST));
        }
        const std::vector<uint32_t> two = Shown();
        int covered = 0;
        for (size_t i = 0; i < one.size(); ++i)
        {
            ASSERT_EQ(one[i] != 0, two[i] != 0) << "pixel " << i % W << "," << i / W;
            if (two[i])
            {
                ++covered;
                // White at alpha 128 over black once gives about 128; twice would give about 192.
                ExpectNear(two[i], Rgb(128, 128, 128), 1, "drawn once");
            }
        }
        // Makes sure the comparison was not over an almost empty picture.
        EXPECT_GT(covered, 500);
    }
}

// Smaller depth is nearer: each 20-pixel column pairs green at 1 with red at 5 in a different
// order or with a flag, and the checks below say which must show.
TEST_F(SoftDrv, DepthDecidesWhatShowsUnlessTheFlagsSayOtherwise)
{
    const uint32_t red = Rgb(255, 0, 0), green = Rgb(0, 255, 0);
    Rect(0, 0, 20, 20, 1.0f, green); // near
    Rect(0, 0, 20, 20, 5.0f, red);   // far, drawn later
    Rect(20, 0, 40, 20, 5.0f, red);
    Rect(20, 0, 40, 20, 1.0f, green); // near, drawn later
    Rect(40, 0, 60, 20, 1.0f, green);
    Rect(40, 0, 60, 20, 5.0f, red, 255, NO_ZTEST); // ignores depth
    Rect(60, 0, 80, 20, 1.0f, green, 255, NO_ZWRITE); // leaves no depth behind
    Rect(60, 0, 80, 20, 5.0f, red);
    // Depth along a slanted polygon: the nearer end wins on each side.
    ScreenVertex slant[4] = {V(0, 30, 1, 0, 0, 255, 0, 0), V(80, 30, 9, 0, 0, 255, 0, 0), V(80, 40, 9, 0, 0, 255, 0, 0),
                             V(0, 40, 1, 0, 0, 255, 0, 0)};
    // Depth runs from 1 at x = 0 to 9 at x = 80, crossing the green quad's 5 halfway, so red stays
    // on the left and green wins on the right.
    ASSERT_TRUE(D->RenderColoredPoly(slant, 4, 0));
    Rect(0, 30, 80, 40, 5.0f, green);
    const std::vector<uint32_t> p = Shown();
    EXPECT_EQ(At(p, 10, 10), green);
    EXPECT_EQ(At(p, 30, 10), green);
    EXPECT_EQ(At(p, 50, 10), red);
    EXPECT_EQ(At(p, 70, 10), red);
    EXPECT_EQ(At(p, 5, 35), red);
    EXPECT_EQ(At(p, 75, 35), green);
    // Ten polygons were submitted, hidden ones included; a new scene resets the count.
    EXPECT_EQ(D->PolysDrawn, 10);
    ASSERT_TRUE(D->BeginScene(1, 1, nullptr));
    EXPECT_EQ(D->PolysDrawn, 0);
}

// A 4 by 4 texture over 64 pixels gives 16 by 16 pixels per texel, so texel (x / 16, y / 16) must
// show unchanged, and at half shade each channel scaled by 128/255, within 1.
TEST_F(SoftDrv, TexturedQuadsSampleTheirTexelsAndModulateByVertexColour)
{
    DRV_Texture* t = Texture(GE_PIXELFORMAT_32BIT_XRGB, DRV_TEXTURE_3D | DRV_TEXTURE_WORLD, 4, 4);
    ASSERT_NE(t, nullptr);
    std::vector<uint32_t> texels(16);
    // Sixteen distinct texels; for example i = 15 gives Rgb(250, 80, 46).
    for (uint32_t i = 0; i < 16; ++i)
        texels[i] = Rgb(16 * i + 10, 200 - 8 * i, 3 * i + 1);
    Fill(t, 0, texels);
    TexturedQuad(t, 0, 0, 64, 64, 1.0f);
    TexturedQuad(t, 100, 0, 164, 64, 1.0f, 128);
    const std::vector<uint32_t> p = Shown();
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
        {
            const uint32_t want = texels[(y / 16) * 4 + x / 16];
            ASSERT_EQ(At(p, x, y), want) << x << "," << y;
            const uint32_t r = (want >> 16) & 255, g = (want >> 8) & 255, b = want & 255;
            ExpectNear(At(p, 100 + x, y), Rgb(r * 128 / 255, g * 128 / 255, b * 128 / 255), 1, "shaded");
        }
    // Perspective: with the right edge four times deeper, the near (red) half
    // of the texture takes more than half of the pixels.
    ASSERT_TRUE(D->BeginScene(1, 1, nullptr));
    // Columns 0 and 1 red, 2 and 3 blue, so the colour changes at u = 0.5.
    Fill(t, 0, std::vector<uint32_t>{Rgb(255, 0, 0), Rgb(255, 0, 0), Rgb(0, 0, 255), Rgb(0, 0, 255), Rgb(255, 0, 0),
                                     Rgb(255, 0, 0), Rgb(0, 0, 255), Rgb(0, 0, 255), Rgb(255, 0, 0), Rgb(255, 0, 0),
                                     Rgb(0, 0, 255), Rgb(0, 0, 255), Rgb(255, 0, 0), Rgb(255, 0, 0), Rgb(0, 0, 255),
                                     Rgb(0, 0, 255)});
    // Depth 1 on the left and 4 on the right; u spread linearly across the screen would give 50
    // red pixels on the row.
    ScreenVertex v[4] = {V(0, 0, 1, 0, 0), V(100, 0, 4, 1, 0), V(100, 10, 4, 1, 1), V(0, 10, 1, 0, 1)};
    ASSERT_TRUE(D->RenderTexturedPoly(v, 4, t, 0));
    const std::vector<uint32_t> q = Shown();
    int redPixels = 0;
    for (int x = 0; x < 100; ++x)
        redPixels += At(q, x, 5) == Rgb(255, 0, 0);
    // u/z and 1/z are linear on screen: u = 0.5 where f/4 = 0.5 ((1 - f) + f/4), f = 0.8.
    EXPECT_NEAR(redPixels, 80, 1);
}

TEST_F(SoftDrv, MipLevelsFollowTheScreenSize)
{
    // Two levels, 64 by 64 red and 32 by 32 blue, so the colour tells which level was sampled.
    DRV_Texture* t = Texture(GE_PIXELFORMAT_32BIT_XRGB, DRV_TEXTURE_3D | DRV_TEXTURE_WORLD, 64, 64, 2);
    ASSERT_NE(t, nullptr);
    Fill(t, 0, std::vector<uint32_t>(64 * 64, Rgb(255, 0, 0)));
    Fill(t, 1, std::vector<uint32_t>(32 * 32, Rgb(0, 0, 255)));
    TexturedQuad(t, 0, 0, 64, 64, 1.0f);   // one texel per pixel: level 0
    TexturedQuad(t, 100, 0, 116, 16, 1.0f); // sixteen texels per pixel: level 1
    const std::vector<uint32_t> p = Shown();
    EXPECT_EQ(At(p, 30, 30), Rgb(255, 0, 0));
    EXPECT_EQ(At(p, 108, 8), Rgb(0, 0, 255));
}

// Keyed texels must draw nothing, not even depth, and texel and vertex alpha must blend over what
// lies behind.
TEST_F(SoftDrv, ColourKeyLeavesHolesAndAlphaBlends)
{
    const uint32_t blue = Rgb(0, 0, 255);
    DRV_Texture* t = Texture(GE_PIXELFORMAT_32BIT_ARGB, DRV_TEXTURE_3D | DRV_TEXTURE_COLORKEY, 2, 2);
    ASSERT_NE(t, nullptr);
    DRV_TextureInfo info{};
    ASSERT_TRUE(D->GetTextureInfo(t, 0, &info));
    ASSERT_TRUE(info.Flags & DRV_TEXINFO_HAS_COLORKEY);
    // Texel order: top-left opaque red, top-right the key, bottom-left white at alpha 64,
    // bottom-right opaque green; each covers 32 by 32 pixels of the 64-pixel quad.
    Fill(t, 0, {0xFFFF0000u, info.ColorKey, 0x40FFFFFFu, 0xFF00FF00u});
    Rect(0, 0, 200, 100, 10.0f, blue); // far background
    TexturedQuad(t, 0, 0, 64, 64, 1.0f);
    // A hole writes no depth: something drawn behind it later still shows.
    Rect(100, 0, 200, 100, 10.0f, blue);
    TexturedQuad(t, 100, 0, 164, 64, 1.0f);
    // Yellow at depth 5 is behind the textured quad at 1 but in front of the blue at 10, so it
    // shows only where the key left no depth.
    Rect(100, 0, 200, 100, 5.0f, Rgb(255, 255, 0));
    // A coloured polygon with alpha.
    Rect(0, 80, 50, 100, 1.0f, Rgb(255, 0, 0), 128);
    const std::vector<uint32_t> p = Shown();
    EXPECT_EQ(At(p, 10, 10), Rgb(255, 0, 0));
    EXPECT_EQ(At(p, 40, 10), blue);                             // the key
    // 64/255 of white over blue gives 64 in red and green, while blue stays 255.
    ExpectNear(At(p, 10, 40), Rgb(64, 64, 255 - 64 + 64), 1, "texel alpha 64 over blue");
    EXPECT_EQ(At(p, 40, 40), Rgb(0, 255, 0));
    EXPECT_EQ(At(p, 140, 10), Rgb(255, 255, 0));                // behind the hole
    EXPECT_EQ(At(p, 110, 10), Rgb(255, 0, 0));                  // the texel kept its depth
    // 128/255 of red over blue: red 128 and blue 255 * 127 / 255 = 127.
    ExpectNear(At(p, 10, 90), Rgb(128, 0, 127), 1, "polygon alpha 128 over blue");
}

TEST_F(SoftDrv, PaletteTexturesFollowTheirPalette)
{
    // A 256 by 1 ARGB palette: entry 0 is the key, entries 1 to 3 red, green and blue, the rest
    // grey.
    DRV_Texture* pal = Texture(GE_PIXELFORMAT_32BIT_ARGB, DRV_TEXTURE_PALETTE | DRV_TEXTURE_COLORKEY, 256, 1);
    DRV_Texture* t = Texture(GE_PIXELFORMAT_8BIT, DRV_TEXTURE_3D | DRV_TEXTURE_COLORKEY, 2, 2);
    ASSERT_NE(pal, nullptr);
    ASSERT_NE(t, nullptr);
    std::vector<uint32_t> entries(256, 0xFF808080u);
    entries[0] = 0; // the key entry
    entries[1] = 0xFFFF0000u;
    entries[2] = 0xFF00FF00u;
    entries[3] = 0xFF0000FFu;
    Fill(pal, 0, entries);
    // The 2 by 2 indices pick entries 0 to 3 in row order.
    Fill(t, 0, {0, 1, 2, 3});
    // An 8-bit texture is not accepted as a palette.
    EXPECT_FALSE(D->SetPalette(t, t)); // not a palette
    ASSERT_TRUE(D->SetPalette(t, pal));
    Rect(0, 0, 100, 100, 10.0f, Rgb(9, 9, 9));
    TexturedQuad(t, 0, 0, 32, 32, 1.0f);
    std::vector<uint32_t> p = Shown();
    // Index 0, the key entry, leaves the dark background visible.
    EXPECT_EQ(At(p, 8, 8), Rgb(9, 9, 9));
    EXPECT_EQ(At(p, 24, 8), Rgb(255, 0, 0));
    EXPECT_EQ(At(p, 8, 24), Rgb(0, 255, 0));
    EXPECT_EQ(At(p, 24, 24), Rgb(0, 0, 255));
    // A changed palette shows at the next drawing.
    entries[1] = 0xFFFFFFFFu;
    // The palette is rewritten through its lock, without calling SetPalette again.
    Fill(pal, 0, entries);
    ASSERT_TRUE(D->BeginScene(1, 1, nullptr));
    TexturedQuad(t, 0, 0, 32, 32, 1.0f);
    p = Shown();
    EXPECT_EQ(At(p, 24, 8), Rgb(255, 255, 255));
    // A destroyed palette is let go of.
    ASSERT_TRUE(D->DestroyTexture(pal));
    // Drawing with a texture whose palette has been destroyed must still succeed and end its
    // scene; the picture is not checked.
    ASSERT_TRUE(D->BeginScene(1, 1, nullptr));
    TexturedQuad(t, 0, 0, 32, 32, 1.0f);
    Shown();
}

TEST_F(SoftDrv, SeparateAlphaTexturesGiveTheAlphaChannel)
{
    // A white XRGB texture and a separate 8-bit gray texture whose bytes 255, 0, 128, 255 become
    // the alpha of the matching texels.
    DRV_Texture* t = Texture(GE_PIXELFORMAT_32BIT_XRGB, DRV_TEXTURE_3D | DRV_TEXTURE_SEPARATE_ALPHA, 2, 2);
    DRV_Texture* a = Texture(GE_PIXELFORMAT_8BIT_GRAY, DRV_TEXTURE_ALPHA, 2, 2);
    ASSERT_NE(t, nullptr);
    ASSERT_NE(a, nullptr);
    Fill(t, 0, std::vector<uint32_t>(4, Rgb(255, 255, 255)));
    Fill(a, 0, {255, 0, 128, 255});
    // No alpha texture is attached before SetAlpha, and a colour texture is refused as one.
    EXPECT_EQ(D->GetAlpha(t), nullptr);
    EXPECT_FALSE(D->SetAlpha(t, t));
    ASSERT_TRUE(D->SetAlpha(t, a));
    EXPECT_EQ(D->GetAlpha(t), a);
    TexturedQuad(t, 0, 0, 32, 32, 1.0f);
    std::vector<uint32_t> p = Shown();
    EXPECT_EQ(At(p, 8, 8), Rgb(255, 255, 255));
    // Alpha 0 lets the cleared black background show.
    EXPECT_EQ(At(p, 24, 8), 0u);
    ExpectNear(At(p, 8, 24), Rgb(128, 128, 128), 1, "alpha 128 over black");
    ASSERT_TRUE(D->DestroyTexture(a));
    // Destroying the alpha texture detaches it, so the texture draws opaque again.
    EXPECT_EQ(D->GetAlpha(t), nullptr);
    ASSERT_TRUE(D->BeginScene(1, 1, nullptr));
    TexturedQuad(t, 0, 0, 32, 32, 1.0f);
    p = Shown();
    EXPECT_EQ(At(p, 24, 8), Rgb(255, 255, 255));
}

namespace
{
// The lightmap callback's record: calls counted, the last request kept, and 3 by 3 RGB light and
// fog texels the test fills.
struct LightmapFake
{
    int Calls = 0;
    DRV_LightmapRequest* Last = nullptr;
    uint8_t Light[3 * 3 * 3];
    uint8_t Fog[3 * 3 * 3];
    bool WithFog = false;
};
LightmapFake g_Fake;

// Points the request at g_Fake's texels, with fog only when WithFog is set, and always reports a
// change.
void FakeSetupLightmap(DRV_LightmapRequest* a_Request, int32_t* a_Changed)
{
    ++g_Fake.Calls;
    g_Fake.Last = a_Request;
    a_Request->LightmapData = g_Fake.Light;
    a_Request->FogData = g_Fake.WithFog ? g_Fake.Fog : nullptr;
    if (a_Changed)
        *a_Changed = 1;
}
} // namespace

TEST_F(SoftDrv, WorldPolygonsTakeTheirLightmapFromTheEngine)
{
    DRV_Texture* t = Texture(GE_PIXELFORMAT_32BIT_XRGB, DRV_TEXTURE_3D | DRV_TEXTURE_WORLD, 16, 16);
    ASSERT_NE(t, nullptr);
    Fill(t, 0, std::vector<uint32_t>(256, Rgb(200, 100, 50)));
    g_Fake = LightmapFake{};
    // Light 128 everywhere scales each texel by 128/255, so 200, 100, 50 gives about 100, 50, 25.
    std::memset(g_Fake.Light, 128, sizeof(g_Fake.Light));
    std::memset(g_Fake.Fog, 0, sizeof(g_Fake.Fog));
    D->SetupLightmap = &FakeSetupLightmap;
    DRV_TextureRecord record{0, 0, 1, 1};
    // Zero-initialised; only the lightmap size and offset are set.
    DRV_LightmapRequest request{};
    request.Width = 3;
    request.Height = 3;
    request.MinS = 0;
    request.MinT = 0;
    // u and v in world units: 32 units wide, three lightmap texels.
    ScreenVertex v[4] = {V(0, 0, 1, 0, 0), V(32, 0, 1, 32, 0), V(32, 32, 1, 32, 32), V(0, 32, 1, 0, 32)};
    // The callback runs once for this polygon and receives the caller's request object itself.
    ASSERT_TRUE(D->RenderWorldPoly(v, 4, t, &record, &request, 0));
    EXPECT_EQ(g_Fake.Calls, 1);
    EXPECT_EQ(g_Fake.Last, &request);
    // Without a lightmap request the texture shows as it is.
    ScreenVertex w[4] = {V(40, 0, 1, 0, 0), V(72, 0, 1, 32, 0), V(72, 32, 1, 32, 32), V(40, 32, 1, 0, 32)};
    // No request, no callback: the count stays 1 and the texels show unlit.
    ASSERT_TRUE(D->RenderWorldPoly(w, 4, t, &record, nullptr, 0));
    EXPECT_EQ(g_Fake.Calls, 1);
    // A fog map adds its colour; a lightmap brighter on the right grows across.
    g_Fake.WithFog = true;
    // Row-major 3 by 3: i % 3 == 0 is the left column at 128, the middle and right columns are
    // full, and every fog texel adds 40 to blue.
    for (int i = 0; i < 9; ++i)
    {
        g_Fake.Fog[i * 3 + 2] = 40;
        g_Fake.Light[i * 3 + 0] = g_Fake.Light[i * 3 + 1] = g_Fake.Light[i * 3 + 2] = static_cast<uint8_t>(i % 3 == 0 ? 128 : 255);
    }
    ScreenVertex f[4] = {V(80, 0, 1, 0, 0), V(112, 0, 1, 32, 0), V(112, 32, 1, 32, 32), V(80, 32, 1, 0, 32)};
    ASSERT_TRUE(D->RenderWorldPoly(f, 4, t, &record, &request, 0));
    const std::vector<uint32_t> p = Shown();
    ExpectNear(At(p, 10, 10), Rgb(100, 50, 25), 1, "lit at half");
    EXPECT_EQ(At(p, 50, 10), Rgb(200, 100, 50));
    // At x = 80, u = 0: half light gives 100, 50, 25, and the fog adds 40 to blue.
    ExpectNear(At(p, 80, 10), Rgb(100, 50, 25 + 40), 1, "lit and fogged at the left edge");
    ExpectNear(At(p, 111, 10), Rgb(200, 100, 50 + 40), 1, "full light at the right");
    // Red grows from u = 4 to u = 12 as the light rises from the left column.
    EXPECT_LT((At(p, 84, 10) >> 16) & 255, (At(p, 92, 10) >> 16) & 255);
    // The draw scale stretches the texture: texel = u / scale + offset.
    ASSERT_TRUE(D->BeginScene(1, 1, nullptr));
    std::vector<uint32_t> stripes(256);
    // Texel columns 0 to 7 red, 8 to 15 green.
    for (int i = 0; i < 256; ++i)
        stripes[i] = (i % 16) < 8 ? Rgb(255, 0, 0) : Rgb(0, 255, 0);
    Fill(t, 0, stripes);
    // Scale 2 halves u: pixel 15 falls in texel column 7, pixel 16 in column 8, and pixel 31 still
    // in column 15, so 16 texels span 32 pixels.
    DRV_TextureRecord twice{0, 0, 2, 2};
    ScreenVertex s[4] = {V(0, 0, 1, 0, 0), V(32, 0, 1, 32, 0), V(32, 32, 1, 32, 32), V(0, 32, 1, 0, 32)};
    ASSERT_TRUE(D->RenderWorldPoly(s, 4, t, &twice, nullptr, 0));
    const std::vector<uint32_t> q = Shown();
    EXPECT_EQ(At(q, 15, 5), Rgb(255, 0, 0));
    EXPECT_EQ(At(q, 16, 5), Rgb(0, 255, 0));
    EXPECT_EQ(At(q, 31, 5), Rgb(0, 255, 0));
}

TEST_F(SoftDrv, FogBlendsWithDepth)
{
    // Arguments: enabled, colour 0, 0, 255, start 0, end 10.
    ASSERT_TRUE(D->SetFog(1, 0, 0, 255, 0, 10));
    // Depth 5 is halfway: red and green fall from 255 to 127.5 while blue stays 255.
    Rect(0, 0, 10, 10, 5.0f, Rgb(255, 255, 255));
    // Depth 20 is past the end, so only the fog colour shows.
    Rect(20, 0, 30, 10, 20.0f, Rgb(255, 255, 255));
    // Depth 0.5 is 5 % of the way: 255 * 0.95 is about 242.
    Rect(40, 0, 50, 10, 0.5f, Rgb(255, 255, 255));
    std::vector<uint32_t> p = Shown();
    ExpectNear(At(p, 5, 5), Rgb(127, 127, 255), 1, "half way");
    EXPECT_EQ(At(p, 25, 5), Rgb(0, 0, 255));
    ExpectNear(At(p, 45, 5), Rgb(242, 242, 255), 1, "near");
    // With fog disabled the same rectangle stays pure white.
    ASSERT_TRUE(D->SetFog(0, 0, 0, 255, 0, 10));
    ASSERT_TRUE(D->BeginScene(1, 1, nullptr));
    Rect(0, 0, 10, 10, 5.0f, Rgb(255, 255, 255));
    p = Shown();
    EXPECT_EQ(At(p, 5, 5), Rgb(255, 255, 255));
}

TEST_F(SoftDrv, DrawBitmapPlacesASourceRectangle)
{
    // Pixel x, y is Rgb(20x + 5, 20y + 5, 77), opaque, with the bottom-right pixel set to the key
    // 0.
    DRV_Texture* t = Texture(GE_PIXELFORMAT_32BIT_ARGB, DRV_TEXTURE_2D | DRV_TEXTURE_COLORKEY, 8, 8);
    ASSERT_NE(t, nullptr);
    std::vector<uint32_t> px(64);
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 8; ++x)
            px[y * 8 + x] = 0xFF000000u | Rgb(x * 20 + 5, y * 20 + 5, 77);
    px[7 * 8 + 7] = 0; // the key
    Fill(t, 0, px);
    // The bounds are inclusive: columns 2 to 4 and rows 2 to 3 give the 3 by 2 block checked
    // below.
    const DRV_Rect source{2, 2, 4, 3};
    ASSERT_TRUE(D->DrawBitmap(t, &source, 10, 20));
    ASSERT_TRUE(D->DrawBitmap(t, nullptr, 100, 100));
    // At -1, -1 the screen's 0, 0 shows bitmap pixel 1, 1, which is px[9].
    ASSERT_TRUE(D->DrawBitmap(t, nullptr, -1, -1)); // clipped at the screen's corner
    // Only the first 3 by 3 pixels fit, so the last screen pixel shows bitmap pixel 2, 2.
    ASSERT_TRUE(D->DrawBitmap(t, nullptr, W - 3, H - 3));
    const DRV_Rect inverted{4, 2, 2, 3};
    // A rectangle whose left lies right of its right is refused.
    EXPECT_FALSE(D->DrawBitmap(t, &inverted, 0, 0));
    const std::vector<uint32_t> p = Shown();
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(At(p, 10 + x, 20 + y), px[(2 + y) * 8 + 2 + x] & 0xFFFFFF);
    EXPECT_EQ(At(p, 13, 20), 0u);
    EXPECT_EQ(At(p, 10, 22), 0u);
    EXPECT_EQ(At(p, 9, 20), 0u);
    EXPECT_EQ(At(p, 100, 100), px[0] & 0xFFFFFF);
    EXPECT_EQ(At(p, 106, 107), px[7 * 8 + 6] & 0xFFFFFF);
    // The key pixel draws nothing, leaving the black background.
    EXPECT_EQ(At(p, 107, 107), 0u); // the key
    EXPECT_EQ(At(p, 0, 0), px[9] & 0xFFFFFF);
    EXPECT_EQ(At(p, W - 1, H - 1), px[2 * 8 + 2] & 0xFFFFFF);
}

TEST_F(SoftDrv, GammaAppliesToTheShownPicture)
{
    // Red 64 becomes 255 * 0.501, about 127.7, shown as 128; blue 255 and green 0 stay.
    EXPECT_TRUE(D->SetGamma(2.0f)); // the driver does it
    Rect(0, 0, 10, 10, 1.0f, Rgb(64, 0, 255));
    std::vector<uint32_t> p = Shown();
    EXPECT_EQ(At(p, 5, 5), Rgb(128, 0, 255)); // 255 * (64 / 255) ^ (1 / 2)
    EXPECT_TRUE(D->SetGamma(1.0f));
    ASSERT_TRUE(D->BeginScene(1, 1, nullptr));
    Rect(0, 0, 10, 10, 1.0f, Rgb(64, 0, 255));
    p = Shown();
    // Gamma 1 shows the colours unchanged.
    EXPECT_EQ(At(p, 5, 5), Rgb(64, 0, 255));
}

namespace
{
// A reader that knows only what a 24-bit BMP file holds.
struct Bmp
{
    int32_t Width = 0, Height = 0;
    std::vector<uint32_t> Pixels; // top row first
};
// Reads a_Bytes bytes at a_At as a little-endian number, so 0x36, 0x01 reads as 0x0136; at()
// throws if the file is too short.
uint32_t Le(const std::vector<uint8_t>& a_B, size_t a_At, int a_Bytes)
{
    uint32_t v = 0;
    for (int i = a_Bytes - 1; i >= 0; --i)
        v = (v << 8) | a_B.at(a_At + i);
    return v;
}
bool ReadBmp(const std::string& a_Path, Bmp* a_Out)
{
    std::ifstream in(a_Path, std::ios::binary);
    const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Accepts only an uncompressed 24-bit file with the 40-byte info header and one plane, whose
    // size field matches the bytes read.
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M' || Le(b, 2, 4) != b.size() || Le(b, 14, 4) != 40 ||
        Le(b, 26, 2) != 1 || Le(b, 28, 2) != 24 || Le(b, 30, 4) != 0)
        return false;
    const uint32_t offset = Le(b, 10, 4);
    a_Out->Width = static_cast<int32_t>(Le(b, 18, 4));
    a_Out->Height = static_cast<int32_t>(Le(b, 22, 4));
    // Rows are padded to 4 bytes: 320 pixels take 960 bytes as they are, while 10 pixels take 30,
    // padded to 32.
    const size_t row = (static_cast<size_t>(a_Out->Width) * 3 + 3) / 4 * 4;
    // The pixel data must fill the file exactly from the offset on.
    if (offset + row * a_Out->Height != b.size())
        return false;
    a_Out->Pixels.resize(static_cast<size_t>(a_Out->Width) * a_Out->Height);
    for (int32_t y = 0; y < a_Out->Height; ++y)
        for (int32_t x = 0; x < a_Out->Width; ++x)
        {
            // Rows are stored bottom row first, so picture row y is file row Height - 1 - y; each
            // pixel is blue, green, red.
            const size_t at = offset + (a_Out->Height - 1 - y) * row + x * 3;
            a_Out->Pixels[static_cast<size_t>(y) * a_Out->Width + x] = Rgb(b[at + 2], b[at + 1], b[at]);
        }
    return true;
}
} // namespace

TEST_F(SoftDrv, ScreenShotWritesTheShownPictureAsBmp)
{
    // Colours in opposite corners make a flipped row order or swapped channels fail the checks
    // below.
    Rect(0, 0, 10, 5, 1.0f, Rgb(250, 20, 30));
    Rect(300, 190, 320, 200, 1.0f, Rgb(1, 2, 3));
    const std::vector<uint32_t> p = Shown();
    const std::string path = ::testing::TempDir() + "softdrv_shot_" + std::to_string(::getpid()) + ".bmp";
    ASSERT_TRUE(D->ScreenShot(path.c_str()));
    Bmp bmp;
    ASSERT_TRUE(ReadBmp(path, &bmp));
    EXPECT_EQ(bmp.Width, W);
    EXPECT_EQ(bmp.Height, H);
    // The file must equal the shown picture pixel for pixel.
    EXPECT_EQ(bmp.Pixels, p);
    EXPECT_EQ(bmp.Pixels[0], Rgb(250, 20, 30));
    EXPECT_EQ(bmp.Pixels.back(), Rgb(1, 2, 3));
    std::remove(path.c_str());
    // A folder that does not exist and an empty name both fail.
    EXPECT_FALSE(D->ScreenShot("/nonexistent-folder/shot.bmp"));
    EXPECT_FALSE(D->ScreenShot(""));
}

// The results are not checked here; the driver must only survive these polygons and still draw
// afterwards.
TEST_F(SoftDrv, OddPolygonsAreHandledWithoutHarm)
{
    const float nan = std::nanf("");
    DRV_Texture* t = Texture(GE_PIXELFORMAT_32BIT_XRGB, DRV_TEXTURE_3D | DRV_TEXTURE_WORLD, 3, 5);
    ASSERT_NE(t, nullptr);
    Fill(t, 0, std::vector<uint32_t>(15, Rgb(1, 1, 1)));
    std::vector<ScreenVertex> many(300, V(10, 10));
    // NaN, huge and off-screen coordinates, depths at or behind the eye, a zero-area triangle and
    // a two-vertex polygon, each sent through all three drawing calls.
    const std::vector<std::vector<ScreenVertex>> cases = {
        {V(0, 0), V(nan, 10), V(10, 10)},
        {V(0, 0), V(1e30f, 10), V(10, -1e30f)},
        {V(-5000, -5000, 1, -1e9f, 1e9f), V(5000, -5000, 1, 1e9f, 1e9f), V(0, 5000, 1, 0, -1e9f)},
        {V(0, 0, 0), V(10, 0, -1), V(10, 10, 0)}, // depths at or behind the eye
        {V(5, 5), V(5, 5), V(5, 5)},                // no area
        {V(0, 0), V(10, 0)},
    };
    for (const auto& c : cases)
    {
        std::vector<ScreenVertex> v = c;
        D->RenderColoredPoly(v.data(), static_cast<int32_t>(v.size()), 0);
        D->RenderTexturedPoly(v.data(), static_cast<int32_t>(v.size()), t, 0);
        D->RenderWorldPoly(v.data(), static_cast<int32_t>(v.size()), t, nullptr, nullptr, 0);
    }
    // A 300-vertex polygon collapsed to one point, then a null vertex pointer.
    D->RenderColoredPoly(many.data(), 300, 0);
    D->RenderColoredPoly(nullptr, 3, 0);
    // Texture coordinates far outside, wrapped and clamped.
    ScreenVertex far[3] = {V(0, 0, 1, -7.5f, 3e6f), V(50, 0, 1, 9e6f, -2.5f), V(0, 50, 1, 1.5f, 0.5f)};
    // Texture coordinates far outside 0..1 must still draw, both wrapped and with CLAMP_UV.
    ASSERT_TRUE(D->RenderTexturedPoly(far, 3, t, 0));
    ASSERT_TRUE(D->RenderTexturedPoly(far, 3, t, CLAMP_UV));
    ASSERT_TRUE(D->DestroyTexture(t));
    // A destroyed texture is refused by the drawing calls.
    EXPECT_FALSE(D->RenderTexturedPoly(far, 3, t, 0)); // a texture that is gone
    EXPECT_FALSE(D->DrawBitmap(t, nullptr, 0, 0));
    Shown();
}

// Black at alpha 128 over white: a pixel covered once is about 127, one missed stays 255 and one
// covered twice about 63. The points r and b are the last column and row, so those must be drawn
// too.
TEST_F(SoftDrv, PolygonsClampedToTheScreenCoverItsLastRowAndColumn)
{
    // The camera clamps points to 0..width-1 and 0..height-1.
    const float r = static_cast<float>(W - 1), b = static_cast<float>(H - 1);
    ScreenVertex t1[3] = {V(0, 0, 1, 0, 0, 0, 0, 0, 128), V(r, 0, 1, 0, 0, 0, 0, 0, 128),
                          V(r, b, 1, 0, 0, 0, 0, 0, 128)};
    ScreenVertex t2[3] = {V(0, 0, 1, 0, 0, 0, 0, 0, 128), V(r, b, 1, 0, 0, 0, 0, 0, 128),
                          V(0, b, 1, 0, 0, 0, 0, 0, 128)};
    // The white background reaches the same last row and column.
    Rect(0, 0, r, b, 5.0f, Rgb(255, 255, 255));
    ASSERT_TRUE(D->RenderColoredPoly(t1, 3, NO_ZTEST));
    ASSERT_TRUE(D->RenderColoredPoly(t2, 3, NO_ZTEST));
    const std::vector<uint32_t> p = Shown();
    for (size_t i = 0; i < p.size(); ++i)
        ASSERT_NEAR(static_cast<int>(p[i] & 255), 127, 1) << "pixel " << i % W << "," << i / W;
}

namespace
{
// A lightmap callback whose texels and changed flag the test sets.
struct CachedLightmap
{
    // Calls counts callback calls, Changed is the flag it reports, and Light holds the texels it
    // hands over.
    int Calls = 0;
    int32_t Changed = 0;
    std::vector<uint8_t> Light;
};
CachedLightmap g_Cached;

// Hands the driver g_Cached's texels and changed flag, with no fog.
void CachedSetupLightmap(DRV_LightmapRequest* a_Request, int32_t* a_Changed)
{
    ++g_Cached.Calls;
    a_Request->LightmapData = g_Cached.Light.data();
    a_Request->FogData = nullptr;
    if (a_Changed)
        *a_Changed = g_Cached.Changed;
}
} // namespace

TEST_F(SoftDrv, LightmapsAreCachedPerRequestUntilTheEngineSaysTheyChanged)
{
    DRV_Texture* t = Texture(GE_PIXELFORMAT_32BIT_XRGB, DRV_TEXTURE_3D | DRV_TEXTURE_WORLD, 16, 16);
    ASSERT_NE(t, nullptr);
    Fill(t, 0, std::vector<uint32_t>(256, Rgb(200, 200, 200)));
    ASSERT_NE(D->CacheCounters, nullptr);
    // Counters describe the last frame: each BeginScene starts them from zero, as the second
    // frame's zeros show.
    const int32_t* counters = D->CacheCounters; // full, remove, flush, texture and lightmap misses
    g_Cached = CachedLightmap{};
    g_Cached.Light.assign(2 * 2 * 3, 255);
    D->SetupLightmap = &CachedSetupLightmap;
    DRV_TextureRecord record{0, 0, 1, 1};
    // One request object is reused for both polygons of each frame and across frames.
    DRV_LightmapRequest request{2, 2, 0, 0, nullptr, nullptr, 0};
    ScreenVertex v[4] = {V(0, 0, 1, 0, 0), V(16, 0, 1, 16, 0), V(16, 16, 1, 16, 16), V(0, 16, 1, 0, 16)};
    // Draws two identical world quads in one scene and returns the picture's pixel 8, 8.
    auto frame = [&](int32_t a_Changed) {
        g_Cached.Changed = a_Changed;
        EXPECT_TRUE(D->BeginScene(1, 1, nullptr));
        EXPECT_TRUE(D->RenderWorldPoly(v, 4, t, &record, &request, 0));
        EXPECT_TRUE(D->RenderWorldPoly(v, 4, t, &record, &request, 0));
        return At(Shown(), 8, 8);
    };
    // First sight: one miss, then the second polygon of the frame finds it.
    EXPECT_EQ(frame(0), Rgb(200, 200, 200));
    // The first polygon misses, and the second finds the lightmap it cached.
    EXPECT_EQ(counters[4], 1);
    EXPECT_EQ(counters[3], 1); // the texture unpacked
    // Texels the engine changed without saying so stay as cached; said, they show.
    std::fill(g_Cached.Light.begin(), g_Cached.Light.end(), 128);
    // Changed 0 keeps the cached full-light texels despite the new 128s.
    EXPECT_EQ(frame(0), Rgb(200, 200, 200));
    EXPECT_EQ(counters[4], 0);
    EXPECT_EQ(counters[3], 0);
    // Changed 1 fetches the new texels for each polygon, two misses; 200 * 128 / 255 is about 100.
    ExpectNear(frame(1), Rgb(100, 100, 100), 1, "refreshed lightmap");
    EXPECT_EQ(counters[4], 2);
    // Three frames of two polygons: the callback runs for each polygon whatever the cache holds.
    EXPECT_EQ(g_Cached.Calls, 6); // asked per polygon all the same
    // A reset empties the cache; the flush counts in the frame that follows.
    ASSERT_TRUE(D->Reset());
    // Reset destroyed the texture, so it is made and filled again.
    t = Texture(GE_PIXELFORMAT_32BIT_XRGB, DRV_TEXTURE_3D | DRV_TEXTURE_WORLD, 16, 16);
    Fill(t, 0, std::vector<uint32_t>(256, Rgb(200, 200, 200)));
    ExpectNear(frame(0), Rgb(100, 100, 100), 1, "after the reset");
    // The flush from Reset counts in this first frame after it, alongside one lightmap miss.
    EXPECT_EQ(counters[2], 1);
    EXPECT_EQ(counters[4], 1);
    // A lightmap without texels leaves the polygon unlit.
    std::vector<uint8_t>().swap(g_Cached.Light); // no texels at all
    // LightmapData is now an empty vector's data, and the polygon shows its texels unlit.
    EXPECT_EQ(frame(0), Rgb(200, 200, 200));
}

TEST_F(SoftDrv, AFullLightmapCacheRemovesTheLeastRecentlyUsed)
{
    DRV_Texture* t = Texture(GE_PIXELFORMAT_32BIT_XRGB, DRV_TEXTURE_3D | DRV_TEXTURE_WORLD, 16, 16);
    ASSERT_NE(t, nullptr);
    Fill(t, 0, std::vector<uint32_t>(256, Rgb(200, 200, 200)));
    const int32_t* counters = D->CacheCounters;
    g_Cached = CachedLightmap{};
    // 1024 * 1024 * 3 bytes is 3 MB a lightmap.
    g_Cached.Light.assign(1024 * 1024 * 3, 255); // 3 MB: the cache holds five
    D->SetupLightmap = &CachedSetupLightmap;
    DRV_TextureRecord record{0, 0, 1, 1};
    // Seven separate request objects with identical contents; each counts as its own lightmap.
    std::vector<DRV_LightmapRequest> requests(7, DRV_LightmapRequest{1024, 1024, 0, 0, nullptr, nullptr, 0});
    ScreenVertex v[3] = {V(0, 0, 1, 0, 0), V(4, 0, 1, 4, 0), V(0, 4, 1, 0, 4)};
    ASSERT_TRUE(D->BeginScene(1, 1, nullptr));
    for (DRV_LightmapRequest& r : requests)
        ASSERT_TRUE(D->RenderWorldPoly(v, 3, t, &record, &r, 0));
    // All seven miss; the sixth and seventh each find the cache full.
    EXPECT_EQ(counters[4], 7);
    EXPECT_EQ(counters[0], 2); // the sixth and the seventh found it full
    EXPECT_EQ(counters[1], 2); // and pushed out the first two
    // The third is still there; the first was removed.
    ASSERT_TRUE(D->RenderWorldPoly(v, 3, t, &record, &requests[2], 0));
    // Request 2 was used later than requests 0 and 1, so it is still cached.
    EXPECT_EQ(counters[4], 7);
    ASSERT_TRUE(D->RenderWorldPoly(v, 3, t, &record, &requests[0], 0));
    // Request 0 was pushed out and misses again.
    EXPECT_EQ(counters[4], 8);
    Shown();
}

namespace
{
using SetThreadsFunc = void (*)(int32_t);

// Looked up by name; null if the library does not export it.
SetThreadsFunc SetThreads()
{
    return reinterpret_cast<SetThreadsFunc>(dlsym(Lib().Handle, "SoftDrv_SetThreads"));
}
} // namespace

// Two frames of every kind of drawing, with a texture and a lightmap changed
// between polygons, a partial clear and a frame drawn over the last: the
// pictures must not depend on how many threads draw them.
TEST_F(SoftDrv, BandThreadsDrawTheSamePicturesAsOneThread)
{
    // Draws the same two frames with 1, 5 and 3 threads and requires identical pictures.
    const SetThreadsFunc setThreads = SetThreads();
    ASSERT_NE(setThreads, nullptr);
    // Closes the scene SetUp opened; each frame below begins its own.
    ASSERT_TRUE(D->EndScene());
    DRV_Texture* t = Texture(GE_PIXELFORMAT_32BIT_ARGB, DRV_TEXTURE_3D | DRV_TEXTURE_COLORKEY, 16, 16);
    DRV_Texture* odd = Texture(GE_PIXELFORMAT_32BIT_ARGB, DRV_TEXTURE_3D | DRV_TEXTURE_COLORKEY, 12, 10);
    ASSERT_NE(t, nullptr);
    ASSERT_NE(odd, nullptr);
    std::vector<uint32_t> texels(256), oddTexels(120);
    uint32_t seed = 1;
    // A linear congruential generator: the same seed always gives the same sequence.
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (uint32_t& v : texels)
        v = (next() & 0x80000000u ? 0xFF000000u : 0x60000000u) | (next() >> 8);
    for (uint32_t& v : oddTexels)
        v = 0xFF000000u | (next() >> 8);
    texels[5] = 0; // a hole
    Fill(odd, 0, oddTexels);
    g_Cached = CachedLightmap{};
    g_Cached.Light.resize(4 * 4 * 3);
    D->SetupLightmap = &CachedSetupLightmap;
    // Scale 0.5: texel = u / 0.5, so each world unit covers two texels.
    DRV_TextureRecord record{0, 0, 0.5f, 0.5f};
    DRV_LightmapRequest request{4, 4, 0, 0, nullptr, nullptr, 0};

    const std::vector<uint32_t> firstTexels = texels;
    // Resets the seed, texels and lightmap first, so every thread count draws the same polygons
    // from the same data; returns both frames' pixels end to end.
    auto frames = [&](int32_t a_Threads) {
        setThreads(a_Threads);
        seed = 7;
        texels = firstTexels;
        Fill(t, 0, texels);
        for (uint8_t& b : g_Cached.Light)
            b = static_cast<uint8_t>(next() >> 24);
        g_Cached.Changed = 1; // not the lightmap the last run left in the cache
        std::vector<uint32_t> pictures;
        for (int frame = 0; frame < 2; ++frame)
        {
            if (frame == 0)
                EXPECT_TRUE(D->BeginScene(1, 1, nullptr));
            else
            {
                // The second frame clears only this rectangle and draws over the rest of the
                // first.
                const DRV_Rect part{30, 40, 200, 150};
                EXPECT_TRUE(D->BeginScene(1, 1, &part));
            }
            for (int i = 0; i < 60; ++i)
            {
                // Positions anywhere on the screen, so triangles run off the right and bottom
                // edges.
                const float x = static_cast<float>(next() % W), y = static_cast<float>(next() % H);
                const float z = 1.0f + static_cast<float>(next() % 100) / 10.0f;
                // Every fifth polygon is half transparent and every third shaded.
                const float a = i % 5 == 0 ? 128.0f : 255.0f, s = i % 3 == 0 ? 200.0f : 255.0f;
                ScreenVertex v[3] = {V(x, y, z, 0, 0, s, 255, s, a), V(x + 70, y + 10, z + 1, 40, 5, 255, s, 255, a),
                                     V(x + 20, y + 80, z, 8, 50, s, s, 255, a)};
                // Cycles through coloured, world and textured polygons and the bitmap.
                switch (i % 4)
                {
                case 0:
                    EXPECT_TRUE(D->RenderColoredPoly(v, 3, i % 8 == 0 ? NO_ZWRITE : 0));
                    break;
                case 1:
                    EXPECT_TRUE(D->RenderWorldPoly(v, 3, t, &record, &request, 0));
                    break;
                case 2:
                    EXPECT_TRUE(D->RenderTexturedPoly(v, 3, odd, i % 6 == 2 ? CLAMP_UV : 0));
                    break;
                default:
                    // Drawn 6 pixels left of x, so some bitmaps start off the left edge.
                    EXPECT_TRUE(D->DrawBitmap(odd, nullptr, static_cast<int32_t>(x) - 6, static_cast<int32_t>(y)));
                }
                if (i == 30)
                {
                    // After polygon 30, the texture and lightmap change mid-frame.
                    texels[0] ^= 0x00FFFFFFu; // drawn polygons keep the texels they had
                    Fill(t, 0, texels);
                    g_Cached.Changed = 1;
                    g_Cached.Light[0] ^= 0xFF;
                }
                // Changed returns to 0 after polygon 1, the first world polygon, and after 33, the
                // first world polygon after the change, so later world polygons reuse the cache.
                if (i == 1 || i == 33)
                    g_Cached.Changed = 0;
            }
            const std::vector<uint32_t> p = Shown();
            pictures.insert(pictures.end(), p.begin(), p.end());
        }
        return pictures;
    };
    const std::vector<uint32_t> one = frames(1);
    // 5 and 3 threads must match the single-thread pictures exactly.
    EXPECT_EQ(frames(5), one);
    EXPECT_EQ(frames(3), one);
    // Leaves the thread count at 0 for the tests that follow.
    setThreads(0);
}

// The shown picture stays what the last end of scene showed while the next
// frame is drawn over it, with or without gamma.
TEST_F(SoftDrv, TheShownPictureWaitsForTheEndOfTheScene)
{
    // With and without gamma, a frame drawn over the last one without clearing must not reach the
    // shown picture before EndScene.
    for (float gamma : {1.0f, 2.0f})
    {
        ASSERT_TRUE(D->SetGamma(gamma));
        ASSERT_TRUE(D->BeginScene(1, 1, nullptr));
        Rect(0, 0, 10, 10, 1.0f, Rgb(64, 0, 255));
        const std::vector<uint32_t> first = Shown();
        // The 0 keeps the last frame's pixels to draw over.
        ASSERT_TRUE(D->BeginScene(0, 1, nullptr));
        Rect(5, 5, 20, 20, 1.0f, Rgb(0, 255, 0));
        const uint32_t* p = nullptr;
        int32_t w = 0, h = 0;
        ASSERT_TRUE(Lib().Framebuffer(&p, &w, &h));
        // While the second frame is being drawn, the getter still returns the first frame's shown
        // picture.
        EXPECT_TRUE(std::equal(first.begin(), first.end(), p));
        const std::vector<uint32_t> second = Shown();
        // 2, 2 lies only in the first rectangle, so it survives into the second frame.
        EXPECT_EQ(At(second, 2, 2), At(first, 2, 2)); // not cleared: the last frame is drawn over
        EXPECT_EQ(At(second, 15, 15), Rgb(0, 255, 0));
    }
}
