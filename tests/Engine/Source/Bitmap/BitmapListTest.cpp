// The bitmap list: use counts, references, attach, detach and gamma.
#include "Bitmap.h"
#include "BitmapList.h"
#include "BitmapTestSupport.h"
#include "RecordingDriver.h"

#include <gtest/gtest.h>

using namespace BitmapTestSupport;

TEST(BitmapList, UsesAndDetachOnLastRemoval)
{
    // The recording driver offers only "32bit XRGB" 3D textures.
    RecordingDriver::Reset({{GE_PIXELFORMAT_32BIT_XRGB, DRV_TEXTURE_3D}});
    BitmapList* list = BitmapList_Create();
    ASSERT_NE(list, nullptr);
    geBitmap* b = Make(2, 2, GE_PIXELFORMAT_32BIT_XRGB, [](int, int) { return 0x808080u; });
    // The first Add returns 1 and a repeat returns 0, while the list counts one member with two
    // uses.
    EXPECT_EQ(BitmapList_Add(list, b), 1);
    EXPECT_EQ(BitmapList_Add(list, b), 0);
    EXPECT_EQ(BitmapList_CountMembers(list), 1);
    EXPECT_TRUE(BitmapList_IsValid(list));
    ASSERT_TRUE(BitmapList_AttachAll(list, RecordingDriver::Interface(), 1.0f));
    EXPECT_EQ(BitmapList_CountMembersAttached(list), 1);
    // Removing one of the two uses returns 0 and keeps the bitmap attached.
    EXPECT_EQ(BitmapList_Remove(list, b), 0);
    EXPECT_NE(geBitmap_GetDriverHandle(b), nullptr) << "only the last removal detaches";
    EXPECT_EQ(BitmapList_Remove(list, b), 1);
    EXPECT_EQ(geBitmap_GetDriverHandle(b), nullptr);
    EXPECT_EQ(BitmapList_Remove(list, b), 0) << "no longer a member";
    EXPECT_EQ(BitmapList_CountMembers(list), 0);
    EXPECT_TRUE(BitmapList_Destroy(list));
    EXPECT_EQ(geBitmap_Destroy(&b), 1) << "the list kept no reference";
    // Destroying a null list succeeds.
    EXPECT_TRUE(BitmapList_Destroy(nullptr));
}

TEST(BitmapList, DestroyDropsEveryReference)
{
    BitmapList* list = BitmapList_Create();
    geBitmap* b = geBitmap_CreateFromInfo(2, 2, 1, GE_PIXELFORMAT_8BIT_GRAY);
    // Three adds give one member with three uses, and destroying the list drops all of them.
    for (int i = 0; i < 3; ++i)
        BitmapList_Add(list, b);
    EXPECT_TRUE(BitmapList_Destroy(list));
    EXPECT_EQ(geBitmap_Destroy(&b), 1);
}

TEST(BitmapList, AttachAllGivesDefaultGammaOnly)
{
    RecordingDriver::Reset({{GE_PIXELFORMAT_32BIT_XRGB, DRV_TEXTURE_3D}});
    BitmapList* list = BitmapList_Create();
    geBitmap* own = Make(1, 1, GE_PIXELFORMAT_32BIT_XRGB, [](int, int) { return 0x808080u; });
    geBitmap* plain = Make(1, 1, GE_PIXELFORMAT_32BIT_XRGB, [](int, int) { return 0x808080u; });
    // own gets its own gamma of 1.5. plain has none, so AttachAll's 2.0 goes to plain only.
    ASSERT_TRUE(geBitmap_SetGammaCorrection(own, 1, 1.5f));
    BitmapList_Add(list, own);
    BitmapList_Add(list, plain);
    ASSERT_TRUE(BitmapList_AttachAll(list, RecordingDriver::Interface(), 2.0f));
    EXPECT_FLOAT_EQ(geBitmap_GetGamma(own), 1.5f);
    EXPECT_FLOAT_EQ(geBitmap_GetGamma(plain), 2.0f);
    // Channel 0x80 = 128 under gamma 2.0 gives 255 * (128/255)^(1/2), about 180.7, which is stored
    // as 181.
    EXPECT_EQ(RecordingDriver::Find(geBitmap_GetDriverHandle(plain))->Pixel(0, 0, 0) & 0xFF, 181u);
    ASSERT_TRUE(BitmapList_DetachAll(list));
    EXPECT_EQ(BitmapList_CountMembersAttached(list), 0);
    // DetachAll leaves the driver with no live texture.
    EXPECT_EQ(RecordingDriver::LiveTextures(), 0);
    EXPECT_TRUE(BitmapList_Destroy(list));
    geBitmap_Destroy(&own);
    geBitmap_Destroy(&plain);
}
