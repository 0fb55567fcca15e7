// The known scene: every polygon's data is written out here once, and the
// expected colours are worked out from that data with plain arithmetic.
#include "SoftDrvScene.h"

#include "Bitmap.h"
#include "DriverInterface.h"
#include "DriverLightmap.h"
#include "DriverSystem.h"
#include "Engine.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
// ---- the scene's data ----
constexpr int TEX = 16;   // texture side, texels
// The bitmap drawn with DrawBitmap is 8 by 8 pixels, filled from SpritePixel.
constexpr int SPRITE = 8; // bitmap side
// Grey 128 fog starting at depth 10 and full at 30; ExpectedPoints treats every polygon nearer
// than 10 as unfogged and the quad at depth 20 as half fogged.
constexpr float FOG_R = 128, FOG_G = 128, FOG_B = 128, FOG_START = 10, FOG_END = 30;

// Packs 0x00RRGGBB; channels are not masked, so each must already be 0..255.
uint32_t Rgb(uint32_t a_R, uint32_t a_G, uint32_t a_B)
{
    return (a_R << 16) | (a_G << 8) | a_B;
}
// For X and Y in 0..15, red and green run 8..248 in steps of 16 with blue 200; for example
// Texel(2, 3) is Rgb(40, 56, 200).
uint32_t Texel(int a_X, int a_Y)
{
    return Rgb(16 * a_X + 8, 16 * a_Y + 8, 200);
}
// For X and Y in 0..7, green and blue run 0..224 in steps of 32 with red 255.
uint32_t SpritePixel(int a_X, int a_Y)
{
    return Rgb(255, 32 * a_X, 32 * a_Y);
}

// The shaded triangle.
const ScreenVertex kTriangle[3] = {{20, 20, 2, 0, 0, 255, 0, 0, 255},
                                   {140, 20, 2, 0, 0, 0, 255, 0, 255},
                                   {20, 140, 2, 0, 0, 0, 0, 255, 255}};
// The world quad: 128 pixels square, texture coordinates in world units of
// one texel each (draw scale 1), 8 pixels per texel; the lightmap's two
// columns of texels lie at u = 0 and u = 16.
constexpr float WX0 = 160, WY0 = 20, WSIZE = 128, WZ = 4;
// Two rows of two RGB texels; both rows are white on the left and (64, 128, 192) on the right, so
// the light varies only across the quad.
const uint8_t kLightmap[2 * 2 * 3] = {255, 255, 255, 64, 128, 192, 255, 255, 255, 64, 128, 192};
// The transparent quad, nearer than the world quad, over its right part.
constexpr float TX0 = 224, TY0 = 60, TX1 = 310, TY1 = 200, TZ = 3, TALPHA = 128;
// A screen quad with the texture, two pixels per texel.
constexpr float SX0 = 140, SY0 = 160, SSIZE = 32, SZ = 2;
// A white quad deep in the fog.
constexpr float FX0 = 20, FY0 = 150, FX1 = 120, FY1 = 230, FZ = 20;
// Where the bitmap goes.
constexpr int BX = 200, BY = 170;

// Arguments follow ScreenVertex's field order: position, texture coordinates, colour, alpha.
ScreenVertex V(float a_X, float a_Y, float a_Z, float a_U, float a_V, float a_R, float a_G, float a_B, float a_A)
{
    return ScreenVertex{a_X, a_Y, a_Z, a_U, a_V, a_R, a_G, a_B, a_A};
}

// Each call points the request at the same constant texels, the const_cast only letting them
// through the non-const field, and reports no change so the driver may keep the copy it cached on
// the first frame.
void FakeSetupLightmap(DRV_LightmapRequest* a_Request, int32_t* a_Changed)
{
    a_Request->LightmapData = const_cast<uint8_t*>(kLightmap);
    a_Request->FogData = nullptr;
    if (a_Changed)
        *a_Changed = 0; // the same texels every frame
}

// A 2 by 2 lightmap at offset 0, 0. Being global, the same request object reaches the driver every
// frame, which is what lets the second frame find its lightmap in the cache.
DRV_LightmapRequest g_Request{2, 2, 0, 0, nullptr, nullptr, 0};
// Zero texture offsets and a draw scale of 1, so texture coordinate u lands on texel u.
DRV_TextureRecord g_Record{0, 0, 1, 1};

