// Speed of the pixel paths the engine uses at load time: palette building
// with conversion to "8bit pal", and format blits between direct formats.
#include "Bitmap.h"
#include "Palette.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace
{
// Makes a square bitmap of a_Size pixels a side in a_Format, filled with pseudo-random bytes from
// a fixed seed, so that every run works on the same pixels.
geBitmap* Noise(int a_Size, gePixelFormat a_Format)
{
    geBitmap* b = geBitmap_CreateFromInfo(a_Size, a_Size, 1, a_Format);
    geBitmap* lock = nullptr;
    geBitmap_LockForWrite(b, &lock, 0, 0);
    auto* bits = static_cast<uint8_t*>(geBitmap_GetBits(lock));
    uint32_t seed = 12345;
    // The bytes are written as one run: for 24-bit RGB at 64 that is 3 × 64 × 64 = 12288.
    const uint32_t bytes = PixelFormat_BytesPerPixel(a_Format) * a_Size * a_Size;
    for (uint32_t i = 0; i < bytes; ++i)
    {
        // A linear congruential step; only bits 16 to 23 of the seed go into each byte.
        seed = seed * 214013 + 2531011;
        bits[i] = static_cast<uint8_t>(seed >> 16);
    }
    geBitmap_UnLock(lock);
    return b;
}
} // namespace

static void BM_SetFormatTo8BitPal(benchmark::State& a_State)
{
    for (auto _ : a_State)
    {
        // Each iteration makes and destroys its own bitmap, so every conversion starts again from
        // 24-bit RGB, and the timing includes making and destroying it.
        geBitmap* b = Noise(static_cast<int>(a_State.range(0)), GE_PIXELFORMAT_24BIT_RGB);
        benchmark::DoNotOptimize(geBitmap_SetFormat(b, GE_PIXELFORMAT_8BIT, 0, 0, nullptr));
        geBitmap_Destroy(&b);
    }
}
BENCHMARK(BM_SetFormatTo8BitPal)->Arg(64)->Arg(256);

static void BM_BlitXrgbTo565Keyed(benchmark::State& a_State)
{
    const int size = static_cast<int>(a_State.range(0));
    geBitmap* source = Noise(size, GE_PIXELFORMAT_32BIT_ARGB);
    geBitmap* target = geBitmap_CreateFromInfo(size, size, 1, GE_PIXELFORMAT_16BIT_565_RGB);
    geBitmap_SetColorKey(target, 1, 0xF81F, 0);
    for (auto _ : a_State)
        benchmark::DoNotOptimize(geBitmap_BlitBitmap(source, target));
    // Items are pixels: at 256 a side, 65536 per blit.
    a_State.SetItemsProcessed(a_State.iterations() * size * size);
    geBitmap_Destroy(&source);
    geBitmap_Destroy(&target);
}
BENCHMARK(BM_BlitXrgbTo565Keyed)->Arg(256);
