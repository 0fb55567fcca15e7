// Sampling a face's lightmap at a point: the texel under the point, points
// off the lightmap refused; both sampling operations answer alike.
#include "GBSPFile.h"
#include "Light.h"
#include "WorldInternal.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// A 3 x 2 lightmap on a face whose u axis is x and v axis is y, shifted by
// (8, 0), with its first texel at s = 16, t = 0.
class LightSample : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_TexInfo.Vecs[0] = {1.0f, 0.0f, 0.0f};
        m_TexInfo.Vecs[1] = {0.0f, 1.0f, 0.0f};
        m_TexInfo.Shift[0] = 8.0f;
        m_Face.TexInfo = 0;
        m_BSP->BSPData.TexInfos = &m_TexInfo;
        m_BSP->BSPData.NumTexInfos = 1;
        m_BSP->BSPData.Faces = &m_Face;
        m_BSP->BSPData.NumFaces = 1;
        for (int i = 0; i < 18; ++i)
            m_Texels[i] = static_cast<uint8_t>(10 * i);
        m_Surface.Request.Width = 3;
        m_Surface.Request.Height = 2;
        m_Surface.Request.MinS = 16;
        m_Surface.Request.LightmapData = m_Texels;
        m_Surface.Flags = SURF_LIGHTMAP;
        World_SetBSP(m_BSP.get());
    }
    void TearDown() override { World_SetBSP(nullptr); }

    std::unique_ptr<World_BSP> m_BSP = std::make_unique<World_BSP>();
    GBSP_TexInfo m_TexInfo{};
    GBSP_Face m_Face{};
    uint8_t m_Texels[18];
    Surf_Surface m_Surface{};
};

using Sampler = bool (*)(const Surf_Surface*, const Vec3d*, uint8_t*);
const Sampler kSamplers[] = {Light_SampleLightmap, Light_GetLightmapRGB};
} // namespace

TEST_F(LightSample, TheTexelUnderThePoint)
{
    struct Case
    {
        float X, Y;
        int Texel; // -1: off the lightmap
    } cases[] = {
        {8.0f, 0.0f, 0},     // s = 0, t = 0
        {23.9f, 15.9f, 0},   // still the first texel
        {24.0f, 0.0f, 1},    // s = 16
        {40.0f, 16.0f, 5},   // s = 32, t = 16: last column, second row
        {56.0f, 32.0f, 5},   // s = 48 = 16 x width: the edge is kept inside
        {7.9f, 0.0f, -1},    // s < 0
        {56.1f, 0.0f, -1},   // s beyond 16 x width
        {8.0f, -0.1f, -1},   // t < 0
        {8.0f, 32.1f, -1},   // t beyond 16 x height
    };
    for (const Sampler sample : kSamplers)
        for (const Case& c : cases)
        {
            const Vec3d point{c.X, c.Y, 5.0f};
            uint8_t rgb[3] = {1, 2, 3};
            ASSERT_EQ(sample(&m_Surface, &point, rgb), c.Texel >= 0) << c.X << "," << c.Y;
            if (c.Texel >= 0)
            {
                EXPECT_EQ(rgb[0], m_Texels[c.Texel * 3]) << c.X << "," << c.Y;
                EXPECT_EQ(rgb[1], m_Texels[c.Texel * 3 + 1]);
                EXPECT_EQ(rgb[2], m_Texels[c.Texel * 3 + 2]);
            }
        }
}

TEST_F(LightSample, NoLightmapNoSample)
{
    const Vec3d point{8.0f, 0.0f, 0.0f};
    uint8_t rgb[3];
    for (const Sampler sample : kSamplers)
    {
        m_Surface.Flags = 0;
        EXPECT_FALSE(sample(&m_Surface, &point, rgb));
        m_Surface.Flags = SURF_LIGHTMAP;
        m_Surface.Request.LightmapData = nullptr;
        EXPECT_FALSE(sample(&m_Surface, &point, rgb));
        m_Surface.Request.LightmapData = m_Texels;
        World_SetBSP(nullptr);
        EXPECT_FALSE(sample(&m_Surface, &point, rgb));
        World_SetBSP(m_BSP.get());
        EXPECT_TRUE(sample(&m_Surface, &point, rgb));
    }
}