// Fills every pixel of the bitmap from a_Pixel(x, y) through a write lock in 32-bit XRGB, and
// reports whether locking and unlocking succeeded.
bool Write(geBitmap* a_Bitmap, uint32_t (*a_Pixel)(int, int))
{
    geBitmap* lock = nullptr;
    if (!geBitmap_LockForWriteFormat(a_Bitmap, &lock, 0, 0, GE_PIXELFORMAT_32BIT_XRGB))
        return false;
    geBitmap_Info info;
    geBitmap_GetInfo(lock, &info, nullptr);
    auto* bits = static_cast<uint8_t*>(geBitmap_GetBits(lock));
    if (!bits)
        return false;
    for (int y = 0; y < info.Height; ++y)
        for (int x = 0; x < info.Width; ++x)
        {
            // RowPixels is the row stride in pixels; each XRGB pixel takes 4 bytes.
            uint8_t* p = bits + (static_cast<size_t>(y) * info.RowPixels + x) * 4;
            PixelFormat_PutPixel(GE_PIXELFORMAT_32BIT_XRGB, &p, a_Pixel(x, y));
        }
    return geBitmap_UnLock(lock) != 0;
}

// Channels stay doubles so a blend is rounded only once, in Pack.
struct Colour
{
    double R, G, B;
};
Colour Of(uint32_t a_Rgb)
{
    return {static_cast<double>((a_Rgb >> 16) & 255), static_cast<double>((a_Rgb >> 8) & 255),
            static_cast<double>(a_Rgb & 255)};
}
uint32_t Pack(const Colour& a_C)
{
    auto b = [](double v) { return static_cast<uint32_t>(std::clamp(std::lround(v), 0L, 255L)); };
    return Rgb(b(a_C.R), b(a_C.G), b(a_C.B));
}
// Linear blend: a_T of 0 gives a_A and 1 gives a_B; fog and transparency are both worked out with
// it.
Colour Mix(const Colour& a_A, const Colour& a_B, double a_T) // a_T of a_B
{
    return {a_A.R + (a_B.R - a_A.R) * a_T, a_A.G + (a_B.G - a_A.G) * a_T, a_A.B + (a_B.B - a_A.B) * a_T};
}

// Barycentric colour of the triangle at a pixel centre.
uint32_t TriangleAt(double a_X, double a_Y)
{
    const ScreenVertex &a = kTriangle[0], &b = kTriangle[1], &c = kTriangle[2];
    // det is twice the triangle's signed area; for (20,20), (140,20), (20,140) it is 120 * 120 =
    // 14400.
    const double det = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    // Weights of b and c from edge cross products: at (50, 40), wb = 3600 / 14400 = 0.25 and wc =
    // 2400 / 14400 = 1/6, so wa = 7/12.
    const double wb = ((a_X - a.x) * (c.y - a.y) - (c.x - a.x) * (a_Y - a.y)) / det;
    const double wc = ((b.x - a.x) * (a_Y - a.y) - (a_X - a.x) * (b.y - a.y)) / det;
    const double wa = 1 - wb - wc;
    // At (50, 40) this gives red 148.75, green 63.75 and blue 42.5, packed as Rgb(149, 64, 43).
    return Pack({wa * a.r + wb * b.r + wc * c.r, wa * a.g + wb * b.g + wc * c.g, wa * a.b + wb * b.b + wc * c.b});
}

// The lit texel of the world quad at a pixel centre.
Colour WorldAt(double a_X, double a_Y)
{
    // 128 pixels span 16 texels, so u = (x - 160) / 8; the texel centre at x = 180 gives u = 2.5.
    const double u = (a_X - WX0) * TEX / WSIZE, v = (a_Y - WY0) * TEX / WSIZE;
    // Truncation picks the texel, which matches flooring because u and v are never negative at the
    // sampled points.
    const Colour texel = Of(Texel(static_cast<int>(u), static_cast<int>(v)));
    // Lightmap texel centres at u = 0 and 16; the rows are alike.
    const Colour l0 = Of(Rgb(kLightmap[0], kLightmap[1], kLightmap[2]));
    const Colour l1 = Of(Rgb(kLightmap[3], kLightmap[4], kLightmap[5]));
    // The light runs from the left column at u = 0 to the right one at u = 16; at u = 2.5, red is
    // 255 - 191 * 0.15625, about 225.2.
    const Colour light = Mix(l0, l1, u / 16.0);
    // The texel is modulated by the light, 255 leaving it unchanged.
    return {texel.R * light.R / 255, texel.G * light.G / 255, texel.B * light.B / 255};
}
} // namespace

