// Puppets: materials in the world's bitmap list, lighting options, vertex
// lighting (ambient, floor, fill and dynamic lights, colour scale), and the
// screen path with its hint box, back faces, clipping and render flag; and
// the actor operations that go through the puppet.
#include "ActorFixtures.h"

#include "Actor.h"
#include "ActorDef.h"
#include "Bitmap/Bitmap.h"
#include "Bitmap/DriverInterface.h"
#include "Pose.h"
#include "Puppet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace ActorFixture;

namespace
{

// Each polygon the driver receives, coloured or textured, is stored as a copy of its vertices. It
// is cleared in SetUp and by tests before a draw they inspect.
std::vector<std::vector<ScreenVertex>> g_Polys;
// Each world hook call is recorded in call order, so tests can check that a replaced bitmap is
// removed before its successor is added.
std::vector<std::pair<bool, geBitmap*>> g_BitmapCalls; // (added, bitmap)

// One dynamic light as GetDynamicLight reports it; the radius is the distance over which its
// colour fades out, as the lighting cases show.
struct Light
{
    Vec3d position;
    float r, g, b, radius;
};
// Slot i of the world's dynamic lights is element i of this list. The hook reports no light for
// any slot at or past its size.
std::vector<Light> g_Lights;
// The hook returns this value unchanged, so a test picks the floor case (lit, unlit, not sampled)
// by setting it. SetUp resets it to none.
int g_FloorAnswer = GE_PUPPET_FLOOR_NONE;
float g_FloorColor[3] = {0, 0, 0};

// Copies the vertices rather than keeping the pointer, and returns 1 so the draw counts as
// successful.
int RecordPoly(ScreenVertex* a_Vertices, int32_t a_Count, uint32_t)
{
    g_Polys.emplace_back(a_Vertices, a_Vertices + a_Count);
    return 1;
}

// The texture is ignored, so textured and coloured polygons land in the same list and tests need
// not know which path was taken.
int RecordTexturedPoly(ScreenVertex* a_Vertices, int32_t a_Count, DRV_Texture*, uint32_t)
{
    return RecordPoly(a_Vertices, a_Count, 0);
}

int AddBitmap(geWorld*, geBitmap* a_Bitmap)
{
    g_BitmapCalls.push_back({true, a_Bitmap});
    return 1;
}

int RemoveBitmap(geWorld*, geBitmap* a_Bitmap)
{
    g_BitmapCalls.push_back({false, a_Bitmap});
    return 1;
}

// Fills every output from the light in the requested slot and returns 1, or returns 0 without
// touching the outputs.
int GetDynamicLight(geWorld*, int a_Slot, Vec3d* a_Position, float* a_R, float* a_G, float* a_B, float* a_Radius)
{
    if (a_Slot >= static_cast<int>(g_Lights.size()))
        return 0;
    const Light& l = g_Lights[static_cast<size_t>(a_Slot)];
    *a_Position = l.position;
    *a_R = l.r;
    *a_G = l.g;
    *a_B = l.b;
    *a_Radius = l.radius;
    return 1;
}

// Ignores the sampled position: every query gets the same colour, and the return code tells the
// puppet which floor case applies.
int SampleFloorLight(geWorld*, const Vec3d*, float* a_R, float* a_G, float* a_B)
{
    *a_R = g_FloorColor[0];
    *a_G = g_FloorColor[1];
    *a_B = g_FloorColor[2];
    return g_FloorAnswer;
}

// Stands in for a level floor at y = -5. The ray must go straight down 30000 units, and the hit is
// directly below its start with an upward normal.
int TraceShadowRay(geWorld*, const Vec3d* a_From, const Vec3d* a_To, Vec3d* a_Impact, Vec3d* a_Normal)
{
    EXPECT_EQ(a_To->y, a_From->y - 30000.0f);
    Vec3d_Set(a_Impact, a_From->x, -5.0f, a_From->z);
    Vec3d_Set(a_Normal, 0.0f, 1.0f, 0.0f);
    return 1;
}

// Camera 10 units in front along -z; 50 pixels per unit at depth 1, centre (100, 100).
Vec3d* Project(const void*, const Vec3d* a_Point, Vec3d* a_Result)
{
    // Depth is the distance in front of the camera. For example, world (3, 0, 0) becomes camera
    // (3, 0, -10), which gives depth 10 and screen x = 100 + 50 * 3 / 10 = 115.
    const float depth = -a_Point->z;
    Vec3d_Set(a_Result, 100.0f + 50.0f * a_Point->x / depth, 100.0f - 50.0f * a_Point->y / depth, depth);
    return a_Result;
}

// Reflecting x about the screen centre reverses the winding of every projected triangle, so a
// front face looks like a back face.
Vec3d* ProjectMirrored(const void* a_Camera, const Vec3d* a_Point, Vec3d* a_Result)
{
    Project(a_Camera, a_Point, a_Result);
    a_Result->x = 200.0f - a_Result->x;
    return a_Result;
}

class PuppetTest : public testing::Test
{
protected:
    // Every test starts with empty recorders, the hooks installed, a 200 by 200 view whose camera
    // sits at z = 10 looking down -z, and a pose built from the shared small body.
    void SetUp() override
    {
        g_Polys.clear();
        g_BitmapCalls.clear();
        g_Lights.clear();
        g_FloorAnswer = GE_PUPPET_FLOOR_NONE;
        // The hooks are listed in this order: bitmap add, bitmap remove, dynamic light, floor
        // sample, shadow trace.
        const gePuppet_WorldHooks hooks = {AddBitmap, RemoveBitmap, GetDynamicLight, SampleFloorLight, TraceShadowRay};
        gePuppet_SetWorldHooks(&hooks);
        m_Driver.RenderColoredPoly = RecordPoly;
        m_Driver.RenderTexturedPoly = RecordTexturedPoly;
        m_View.Driver = &m_Driver;
        m_View.Left = 0;
        m_View.Right = 200;
        m_View.Top = 0;
        m_View.Bottom = 200;
        // CameraSpace and CameraPosition must agree. The frustum path culls by CameraPosition,
        // while the screen path projects through CameraSpace.
        m_View.CameraSpace = Translation({0, 0, -10});
        m_View.CameraPosition = {0, 0, 10};
        m_View.Camera = nullptr;
        m_View.Project = Project;
        m_View.FarClipEnabled = 0;
        m_View.FarClipZ = 0;
        // Flag 2 is the actor render flag: without it triangles are counted but not sent to the
        // driver. The shadow test adds 64 to get shadows.
        m_View.RenderFlags = 2;
        m_View.ActorsDrawn = &m_ActorsDrawn;
        m_View.ActorPolysDrawn = &m_PolysDrawn;
        m_Body = MakeSmallBody();
        m_Pose = gePose_Create();
        // Appends one joint per body bone, in body order, with the body's parent index and
        // attachment, so joint indices match bone indices. The returned joint index is not needed.
        for (int i = 0; i < geBody_GetBoneCount(m_Body); ++i)
        {
            const char* name;
            Xform attachment;
            int parent, index;
            geBody_GetBone(m_Body, i, &name, &attachment, &parent);
            gePose_AppendJoint(m_Pose, parent, name, &attachment, &index);
        }
    }
    // The hooks are cleared last, after the pose and body are gone.
    void TearDown() override
    {
        gePose_Destroy(&m_Pose);
        geBody_Destroy(&m_Body);
        gePuppet_SetWorldHooks(nullptr);
    }

