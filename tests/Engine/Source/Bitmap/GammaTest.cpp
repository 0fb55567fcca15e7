// Gamma tables and the correction of driver copies.
#include "Bitmap.h"
#include "BitmapTestSupport.h"
#include "Gamma.h"
#include "RecordingDriver.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace BitmapTestSupport;

TEST(Gamma, Tables)
{
    // For gamma 2 a mid value rises, and the expected 181 matches 255 times the square root of
    // 128/255; both ends stay fixed.
    const uint8_t* t = Gamma_ForwardTable(2.0f);
    EXPECT_EQ(t[128], 181);
    EXPECT_EQ(t[0], 0);
    EXPECT_EQ(t[255], 255);
    const uint8_t* inv = Gamma_InverseTable(2.0f);
    // The inverse table is checked only to within two steps of the identity, and it must never
    // fall as its index rises.
    for (int i = 0; i < 256; ++i)
        EXPECT_LE(std::abs(inv[t[i]] - i), 2) << i;
    for (int v = 1; v < 256; ++v)
        EXPECT_GE(inv[v], inv[v - 1]) << v;
    // Forward then back: within one step for a mid gray.
    uint32_t px = 0x7F7F7F;
    // The last argument picks the direction: 0 applies the forward table (127 becomes 180) and 1
    // the inverse, which brings it back near 127.
    Gamma_CorrectPixels(&px, 1, GE_PIXELFORMAT_32BIT_XRGB, 0, 0, 2.0f, 0);
    EXPECT_EQ(px & 0xFF, 180u);
    Gamma_CorrectPixels(&px, 1, GE_PIXELFORMAT_32BIT_XRGB, 0, 0, 2.0f, 1);
    EXPECT_LE(std::abs(static_cast<int>(px & 0xFF) - 127), 1);
    // 565 looks whole pixels up: red 16 (128 in 8 bits) becomes 181 >> 3.
    uint16_t p565 = 16 << 11;
    Gamma_CorrectPixels(&p565, 1, GE_PIXELFORMAT_16BIT_565_RGB, 0, 0, 2.0f, 0);
    EXPECT_EQ(p565 >> 11, 181 >> 3);
    // Key pixels stay; a corrected pixel that meets the key is flipped.
    uint8_t gray[2] = {128, 100};
    // 128 maps to 181, which equals the key, so its lowest bit is flipped to give 180.
    Gamma_CorrectPixels(gray, 2, GE_PIXELFORMAT_8BIT_GRAY, 1, 181, 2.0f, 0);
    EXPECT_EQ(gray[0], 180);
    gray[1] = 181;
    // A pixel already equal to the key is left unchanged rather than corrected.
    Gamma_CorrectPixels(gray + 1, 1, GE_PIXELFORMAT_8BIT_GRAY, 1, 181, 2.0f, 0);
    EXPECT_EQ(gray[1], 181);
}

TEST(Gamma, AttachedBitmapTexels)
{
    // The recording driver is reset with one XRGB 3D texture format so that the attach has a
    // target.
    RecordingDriver::Reset({{GE_PIXELFORMAT_32BIT_XRGB, DRV_TEXTURE_3D}});
    geBitmap* b = Make(2, 1, GE_PIXELFORMAT_32BIT_XRGB, [](int x, int) { return x ? 0x808080u : 0x404040u; });
    ASSERT_TRUE(geBitmap_AttachToDriver(b, RecordingDriver::Interface(), 0));
    const RecordingDriver::Texture* t = RecordingDriver::Find(geBitmap_GetDriverHandle(b));
    ASSERT_NE(t, nullptr);
    // Texel x 1 holds 0x808080 from the lambda; the mask drops the top byte of the XRGB pixel.
    EXPECT_EQ(t->Pixel(0, 1, 0) & 0xFFFFFF, 0x808080u);

    ASSERT_TRUE(geBitmap_SetGammaCorrection(b, 1, 1.05f));
    EXPECT_EQ(t->Pixel(0, 1, 0) & 0xFFFFFF, 0x808080u) << "within 0.1 of 1: nothing to do";
    ASSERT_TRUE(geBitmap_SetGammaCorrection(b, 1, 2.0f));
    // The texture is looked up again rather than reusing t, so the check holds even if correction
    // changed the handle.
    t = RecordingDriver::Find(geBitmap_GetDriverHandle(b));
    // 0x80 is 128, and with gamma 2 that becomes 181, which is 0xB5.
    EXPECT_EQ(t->Pixel(0, 1, 0) & 0xFFFFFF, 0xB5B5B5u);
    EXPECT_EQ(t->Pixel(0, 0, 0) & 0xFF, Gamma_ForwardTable(2.0f)[0x40]);
    ASSERT_TRUE(geBitmap_SetGammaCorrection(b, 1, 2.05f));
    EXPECT_FLOAT_EQ(geBitmap_GetGamma(b), 2.0f) << "a change by less than 0.1 is ignored";

    // Detach copies the system pixels back, free of gamma.
    ASSERT_TRUE(geBitmap_DetachDriver(b, 1));
    EXPECT_EQ(Pixel(b, 0, 1, 0) & 0xFFFFFF, 0x808080u);
    geBitmap_Destroy(&b);
    // Destroying the bitmap must release every driver texture it created.
    EXPECT_EQ(RecordingDriver::LiveTextures(), 0);
}

TEST(Gamma, WholePixelTablesMatchTheirDefinition)
{
    // The 16-bit tables take T of the channel shifted up without fill.
    const uint8_t* t = Gamma_ForwardTable(1.7f);
    // Every seventh 16-bit value is tried, which keeps the loop short while still covering all
    // channel bit patterns.
    for (uint32_t p = 0; p < 65536; p += 7)
    {
        uint16_t v565 = static_cast<uint16_t>(p);
        Gamma_CorrectPixels(&v565, 1, GE_PIXELFORMAT_16BIT_565_RGB, 0, 0, 1.7f, 0);
        // For example 0xFFFF takes red 31 shifted to 248, looks up t[248] and shifts back by 3;
        // green uses 6 bits, so it shifts by 2.
        const uint32_t want565 = (t[(p >> 11) << 3] >> 3) << 11 | (t[((p >> 5) & 63) << 2] >> 2) << 5 | t[(p & 31) << 3] >> 3;
        ASSERT_EQ(v565, want565) << p;
        uint16_t v4444 = static_cast<uint16_t>(p);
        Gamma_CorrectPixels(&v4444, 1, GE_PIXELFORMAT_16BIT_4444_ARGB, 0, 0, 1.7f, 0);
        // Alpha keeps its top nibble unchanged; each colour nibble is looked up at its value times
        // 16.
        const uint32_t want4444 = (p & 0xF000) | (t[((p >> 8) & 15) << 4] >> 4) << 8 |
                                  (t[((p >> 4) & 15) << 4] >> 4) << 4 | t[(p & 15) << 4] >> 4;
        ASSERT_EQ(v4444, want4444) << p;
    }
}