// Stop comes first so a second Start begins from nothing. Each failure writes its reason to
// a_Error and returns false, leaving what was made for Stop to release.
bool SoftDrvScene::Start(void* a_Window, const std::string& a_Folder, std::string* a_Error)
{
    Stop();
    m_Engine = geEngine_Create(a_Window, "SoftDrvScene", a_Folder.c_str(), GE_ENGINE_VERSION);
    if (!m_Engine)
        return *a_Error = "geEngine_Create failed", false;
    Driver* device = nullptr;
    for (Driver* d = DriverSystem_GetNextDriver(m_Engine, nullptr); d; d = DriverSystem_GetNextDriver(m_Engine, d))
    {
        const char* name = nullptr;
        Driver_GetName(d, &name);
        // The loop does not stop at a match, so the last driver whose name holds both words is
        // chosen.
        if (name && std::strstr(name, "Software") && std::strstr(name, "Window"))
            device = d;
    }
    // The chosen device's first mode is used.
    DriverMode* mode = device ? Driver_GetNextMode(device, nullptr) : nullptr;
    if (!mode)
        return *a_Error = "no windowed SoftDrv device in " + a_Folder, false;
    if (!geEngine_SetDriverAndMode(m_Engine, device, mode))
        return *a_Error = "geEngine_SetDriverAndMode failed", false;
    // The record the engine talks to: the same loaded library, found again.
    m_Library = dlopen((a_Folder + "/SoftDrv.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
    // Running the hook on the already loaded library yields the record the engine uses.
    auto hook = m_Library ? reinterpret_cast<DRV_HookFunc>(dlsym(m_Library, "DriverHook")) : nullptr;
    if (!hook || !hook(&m_Driver) || !m_Driver)
        return *a_Error = "SoftDrv.so is not loaded", false;
    // No world module yet: the lightmap comes from a stand-in.
    m_Driver->SetupLightmap = FakeSetupLightmap;
    geEngine_ShowFrameStatistics(m_Engine, 0);
    // ExpectedPoints relies on exactly these fog values.
    if (!geEngine_SetFog(m_Engine, 1, FOG_R, FOG_G, FOG_B, FOG_START, FOG_END))
        return *a_Error = "geEngine_SetFog failed", false;

    // One mip level each, in 32-bit XRGB.
    m_Texture = geBitmap_CreateFromInfo(TEX, TEX, 1, GE_PIXELFORMAT_32BIT_XRGB);
    m_Sprite = geBitmap_CreateFromInfo(SPRITE, SPRITE, 1, GE_PIXELFORMAT_32BIT_XRGB);
    if (!m_Texture || !m_Sprite || !Write(m_Texture, Texel) || !Write(m_Sprite, SpritePixel))
        return *a_Error = "bitmaps", false;
    // Adding the texture to the engine is what gives it the driver handle RenderFrame asks for.
    if (!geEngine_AddBitmap(m_Engine, m_Texture) || !geEngine_AddBitmap(m_Engine, m_Sprite))
        return *a_Error = "geEngine_AddBitmap failed", false;
    return true;
}

// Draws in a fixed order: the triangle, the world quad straight through the driver between
// BeginWorld and EndWorld, the transparent quad after it so it blends over the world quad, the
// textured screen quad, the fogged quad and the bitmap. After a failed call the && chain skips the
// rest, but EndFrame still runs so the frame is closed.
bool SoftDrvScene::RenderFrame(std::string* a_Error)
{
    if (!m_Engine || !m_Driver)
        return *a_Error = "not started", false;
    if (!geEngine_BeginFrame(m_Engine, nullptr, 1))
        return *a_Error = "geEngine_BeginFrame failed", false;
    bool ok = true;
    // A copy, as the vertices handed over are not const.
    ScreenVertex tri[3] = {kTriangle[0], kTriangle[1], kTriangle[2]};
    ok = ok && geEngine_RenderPoly(m_Engine, tri, 3, nullptr, 0);

    // The world polygon goes straight through the driver record, as the world
    // module sends it, with the texture the engine attached.
    DRV_Texture* texture = geBitmap_GetDriverHandle(m_Texture);
    // Texture coordinates 0..16 in world units over 128 pixels give 8 pixels per texel; white,
    // opaque vertices leave the lit texel unchanged.
    ScreenVertex world[4] = {V(WX0, WY0, WZ, 0, 0, 255, 255, 255, 255), V(WX0 + WSIZE, WY0, WZ, TEX, 0, 255, 255, 255, 255),
                             V(WX0 + WSIZE, WY0 + WSIZE, WZ, TEX, TEX, 255, 255, 255, 255),
                             V(WX0, WY0 + WSIZE, WZ, 0, TEX, 255, 255, 255, 255)};
    // A missing driver handle stops the chain before BeginWorld.
    ok = ok && texture && m_Driver->BeginWorld() &&
         m_Driver->RenderWorldPoly(world, 4, texture, &g_Record, &g_Request, 0) && m_Driver->EndWorld();

    // Blue at alpha 128, at depth 3 in front of the world quad at 4, so it passes the depth test
    // over it.
    ScreenVertex glass[4] = {V(TX0, TY0, TZ, 0, 0, 0, 0, 255, TALPHA), V(TX1, TY0, TZ, 0, 0, 0, 0, 255, TALPHA),
                             V(TX1, TY1, TZ, 0, 0, 0, 0, 255, TALPHA), V(TX0, TY1, TZ, 0, 0, 0, 0, 255, TALPHA)};
    ok = ok && geEngine_RenderPoly(m_Engine, glass, 4, nullptr, 0);

    // Here texture coordinates run 0..1 across 32 pixels, so each of the 16 texels covers 2 by 2
    // pixels.
    ScreenVertex screen[4] = {V(SX0, SY0, SZ, 0, 0, 255, 255, 255, 255), V(SX0 + SSIZE, SY0, SZ, 1, 0, 255, 255, 255, 255),
                              V(SX0 + SSIZE, SY0 + SSIZE, SZ, 1, 1, 255, 255, 255, 255),
                              V(SX0, SY0 + SSIZE, SZ, 0, 1, 255, 255, 255, 255)};
    ok = ok && geEngine_RenderPoly(m_Engine, screen, 4, m_Texture, 0);

    // White at depth 20, halfway between the fog's start and end.
    ScreenVertex fogged[4] = {V(FX0, FY0, FZ, 0, 0, 255, 255, 255, 255), V(FX1, FY0, FZ, 0, 0, 255, 255, 255, 255),
                              V(FX1, FY1, FZ, 0, 0, 255, 255, 255, 255), V(FX0, FY1, FZ, 0, 0, 255, 255, 255, 255)};
    ok = ok && geEngine_RenderPoly(m_Engine, fogged, 4, nullptr, 0);
    ok = ok && geEngine_DrawBitmap(m_Engine, m_Sprite, nullptr, BX, BY);
    // A failed EndFrame is reported ahead of a failed drawing call.
    if (!geEngine_EndFrame(m_Engine))
        return *a_Error = "geEngine_EndFrame failed", false;
    if (!ok)
        return *a_Error = "a drawing call failed", false;
    return true;
}

// Bitmaps leave the engine before they are destroyed, the engine goes next, and the extra library
// reference taken in Start is closed last. m_Engine, m_Driver and m_Library are reset so a later
// Start or the destructor does not free them again.
void SoftDrvScene::Stop()
{
    if (m_Engine)
    {
        if (m_Texture)
            geEngine_RemoveBitmap(m_Engine, m_Texture);
        if (m_Sprite)
            geEngine_RemoveBitmap(m_Engine, m_Sprite);
    }
    if (m_Texture)
        geBitmap_Destroy(&m_Texture);
    if (m_Sprite)
        geBitmap_Destroy(&m_Sprite);
    if (m_Engine)
        geEngine_Free(m_Engine);
    m_Engine = nullptr;
    m_Driver = nullptr;
    if (m_Library)
        dlclose(m_Library);
    m_Library = nullptr;
}

// Each point has a frame position, the colour worked out from the scene's data, a per-channel
// tolerance and a label. The tolerance is 2 where the driver interpolates or blends and 0 where a
// texel or bitmap pixel is copied or background is expected.
std::vector<SoftDrvScenePoint> SoftDrvScene::ExpectedPoints()
{
    std::vector<SoftDrvScenePoint> p;
    // Points inside the triangle, each with its blended vertex colour.
    for (const auto& xy : {std::pair{30, 30}, std::pair{50, 40}, std::pair{30, 100}, std::pair{90, 50}})
        p.push_back({xy.first, xy.second, TriangleAt(xy.first, xy.second), 2, "shaded triangle"});
    // x + y = 200 lies beyond the triangle's long edge at x + y = 160, so the cleared background
    // shows.
    p.push_back({100, 100, 0, 0, "background beside the triangle"});
    // World quad texel centres: u = k + 0.5 at x = 160 + 8k + 4.
    for (const auto& kj : {std::pair{0, 0}, std::pair{2, 3}, std::pair{5, 12}, std::pair{7, 15}, std::pair{12, 1}})
    {
        // k = 2, j = 3 gives x = 180, y = 48, the centre of texel 2, 3 of the world quad.
        const int x = static_cast<int>(WX0) + 8 * kj.first + 4, y = static_cast<int>(WY0) + 8 * kj.second + 4;
        p.push_back({x, y, Pack(WorldAt(x, y)), 2, "textured, lightmapped world quad"});
    }
    // Texels 11, 10 give 252, 104, inside the transparent quad's 224..310 by 60..200 and still on
    // the world quad.
    for (const auto& kj : {std::pair{11, 10}, std::pair{15, 15}, std::pair{8, 6}})
    {
        const int x = static_cast<int>(WX0) + 8 * kj.first + 4, y = static_cast<int>(WY0) + 8 * kj.second + 4;
        // Alpha 128 puts 128/255 of the blue over the lit world colour.
        const Colour glass = Mix(WorldAt(x, y), Of(Rgb(0, 0, 255)), TALPHA / 255.0);
        p.push_back({x, y, Pack(glass), 2, "transparent quad over the world quad"});
    }
    // 300, 180 is inside the transparent quad but right of the world quad, which ends at x = 288;
    // blue over black is Rgb(0, 0, 128).
    p.push_back({300, 180, Pack(Mix(Of(0), Of(Rgb(0, 0, 255)), TALPHA / 255.0)), 2, "transparent quad over nothing"});
    // Texel t lands on pixels 140 + 2t and 141 + 2t; the second is used.
    for (const auto& t : {std::pair{0, 0}, std::pair{3, 5}, std::pair{15, 15}, std::pair{9, 2}})
        p.push_back({static_cast<int>(SX0) + 2 * t.first + 1, static_cast<int>(SY0) + 2 * t.second + 1,
                     Texel(t.first, t.second), 0, "textured screen quad"});
    // (20 - 10) / (30 - 10) = 0.5, so white meets grey 128 halfway at 191.5, packed as 192.
    const double fog = (FZ - FOG_START) / (FOG_END - FOG_START);
    for (const auto& xy : {std::pair{30, 160}, std::pair{100, 220}})
        p.push_back({xy.first, xy.second, Pack(Mix(Of(Rgb(255, 255, 255)), {FOG_R, FOG_G, FOG_B}, fog)), 2,
                     "fogged quad"});
    for (const auto& xy : {std::pair{0, 0}, std::pair{3, 5}, std::pair{7, 7}, std::pair{6, 1}})
        p.push_back({BX + xy.first, BY + xy.second, SpritePixel(xy.first, xy.second), 0, "bitmap"});
    // 208 is the first column right of the bitmap, left of the transparent quad and below the
    // world quad.
    p.push_back({BX + SPRITE, BY, 0, 0, "background beside the bitmap"});
    // The top-right pixel, above the transparent quad.
    p.push_back({SOFTDRV_SCENE_WIDTH - 1, 5, 0, 0, "background"});
    return p;
}

// a_X0, a_Y0 place the frame inside a larger picture. Every point is checked, and each point
// outside the picture or off by more than its tolerance in any channel adds one line, so the
// result lists every mismatch.
std::string SoftDrvScene::Check(const uint32_t* a_Pixels, int a_Width, int a_Height, int a_X0, int a_Y0)
{
    std::string out;
    for (const SoftDrvScenePoint& p : ExpectedPoints())
    {
        const int x = a_X0 + p.X, y = a_Y0 + p.Y;
        // snprintf cuts a longer line at 200 characters.
        char line[200];
        if (x < 0 || y < 0 || x >= a_Width || y >= a_Height)
        {
            std::snprintf(line, sizeof(line), "%s at %d,%d: outside the picture\n", p.What, p.X, p.Y);
            out += line;
            continue;
        }
        // The top byte is masked off, so only colour is compared.
        const uint32_t got = a_Pixels[static_cast<size_t>(y) * a_Width + x] & 0xFFFFFF;
        bool near = true;
        for (int shift = 0; shift <= 16; shift += 8)
            near = near && std::abs(static_cast<int>((got >> shift) & 255) - static_cast<int>((p.Rgb >> shift) & 255)) <=
                               p.Tolerance;
        if (!near)
        {
            std::snprintf(line, sizeof(line), "%s at %d,%d: got %06X, want %06X (within %d)\n", p.What, p.X, p.Y, got,
                          p.Rgb, p.Tolerance);
            out += line;
        }
    }
    return out;
}
