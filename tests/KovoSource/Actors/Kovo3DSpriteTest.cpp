// 3D sprites: the life time that ends them, their position and the count of
// live sprites.
#include "Kovo3DSprite.h"

#include "AssertTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

TEST(Kovo3DSprite, ALifeTimeRunsFromTheFirstFrameCallAndEndsTheSprite)
{
    SetNaloAssertHandler(kovotest::RecordingHandler);
    // The count is checked against the value before the test, so sprites living elsewhere in the
    // process do not matter.
    const int before = CKovo3DSprite::GetCount();
    {
        CKovo3DSprite sprite("spark", nullptr);
        EXPECT_EQ(CKovo3DSprite::GetCount(), before + 1);
        EXPECT_EQ(sprite.m_Scale, 20.0f);
        EXPECT_EQ(sprite.m_Vertex.a, 255.0f);
        sprite.SetLifeTime(500);
        // The first frame call at 1000 starts the 500 ms life. At 1250, 250 of 500 ms are left, so
        // the fraction is 0.5; at 1500 it is 0. The sprite ends only after that, at 1501.
        sprite.OnFrameCall(1000, 0);
        EXPECT_EQ(sprite.GetLifeTime().GetFraction(), 1.0f);
        sprite.OnFrameCall(1250, 250);
        EXPECT_FLOAT_EQ(sprite.GetLifeTime().GetFraction(), 0.5f);
        sprite.OnFrameCall(1500, 250);
        EXPECT_EQ(sprite.GetLifeTime().GetFraction(), 0.0f);
        EXPECT_FALSE(sprite.IsDestroyed());
        sprite.OnFrameCall(1501, 1);
        EXPECT_TRUE(sprite.IsDestroyed());
    }
    // Leaving the scope destroys the sprite, which takes the count back to its start.
    EXPECT_EQ(CKovo3DSprite::GetCount(), before);

    // Left at 0: ended by the first call at a later time.
    CKovo3DSprite zero("puff", nullptr);
    // Two calls at the same time do not end a life of 0. Only a call at a later time does.
    zero.OnFrameCall(10, 0);
    zero.OnFrameCall(10, 0);
    EXPECT_FALSE(zero.IsDestroyed());
    zero.OnFrameCall(11, 1);
    EXPECT_TRUE(zero.IsDestroyed());

    // Unlimited: never ends by itself.
    CKovo3DSprite glow("glow", nullptr);
    glow.SetLifeTime(KOVOTIME_NONE);
    for (int now : {0, 100000, 2000000})
        glow.OnFrameCall(now, 0);
    EXPECT_FALSE(glow.IsDestroyed());
    EXPECT_EQ(glow.GetLifeTime().GetFraction(), 1.0f);

    // This check is recorded, not fatal, because of the RecordingHandler installed at the start.
    EXPECT_ASSERTION(glow.SetLifeTime(-7), "(a_LifeTime == KOVOTIME_NONE ) || ( a_LifeTime >= 0 )");
}

TEST(Kovo3DSprite, ThePositionIsTheVertexAndSetBitmapForgetsTheFileName)
{
    CKovo3DSprite sprite("spark", nullptr);
    sprite.SetPositionXYZ(1, 2, 3);
    const Vec3d position = sprite.GetPosition();
    EXPECT_EQ(position.x, 1.0f);
    EXPECT_EQ(position.y, 2.0f);
    EXPECT_EQ(position.z, 3.0f);
    EXPECT_TRUE(sprite.SetPosition(Vec3d{4, 5, 6}));
    EXPECT_EQ(sprite.m_Vertex.Z, 6.0f);
    const CKovoBitmapFileName name("spark.bmp");
    sprite.SetBitmapFileName(&name);
    EXPECT_EQ(sprite.GetBitmapFileName(), &name);
    // Setting any bitmap, even a null pointer, drops the file name that was set before.
    sprite.SetBitmap(CNaloRCPointer<CKovoBitmap>());
    EXPECT_EQ(sprite.GetBitmapFileName(), nullptr);
}
