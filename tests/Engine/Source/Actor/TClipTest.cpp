// The screen-space clipper: a table of triangles against the rectangle and
// the near depth, the pieces the driver receives, perspective-correct
// interpolation, and the saved state.
#include "TClip.h"

#include "Bitmap/DriverInterface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{

struct Recorded
{
    bool textured;
    ScreenVertex v[3];
};

std::vector<Recorded> g_Drawn;

int RecordColored(ScreenVertex* a_Vertices, int32_t a_Count, uint32_t)
{
    EXPECT_EQ(a_Count, 3);
    g_Drawn.push_back({false, {a_Vertices[0], a_Vertices[1], a_Vertices[2]}});
    return 1;
}

int RecordTextured(ScreenVertex* a_Vertices, int32_t a_Count, DRV_Texture*, uint32_t)
{
    EXPECT_EQ(a_Count, 3);
    g_Drawn.push_back({true, {a_Vertices[0], a_Vertices[1], a_Vertices[2]}});
    return 1;
}

DriverInterface RecordingDriver()
{
    DriverInterface driver = {};
    driver.RenderColoredPoly = RecordColored;
    driver.RenderTexturedPoly = RecordTextured;
    return driver;
}

ScreenVertex V(float a_X, float a_Y, float a_Z = 2.0f, float a_U = 0.0f)
{
    return {a_X, a_Y, a_Z, a_U, 0.0f, 255.0f, 128.0f, 0.0f, 255.0f};
}

constexpr float kLeft = 0.0f, kRight = 100.0f, kTop = 0.0f, kBottom = 50.0f, kNear = 1.0f;

bool Inside(const ScreenVertex& a_V)
{
    const float e = 1e-3f;
    return a_V.x >= kLeft - e && a_V.x <= kRight + e && a_V.y >= kTop - e && a_V.y <= kBottom + e &&
           a_V.z >= kNear - e;
}

// Twice the signed area; its sign is the winding.
float Area(const ScreenVertex* a_V)
{
    return (a_V[1].x - a_V[0].x) * (a_V[2].y - a_V[0].y) - (a_V[1].y - a_V[0].y) * (a_V[2].x - a_V[0].x);
}

TEST(TClip, TrianglesAgainstTheRectangleAndNearDepth)
{
    struct Case
    {
        const char* what;
        ScreenVertex v[3];
        size_t pieces;
    };
    const Case cases[] = {
        {"inside", {V(10, 10), V(20, 10), V(10, 20)}, 1},
        {"v0 left", {V(-10, 10), V(20, 10), V(20, 40)}, 2},
        {"v1 right", {V(50, 10), V(120, 10), V(50, 40)}, 2},
        {"v2 below", {V(10, 10), V(40, 10), V(10, 80)}, 2},
        {"v0 and v1 above", {V(10, -10), V(30, -10), V(20, 30)}, 1},
        {"v0 and v2 right", {V(110, 10), V(90, 20), V(110, 30)}, 1},
        {"v1 and v2 left", {V(10, 10), V(-10, 0), V(-10, 20)}, 1},
        {"all outside", {V(-10, 10), V(-20, 10), V(-10, 20)}, 0},
        // Cut at the left edge into two; only the second reaches above the top.
        {"left and top", {V(-10, -10), V(40, 20), V(20, 40)}, 3},
        {"near", {V(10, 10, 0.5f), V(20, 10), V(10, 20)}, 2},
    };
    DriverInterface driver = RecordingDriver();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        g_Drawn.clear();
        geClip_SetRect(&driver, kLeft, kRight, kTop, kBottom, kNear);
        geClip_Triangle(c.v);
        EXPECT_EQ(g_Drawn.size(), c.pieces);
        for (const Recorded& r : g_Drawn)
        {
            EXPECT_FALSE(r.textured);
            for (const ScreenVertex& v : r.v)
                EXPECT_TRUE(Inside(v)) << v.x << ", " << v.y << ", " << v.z;
            // The winding stays that of the original triangle.
            EXPECT_GE(Area(r.v) * Area(c.v), 0.0f);
        }
    }
}