    // Only the fill light and a fixed ambient colour, on a white material.
    gePuppet* WhitePuppet()
    {
        gePuppet* puppet = gePuppet_Create(m_Body, nullptr);
        EXPECT_NE(puppet, nullptr);
        EXPECT_TRUE(gePuppet_SetMaterial(puppet, 0, nullptr, 255, 255, 255));
        return puppet;
    }

    // The driver pointers are the recorders above; every other member stays zero.
    DriverInterface m_Driver = {};
    gePuppet_View m_View = {};
    int32_t m_ActorsDrawn = 0;
    int32_t m_PolysDrawn = 0;
    geBody* m_Body = nullptr;
    gePose* m_Pose = nullptr;
};

TEST_F(PuppetTest, MaterialsAreRegisteredWithTheWorld)
{
    geBitmap* first = geBitmap_CreateFromInfo(4, 4, 1, GE_PIXELFORMAT_24BIT_RGB);
    geBitmap* second = geBitmap_CreateFromInfo(4, 4, 1, GE_PIXELFORMAT_24BIT_RGB);
    ASSERT_TRUE(geBody_SetMaterial(m_Body, 0, first, 1, 2, 3));
    gePuppet* puppet = gePuppet_Create(m_Body, nullptr);
    ASSERT_NE(puppet, nullptr);
    // Creating the puppet registers the body's one material bitmap with the world exactly once.
    ASSERT_EQ(g_BitmapCalls.size(), 1u);
    EXPECT_TRUE(g_BitmapCalls[0].first);
    EXPECT_EQ(g_BitmapCalls[0].second, first);
    ASSERT_TRUE(gePuppet_SetMaterial(puppet, 0, first, 9, 9, 9)); // the same bitmap: only the colour
    EXPECT_EQ(g_BitmapCalls.size(), 1u);
    // A different bitmap produces two calls: the old one is removed first, then the new one is
    // added.
    ASSERT_TRUE(gePuppet_SetMaterial(puppet, 0, second, 4, 5, 6));
    ASSERT_EQ(g_BitmapCalls.size(), 3u);
    EXPECT_FALSE(g_BitmapCalls[1].first);
    EXPECT_EQ(g_BitmapCalls[1].second, first);
    EXPECT_EQ(g_BitmapCalls[2].second, second);
    geBitmap* bitmap;
    float r, g, b;
    ASSERT_TRUE(gePuppet_GetMaterial(puppet, 0, &bitmap, &r, &g, &b));
    EXPECT_EQ(bitmap, second);
    EXPECT_EQ(g, 5.0f);
    // The small body has a single material, so index 1 is out of range.
    EXPECT_FALSE(gePuppet_GetMaterial(puppet, 1, &bitmap, &r, &g, &b));
    // A shadow bitmap is set as well, so the destroy below has more than the material bitmap to
    // release.
    gePuppet_ConfigureShadow(puppet, 1, 10.0f, first, 0);
    gePuppet_Destroy(&puppet);
    EXPECT_EQ(puppet, nullptr);
    // Destroying the puppet ends with a removal.
    EXPECT_FALSE(g_BitmapCalls.back().first);
    // The puppet's references are gone; the body's and the caller's remain.
    geBody_Destroy(&m_Body);
    EXPECT_TRUE(geBitmap_Destroy(&first));
    EXPECT_TRUE(geBitmap_Destroy(&second));
}

TEST_F(PuppetTest, LightingOptionsTravelOnTheColourScale)
{
    gePuppet* puppet = gePuppet_Create(m_Body, nullptr);
    int useFill, fromFloor, maxLights, bone, perBone;
    Vec3d normal;
    float fr, fg, fb, ar, ag, ab;
    // Checks the defaults: fill on; fill and ambient colours of 0.25 and 0.1, returned multiplied
    // by 255; floor sampling on; at most 3 lights; no bone (-1); and a unit-length normal.
    gePuppet_FetchLightingOptions(puppet, &useFill, &normal, &fr, &fg, &fb, &ar, &ag, &ab, &fromFloor, &maxLights,
                                  &bone, &perBone);
    EXPECT_EQ(useFill, 1);
    EXPECT_NEAR(fr, 0.25f * 255.0f, 1e-3f);
    EXPECT_NEAR(ar, 0.1f * 255.0f, 1e-3f);
    EXPECT_EQ(fromFloor, 1);
    EXPECT_EQ(maxLights, 3);
    EXPECT_EQ(bone, -1);
    EXPECT_NEAR(Vec3d_Length(&normal), 1.0f, 1e-5f);
    const Vec3d unnormalised = {0, 2, 0};
    // Arguments in order: fill off, normal, fill colour (51, 102, 153), ambient (255, 0, 25.5),
    // floor off, 5 lights, bone 1, per-bone on. The colours go in and come back in the 0 to 255
    // scale.
    gePuppet_StoreLightingOptions(puppet, 0, &unnormalised, 51, 102, 153, 255, 0, 25.5f, 0, 5, 1, 1);
    gePuppet_FetchLightingOptions(puppet, &useFill, &normal, &fr, &fg, &fb, &ar, &ag, &ab, &fromFloor, &maxLights,
                                  &bone, &perBone);
    ExpectVecNear(normal, unnormalised); // kept as given
    EXPECT_NEAR(fg, 102.0f, 1e-3f);
    EXPECT_NEAR(ab, 25.5f, 1e-3f);
    EXPECT_EQ(maxLights, 5);
    EXPECT_EQ(bone, 1);
    EXPECT_EQ(perBone, 1);
    gePuppet_Destroy(&puppet);
}

TEST_F(PuppetTest, VerticesAreLitFromAmbientFloorFillAndLights)
{
    // Fill light factor for the normal (0, 0, 1): 0.4 / |(-0.2, 1, 0.4)|.
    const float fill = 0.25f * 0.4f / std::sqrt(1.2f);
    // One lighting set-up: the floor hook's answer and colour, the colour scale, the dynamic
    // lights, and the expected vertex colour before the 255 cap.
    struct Case
    {
        const char* what;
        int floor;
        float floorColor[3];
        float colorScale;
        std::vector<Light> lights;
        float expected[3];
    };
    // The lit value is the default ambient 0.1 plus the fill factor (about 0.091), scaled to 255,
    // which gives about 48.8 for each channel of the white material.
    const float lit = (0.1f + fill) * 255.0f;
    // A floor colour replaces the 0.1 ambient, each channel capped at 0.3. In the "three nearest"
    // case, the kept green lights at 2, 3 and 4 units fade by 1 - d/100. A light behind the +z
    // normal adds nothing.
    const std::vector<Case> cases = {
        {"fixed ambient", GE_PUPPET_FLOOR_NONE, {0, 0, 0}, -1.0f, {}, {lit, lit, lit}},
        {"colour scale 2", GE_PUPPET_FLOOR_NONE, {0, 0, 0}, 2.0f, {}, {2 * lit, 2 * lit, 2 * lit}},
        {"floor limited to 0.3",
         GE_PUPPET_FLOOR_LIT,
         {255, 128, 0},
         -1.0f,
         {},
         {(0.3f + fill) * 255, (0.3f + fill) * 255, fill * 255}},
        {"floor without lightmap", GE_PUPPET_FLOOR_UNLIT, {0, 0, 0}, -1.0f, {}, {fill * 255, fill * 255, fill * 255}},
        {"floor not sampled: fixed ambient", GE_PUPPET_FLOOR_NO_SAMPLE, {9, 9, 9}, -1.0f, {}, {lit, lit, lit}},
        // A light 0.5 in front of the reference point (the root) counts as 1
        // away: its direction keeps length 0.5, its colour fades by 1 - 1/10.
        {"close light", GE_PUPPET_FLOOR_NONE, {0, 0, 0}, -1.0f, {{{0, 0, 0.5f}, 255, 0, 0, 10}},
         {lit + 0.9f * 0.5f * 255, lit, lit}},
        // Five lights in range, three nearest kept: the far red ones are ignored.
        {"three nearest",
         GE_PUPPET_FLOOR_NONE,
         {0, 0, 0},
         -1.0f,
         {{{0, 0, 9}, 255, 0, 0, 100},
          {{0, 0, 2}, 0, 255, 0, 100},
          {{0, 0, 3}, 0, 255, 0, 100},
          {{0, 0, 8}, 255, 0, 0, 100},
          {{0, 0, 4}, 0, 255, 0, 100}},
         {lit, lit + 255 * (0.98f + 0.97f + 0.96f), lit}},
        {"behind the surface", GE_PUPPET_FLOOR_NONE, {0, 0, 0}, -1.0f, {{{0, 0, -2}, 255, 255, 255, 100}}, {lit, lit, lit}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        g_Polys.clear();
        g_FloorAnswer = c.floor;
        for (int i = 0; i < 3; ++i)
            g_FloorColor[i] = c.floorColor[i];
        g_Lights = c.lights;
        gePuppet* puppet = WhitePuppet();
        gePuppet_SetColorScale(puppet, c.colorScale);
        // The alpha passes straight through to every vertex, whatever the lighting.
        gePuppet_SetAlpha(puppet, 128.0f);
        ASSERT_TRUE(gePuppet_Draw(puppet, m_Pose, nullptr, &m_View, nullptr));
        ASSERT_EQ(g_Polys.size(), 1u);
        // The corner of "Root" at the reference point's own height, normal +z.
        const ScreenVertex& v = g_Polys[0][0];
        // Vertex colours saturate at 255, so the "three nearest" green sum is compared as 255.
        EXPECT_NEAR(v.r, std::min(c.expected[0], 255.0f), 0.05f);
        EXPECT_NEAR(v.g, std::min(c.expected[1], 255.0f), 0.05f);
        EXPECT_NEAR(v.b, std::min(c.expected[2], 255.0f), 0.05f);
        EXPECT_EQ(v.a, 128.0f);
        gePuppet_Destroy(&puppet);
    }
}

TEST_F(PuppetTest, ScreenPathCullsClipsAndCounts)
{
    gePuppet* puppet = gePuppet_Create(m_Body, nullptr);
    // In view: one triangle drawn directly with the body's red material.
    ASSERT_TRUE(gePuppet_Draw(puppet, m_Pose, nullptr, &m_View, nullptr));
    ASSERT_EQ(g_Polys.size(), 1u);
    // Vertex 1 is world (3, 0, 0): 10 units from the camera, it projects to x = 100 + 50 * 3 / 10
    // = 115, on the centre row.
    ExpectVecNear({g_Polys[0][1].x, g_Polys[0][1].y, g_Polys[0][1].z}, {115, 100, 10});
    // Green is zero because the body's material is red.
    EXPECT_EQ(g_Polys[0][0].g, 0.0f);
    EXPECT_EQ(m_ActorsDrawn, 1);
    EXPECT_EQ(m_PolysDrawn, 1);

    // A hint box left of the screen: no skin transform, nothing counted.
    ExtentBox away;
    // The box spans x from -100 to -90, which projects hundreds of pixels left of the screen. The
    // puppet skips it before any skinning and still reports success.
    ExtentBox_Set(&away, -100, 0, 0, -90, 1, 1);
    ASSERT_TRUE(gePuppet_Draw(puppet, m_Pose, nullptr, &m_View, &away));
    EXPECT_EQ(m_ActorsDrawn, 1);
    ExtentBox near;
    // This box encloses the triangle, so the draw goes ahead and the actor count rises.
    ExtentBox_Set(&near, 0, 0, 0, 4, 16, 1);
    ASSERT_TRUE(gePuppet_Draw(puppet, m_Pose, nullptr, &m_View, &near));
    EXPECT_EQ(m_ActorsDrawn, 2);
    // Beyond the far plane.
    m_View.FarClipEnabled = 1;
    // The box lies 9 to 10 units deep, beyond the far plane at 5, so it is rejected.
    m_View.FarClipZ = 5;
    ASSERT_TRUE(gePuppet_Draw(puppet, m_Pose, nullptr, &m_View, &near));
    EXPECT_EQ(m_ActorsDrawn, 2);
    m_View.FarClipEnabled = 0;

    // Seen from behind (mirrored), the face is culled.
    g_Polys.clear();
    m_View.Project = ProjectMirrored;
    ASSERT_TRUE(gePuppet_Draw(puppet, m_Pose, nullptr, &m_View, nullptr));
    EXPECT_TRUE(g_Polys.empty());
    m_View.Project = Project;

    // Reaching over the left edge (two corners at x = 105): cut by the clipper.
    g_Polys.clear();
    // Corners (1, 0, 0) and (1, 15, 0) project to x = 105, left of the new edge at 110, while x =
    // 115 stays inside. The clipper then sends a single piece.
    m_View.Left = 110;
    ASSERT_TRUE(gePuppet_Draw(puppet, m_Pose, nullptr, &m_View, nullptr));
    ASSERT_EQ(g_Polys.size(), 1u);
    for (const auto& poly : g_Polys)
        for (const ScreenVertex& v : poly)
            EXPECT_GE(v.x, 110.0f - 1e-3f);
    m_View.Left = 0;

    // Without the actor render flag the triangles are counted, not drawn.
    g_Polys.clear();
    // m_PolysDrawn has accumulated over every draw in this test, not just this one, which is why
    // it is compared to 4.
    m_View.RenderFlags = 0;
    ASSERT_TRUE(gePuppet_Draw(puppet, m_Pose, nullptr, &m_View, nullptr));
    EXPECT_TRUE(g_Polys.empty());
    EXPECT_EQ(m_PolysDrawn, 4);
    gePuppet_Destroy(&puppet);
}

TEST_F(PuppetTest, ShadowLiesOnTheFloorBelowItsBone)
{
    gePuppet* puppet = gePuppet_Create(m_Body, nullptr);
    // Turns the shadow on with half-size 2 and no bitmap, which gives the square corners at plus
    // or minus 2.
    gePuppet_ConfigureShadow(puppet, 1, 2.0f, nullptr, -1);
    ASSERT_TRUE(gePuppet_Draw(puppet, m_Pose, nullptr, &m_View, nullptr));
    EXPECT_EQ(g_Polys.size(), 1u); // shadows need their render flag
    g_Polys.clear();
    // Flag 64 adds shadows to the actor flag 2.
    m_View.RenderFlags = 2 | 64;
    ASSERT_TRUE(gePuppet_Draw(puppet, m_Pose, nullptr, &m_View, nullptr));
    // Polygon 0 is the body's triangle; polygons 1 and 2 are the two halves of the shadow square.
    ASSERT_EQ(g_Polys.size(), 3u);
    // Straight down onto a level floor the square follows the bone's left
    // vector: corners (-2, -4, 2), (2, -4, 2), (2, -4, -2), (-2, -4, -2),
    // one unit above the impact; seen from 10 units away.
    const Vec3d expected[4] = {{-2, -4, 2}, {2, -4, 2}, {2, -4, -2}, {-2, -4, -2}};
    // The square is split as a fan from corner 0: (0, 1, 2) and (0, 2, 3).
    const int order[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (int t = 0; t < 2; ++t)
        for (int c = 0; c < 3; ++c)
        {
            const Vec3d& w = expected[order[t][c]];
            // The camera is at z = 10. For example, corner (-2, -4, 2) has depth 8, so it lands at
            // x = 100 - 12.5 = 87.5 and y = 100 + 25 = 125.
            const float depth = 10.0f - w.z;
            const ScreenVertex& v = g_Polys[static_cast<size_t>(1 + t)][static_cast<size_t>(c)];
            ExpectVecNear({v.x, v.y, v.z}, {100.0f + 50.0f * w.x / depth, 100.0f - 50.0f * w.y / depth, depth});
            EXPECT_EQ(v.r + v.g + v.b, 0.0f);
            EXPECT_EQ(v.a, 160.0f);
        }
    gePuppet_Destroy(&puppet);
}

TEST_F(PuppetTest, PerBoneLightingUsesEachBonesLights)
{
    gePuppet* puppet = WhitePuppet();
    const Vec3d up = {0, 1, 0};
    // Fill off, zero fill and ambient, floor off, 3 lights, no bone, per-bone on. Only the dynamic
    // light can colour a vertex.
    gePuppet_StoreLightingOptions(puppet, 0, &up, 0, 0, 0, 0, 0, 0, 0, 3, -1, 1);
    // One light right in front of the arm's origin, out of reach of the root's.
    g_Lights = {{{1, 10, 1}, 0, 0, 255, 3}};
    ASSERT_TRUE(gePuppet_Draw(puppet, m_Pose, nullptr, &m_View, nullptr));
    ASSERT_EQ(g_Polys.size(), 1u);
    EXPECT_EQ(g_Polys[0][0].b, 0.0f);  // a corner of "Root"
    EXPECT_NEAR(g_Polys[0][2].b, 255.0f * (1.0f - 1.0f / 3.0f), 0.05f); // the corner of "Arm"
    gePuppet_Destroy(&puppet);
}

TEST_F(PuppetTest, FrustumPathClipsInWorldSpace)
{
    gePuppet* puppet = gePuppet_Create(m_Body, nullptr);
    ExtentBox box;
    // The box is exactly the triangle's bounds: world corners (1, 0, 0), (3, 0, 0) and (1, 15, 0).
    ExtentBox_Set(&box, 1, 0, 0, 3, 15, 0);
    // In the cases, a plane keeps the points whose dot product with its normal is at least its
    // distance. So -100 keeps the whole box, 10 rejects it, and 2 cuts the edge from (3, 0, 0) to
    // (1, 15, 0) at its midpoint, y = 7.5.
    struct Case
    {
        const char* what;
        std::vector<gePuppet_Plane> planes;
        Vec3d camera;
        std::vector<Vec3d> corners; // world space; empty: nothing drawn
    };
    const std::vector<Case> cases = {
        {"no planes", {}, {0, 0, 10}, {{1, 0, 0}, {3, 0, 0}, {1, 15, 0}}},
        {"box in front of the plane", {{{1, 0, 0}, -100}}, {0, 0, 10}, {{1, 0, 0}, {3, 0, 0}, {1, 15, 0}}},
        {"box behind the plane", {{{1, 0, 0}, 10}}, {0, 0, 10}, {}},
        {"cut at x = 2", {{{1, 0, 0}, 2}}, {0, 0, 10}, {{2, 0, 0}, {3, 0, 0}, {2, 7.5f, 0}}},
        {"seen from behind", {}, {0, 0, -10}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        g_Polys.clear();
        // This path culls back faces against CameraPosition. Moving the camera to z = -10 shows
        // the triangle from behind, while the projection is unchanged.
        m_View.CameraPosition = c.camera;
        ASSERT_TRUE(gePuppet_DrawClipped(puppet, m_Pose, &box, nullptr, &m_View, c.planes.data(),
                                         static_cast<int>(c.planes.size())));
        if (c.corners.empty())
        {
            EXPECT_TRUE(g_Polys.empty());
            continue;
        }
        ASSERT_EQ(g_Polys.size(), 1u);
        ASSERT_EQ(g_Polys[0].size(), c.corners.size());
        for (size_t i = 0; i < c.corners.size(); ++i)
        {
            const Vec3d& w = c.corners[i];
            const ScreenVertex& v = g_Polys[0][i];
            // Every corner lies at depth 10, so one world unit is 5 pixels.
            ExpectVecNear({v.x, v.y, v.z}, {100.0f + 5.0f * w.x, 100.0f - 5.0f * w.y, 10.0f});
            EXPECT_EQ(v.a, 255.0f);
        }
    }
    // One plane more than the limit makes the call fail outright.
    const std::vector<gePuppet_Plane> tooMany(GE_PUPPET_MAX_FRUSTUM_PLANES + 1, {{1, 0, 0}, -100});
    EXPECT_FALSE(gePuppet_DrawClipped(puppet, m_Pose, &box, nullptr, &m_View, tooMany.data(),
                                      static_cast<int>(tooMany.size())));
    gePuppet_Destroy(&puppet);
}

TEST_F(PuppetTest, ActorOperationsNeedThePuppet)
{
    geActorDef* def = geActorDef_Create();
    ASSERT_TRUE(geActorDef_SetBody(def, MakeSmallBody()));
    geActor* actor = geActor_Create(def);
    // Without a puppet, alpha and rendering fail and no materials are reported.
    EXPECT_FALSE(geActor_SetAlpha(actor, 10));
    EXPECT_FALSE(geActor_Render(actor, nullptr, &m_View));
    EXPECT_EQ(geActor_GetMaterialCount(actor), 0);

    ASSERT_TRUE(geActor_CreatePuppet(actor, nullptr));
    ASSERT_NE(geActor_GetPuppet(actor), nullptr);
    // The extent box became the whole-body box in the current pose.
    ExtentBox box;
    ASSERT_TRUE(geActor_GetExtBox(actor, &box));
    ExpectVecNear(box.Min, {-1, -1, -1});
    ExpectVecNear(box.Max, {3, 16, 1});

    EXPECT_TRUE(geActor_SetAlpha(actor, 10));
    EXPECT_EQ(geActor_GetAlpha(actor), 10.0f);
    EXPECT_TRUE(geActor_SetColorScale(actor, 3));
    EXPECT_EQ(geActor_GetColorScale(actor), 3.0f);
    EXPECT_EQ(geActor_GetMaterialCount(actor), 1);
    EXPECT_TRUE(geActor_SetMaterial(actor, 0, nullptr, 1, 2, 3));
    geBitmap* bitmap;
    float r, g, b;
    ASSERT_TRUE(geActor_GetMaterial(actor, 0, &bitmap, &r, &g, &b));
    EXPECT_EQ(b, 3.0f);
    // "Leg" names no bone of the small body, so the shadow is refused; "Arm" is accepted.
    EXPECT_FALSE(geActor_SetShadow(actor, 1, 5, nullptr, "Leg"));
    EXPECT_TRUE(geActor_SetShadow(actor, 1, 5, nullptr, "Arm"));

    const Vec3d up = {0, 1, 0};
    EXPECT_FALSE(geActor_SetLightingOptions(actor, 1, &up, 1, 2, 3, 4, 5, 6, 0, 2, "Leg", 0));
    ASSERT_TRUE(geActor_SetLightingOptions(actor, 1, &up, 1, 2, 3, 4, 5, 6, 0, 2, "Arm", 0));
    int useFill, fromFloor, maxLights, perBone;
    Vec3d normal;
    float fr, fg, fb, ar, ag, ab;
    // A sentinel that shows whether the getter writes the bone name at all.
    const char* bone = "unchanged";
    ASSERT_TRUE(geActor_GetLightingOptions(actor, &useFill, &normal, &fr, &fg, &fb, &ar, &ag, &ab, &fromFloor,
                                           &maxLights, &bone, &perBone));
    EXPECT_STREQ(bone, "Arm");
    EXPECT_NEAR(ab, 6.0f, 1e-4f);
    // With a null bone name the getter leaves the name output untouched, as the sentinel shows
    // below.
    ASSERT_TRUE(geActor_SetLightingOptions(actor, 1, &up, 1, 2, 3, 4, 5, 6, 0, 2, nullptr, 0));
    bone = "unchanged";
    ASSERT_TRUE(geActor_GetLightingOptions(actor, &useFill, &normal, &fr, &fg, &fb, &ar, &ag, &ab, &fromFloor,
                                           &maxLights, &bone, &perBone));
    EXPECT_STREQ(bone, "unchanged");

    // Drawing through the actor, with and without a render-hint box.
    ASSERT_TRUE(geActor_Render(actor, nullptr, &m_View));
    EXPECT_EQ(g_Polys.size(), 1u);
    ExtentBox hint;
    // A hint box far left of the screen: this render draws nothing, so the count stays at 1.
    ExtentBox_Set(&hint, -300, 0, 0, -290, 1, 1);
    ASSERT_TRUE(geActor_SetRenderHintBox(actor, &hint, nullptr));
    ASSERT_TRUE(geActor_Render(actor, nullptr, &m_View));
    EXPECT_EQ(g_Polys.size(), 1u);
    // Mirror views take the box around the bone boxes.
    g_Polys.clear();
    const gePuppet_Plane right = {{1, 0, 0}, 2};
    ASSERT_TRUE(geActor_RenderThroughFrustum(actor, nullptr, &m_View, &right, 1));
    EXPECT_EQ(g_Polys.size(), 1u);
    // A second puppet replaces the first.
    ASSERT_TRUE(geActor_CreatePuppet(actor, nullptr));
    // The replacing puppet starts at the default alpha of 255, not the 10 set earlier.
    EXPECT_EQ(geActor_GetAlpha(actor), 255.0f);
    geActor_Destroy(&actor);
    geActorDef_Destroy(&def);
}

} // namespace
