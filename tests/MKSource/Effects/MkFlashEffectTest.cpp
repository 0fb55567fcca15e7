// The flash: the rays' opening and closing over its second, the spin, the
// steady start of its brightness, the restart by a second "enable" from the
// entity's origin, and the ten triangles it draws.
#include "EffectsTestSupport.h"

#include "MkFlashEffect.h"

using namespace effectstest;

namespace
{
// Each flash test also writes the kaboom2 picture and its alpha map in white.
class MkFlashEffect : public EffectsTest
{
protected:
    void SetUp() override
    {
        EffectsTest::SetUp();
        WriteBitmap("kaboom2.bmp", 0xFFFFFF);
        WriteBitmap("kaboom2_a.bmp", 0xFFFFFF);
    }
};

// Makes the flash from the record, adds it, puts the camera 144 units along +z from it, enables
// it, then polls the range test until it reports in range or 14 calls have passed.
CMkFlashEffect* Add(Start& a_Start, MkFlashEffectEntity& a_Record)
{
    auto* flash = static_cast<CMkFlashEffect*>(CMkFlashEffect::CreateFromEntity(&a_Record));
    a_Start.m_SubLevel->AddGameObject(flash);
    a_Start.Look(256.0f, 60.0f, 400.0f);
    flash->OnCommand("enable", nullptr, CNSArgList());
    // The range test looks at the camera every 14th call only.
    for (int i = 0; i < 14 && !flash->IsInCameraRange(); ++i)
    {
    }
    return flash;
}
} // namespace

TEST_F(MkFlashEffect, TheRaysOpenAndCloseOverASecondWhileTheOddOnesSpinUp)
{
    Run([] {
        Start start;
        MkFlashEffectEntity record{"flash", nullptr, {256.0f, 60.0f, 256.0f}, 0};
        CMkFlashEffect* flash = Add(start, record);
        EXPECT_EQ(flash->GetNaloName(), "flash");
        EXPECT_TRUE(flash->IsActive());
        // The first frame fixes the second's end.
        start.Run(10);
        struct Mark
        {
            int At;
            float Odd;
            float Even;
        };
        int time = 0;
        // Odd rays should grow by 12.5 every 250 ms. Even rays should reach 0.65 of that, for
        // example 8.125 at 250 ms.
        for (const Mark mark : {Mark{250, 12.5f, 8.125f}, Mark{500, 25.0f, 16.25f}})
        {
            while (time < mark.At)
            {
                start.Run(10);
                time += 10;
            }
            EXPECT_NEAR(flash->GetOddRaySize(), mark.Odd, 0.01f) << mark.At;
            EXPECT_NEAR(flash->GetEvenRaySize(), mark.Even, 0.01f) << mark.At;
            EXPECT_GE(flash->GetRayAlpha(), 0.0f);
            EXPECT_LE(flash->GetRayAlpha(), 180.0f);
        }
        EXPECT_NEAR(flash->GetSpinSpeed(), 6.0f, 0.13f);
        // The ray's tip lies 2.5 sizes out and its centre at the flash.
        const geUserPolyVertex(&ray)[3] = flash->GetRay(1);
        EXPECT_NEAR(ray[2].X, 256.0f, 0.01f);
        EXPECT_NEAR(ray[2].Y, 60.0f, 0.01f);
        const float dx = ray[0].X - 256.0f, dy = ray[0].Y - 60.0f, dz = ray[0].Z - 256.0f;
        // The expected distance is 25·√6.5 ≈ 63.7, which equals 25·√(2.5² + 0.5²).
        EXPECT_NEAR(std::sqrt(dx * dx + dy * dy + dz * dz), 25.0f * std::sqrt(6.5f), 0.05f);
        start.Render();
        EXPECT_EQ(g_Polys.size(), 10u);
        for (const Poly& poly : g_Polys)
            EXPECT_EQ(poly.Verts.size(), 3u);
        // By 1020 ms after the first frame the second is over: the flash must be inactive and its
        // odd rays at zero.
        while (time < 1020)
        {
            start.Run(10);
            time += 10;
        }
        EXPECT_FALSE(flash->IsActive());
        EXPECT_EQ(flash->GetOddRaySize(), 0.0f);
    });
}

TEST_F(MkFlashEffect, ASecondEnableRestartsAtTheEntitysOriginAndTheFirstFramesAreNotAFlicker)
{
    Run([] {
        Start start;
        MkFlashEffectEntity record{nullptr, nullptr, {256.0f, 60.0f, 256.0f}, 1};
        CMkFlashEffect* flash = Add(start, record);
        EXPECT_EQ(flash->GetNaloName(), "");
        start.Run(20);
        // Only 20 ms in, the alpha is already above 170, so the brightness does not ramp up from
        // zero.
        EXPECT_LE(flash->GetRayAlpha(), 180.0f);
        EXPECT_GT(flash->GetRayAlpha(), 170.0f);
        for (int i = 0; i < 15; ++i)
            start.Run(20);
        // The origin is changed after the flash was made; the second "enable" must read the record
        // again and move the flash to x = 200.
        record.Origin = {200.0f, 50.0f, 250.0f};
        flash->OnCommand("enable", nullptr, CNSArgList());
        EXPECT_EQ(flash->GetPosition().x, 200.0f);
        start.Run(20);
        start.Run(20);
        // After the restart the rays open again from near zero, staying below 2 after 40 ms.
        EXPECT_LT(flash->GetOddRaySize(), 2.0f);
        EXPECT_TRUE(flash->IsActive());
        flash->OnCommand("disable", nullptr, CNSArgList());
        EXPECT_FALSE(flash->IsActive());
    });
}