TEST(TClip, CutsLandOnTheEdgesWithPerspectiveCorrectValues)
{
    DriverInterface driver = RecordingDriver();
    geClip_SetRect(&driver, kLeft, kRight, kTop, kBottom, kNear);

    // An inside triangle is drawn unchanged.
    g_Drawn.clear();
    const ScreenVertex inside[3] = {V(10, 10, 3, 0.25f), V(20, 10), V(10, 20)};
    geClip_Triangle(inside);
    ASSERT_EQ(g_Drawn.size(), 1u);
    EXPECT_EQ(std::memcmp(g_Drawn[0].v, inside, sizeof inside), 0);

    // v0 left of the edge: two triangles (v2, I02, v1) and (I02, I01, v1).
    g_Drawn.clear();
    const ScreenVertex left[3] = {V(-10, 10, 1, 0), V(10, 10, 2, 1), V(10, 30, 2, 1)};
    geClip_Triangle(left);
    ASSERT_EQ(g_Drawn.size(), 2u);
    const ScreenVertex& i02 = g_Drawn[0].v[1];
    const ScreenVertex& i01 = g_Drawn[1].v[1];
    EXPECT_EQ(i02.x, kLeft);
    EXPECT_EQ(i01.x, kLeft);
    EXPECT_EQ(g_Drawn[1].v[0].x, i02.x);
    // Edge v0-v1 at x = 0: f = 0.5, depth 1 / (0.5 + 0.5 * 0.5), u = depth * 0.25.
    EXPECT_NEAR(i01.z, 4.0f / 3.0f, 1e-5f);
    EXPECT_NEAR(i01.u, 1.0f / 3.0f, 1e-5f);
    EXPECT_NEAR(i01.y, 10.0f, 1e-5f);
    EXPECT_NEAR(i01.r, 255.0f, 1e-3f);
    EXPECT_EQ(g_Drawn[0].v[0].y, 30.0f); // v2 first

    // The near plane puts new vertices at the near depth.
    g_Drawn.clear();
    const ScreenVertex close[3] = {V(10, 10, 0.5f), V(20, 10, 2), V(10, 20, 2)};
    geClip_Triangle(close);
    ASSERT_EQ(g_Drawn.size(), 2u);
    EXPECT_EQ(g_Drawn[0].v[1].z, kNear);
    EXPECT_EQ(g_Drawn[1].v[1].z, kNear);
}

TEST(TClip, StateIsClearedByTheRectangleAndSavedOnTheStack)
{
    DriverInterface driver = RecordingDriver();
    geClip_SetRect(&driver, kLeft, kRight, kTop, kBottom, kNear);
    // A bitmap without a driver copy has no texture: still coloured.
    geClip_SetBitmap(nullptr);
    g_Drawn.clear();
    const ScreenVertex tri[3] = {V(10, 10), V(20, 10), V(10, 20)};
    geClip_Triangle(tri);
    ASSERT_EQ(g_Drawn.size(), 1u);
    EXPECT_FALSE(g_Drawn[0].textured);

    EXPECT_FALSE(geClip_PopState());
    ASSERT_TRUE(geClip_PushState());
    ASSERT_TRUE(geClip_PushState());
    geClip_SetRect(&driver, 50, 60, 0, 10, kNear);
    g_Drawn.clear();
    geClip_Triangle(tri);
    EXPECT_TRUE(g_Drawn.empty());
    ASSERT_TRUE(geClip_PopState());
    g_Drawn.clear();
    geClip_Triangle(tri);
    EXPECT_EQ(g_Drawn.size(), 1u);
    ASSERT_TRUE(geClip_PopState());
    EXPECT_FALSE(geClip_PopState());
    geClip_Nothing();
}

} // namespace
