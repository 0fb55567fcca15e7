// The render pass of a level-writer world: driver call order, lit and
// textured pixels, visibility through a door, dynamic lights, fog, user
// polygons and actors.
#include "WorldRenderHarness.h"

#include "Bitmap.h"
#include "Camera.h"
#include "DriverSystem.h"
#include "RecordingDriver.h"
#include "Engine.h"
#include "Engine/ErrorLog.h"
#include "EngineWorld.h"
#include "User.h"
#include "World.h"
#include "WorldInternal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

using namespace WorldHarness;

namespace
{
// Ninety degrees in radians. With LookFrom, a yaw of 0 looks along -z, c_HalfPi looks west (-x)
// and -c_HalfPi looks east (+x).
constexpr float c_HalfPi = 1.5707963f;

// Two rooms joined by a corridor with a door; a light near the west end of
// the west room only.
const char* c_TwoRooms = R"(
texture stone checker 220 220 220 30 30 30
room     0 0 0      512 256 512   stone
corridor 512 0 192  768 160 320   stone
room     768 0 0    1280 256 512  stone
door Door 624 0 192 656 160 320   0 152 0  1.5  stone
shadows off
ambient 8 8 8
light 64 128 256   255 255 255  300
start 128 64 256 0
)";

// Each test gets a freshly compiled and loaded copy of c_TwoRooms. Tests may edit the loaded BSP
// in place because the world is freed after every test.
class WorldRender : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ErrorLog_Clear();
        // Turns on every pass the tests inspect. Single tests add or clear flags from this word,
        // and TearDown puts it back to 0.
        geEngine_SetRenderFlagWord(GE_RENDER_LIGHTMAPPED_FACES | GE_RENDER_UNLIGHTMAPPED_FACES |
                                   GE_RENDER_TRANSPARENCY | GE_RENDER_DEFERRED_TRANSPARENT | GE_RENDER_USER_POLYS |
                                   GE_RENDER_ACTORS);
        std::string error;
        ASSERT_TRUE(CompileLevel(c_TwoRooms, m_Bytes, error)) << error;
        m_World = CreateWorld(m_Bytes);
        ASSERT_NE(m_World, nullptr);
    }

    // The order matters. The session goes first, so the engine no longer holds the world when it
    // is freed. Resetting the actor ops drops the fake callbacks that tests install over FakeActor
    // objects living on their stack.
    void TearDown() override
    {
        m_Session.reset();
        geWorld_Free(m_World);
        geEngine_SetRenderFlagWord(0);
        World_SetActorOps(nullptr);
    }

    void Start(Base a_Base)
    {
        m_Session = std::make_unique<Session>();
        ASSERT_TRUE(m_Session->Start(a_Base, m_World));
    }

    // Model 1 is taken to be the door, the level's only model besides the world's own model 0.
    geWorld_Model* Door() { return geWorld_GetModel(m_World, 1); }

    std::vector<uint8_t> m_Bytes;
    geWorld* m_World = nullptr;
    std::unique_ptr<Session> m_Session;
};

std::vector<std::string> Brackets(const std::vector<std::string>& a_Names)
{
    std::vector<std::string> out;
    for (const std::string& n : a_Names)
        if (n.rfind("Begin", 0) == 0 || n.rfind("End", 0) == 0)
            out.push_back(n);
    return out;
}

// Returns the first index at or after a_From, or -1 if the name is absent.
int IndexOf(const std::vector<std::string>& a_Names, const std::string& a_Name, int a_From = 0)
{
    for (int i = a_From; i < static_cast<int>(a_Names.size()); ++i)
        if (a_Names[i] == a_Name)
            return i;
    return -1;
}

// Looking from the west room along +x through the corridor.
Xform LookEast()
{
    // Starts at x 200 in the west room, at height 80 (below the corridor top of 160), centred on
    // the corridor's z range of 192..320, so the door lies straight ahead.
    return LookFrom(200.0f, 80.0f, 256.0f, -c_HalfPi);
}
} // namespace

TEST_F(WorldRender, DriverCallsArriveBracketedWorldModelsMeshes)
{
    Start(Base::Recording);
    m_Session->Look(LookEast());
    ASSERT_TRUE(m_Session->Frame());
    const std::vector<std::string> names = Names();
    const std::vector<std::string> expected = {"BeginScene",  "BeginWorld", "EndWorld",    "BeginModels",
                                               "EndModels",   "BeginMeshes", "EndMeshes",  "BeginModels",
                                               "EndModels",   "EndScene"};
    EXPECT_EQ(Brackets(names), expected);
    const int beginWorld = IndexOf(names, "BeginWorld");
    const int endWorld = IndexOf(names, "EndWorld");
    const int beginModels = IndexOf(names, "BeginModels");
    const int endModels = IndexOf(names, "EndModels");
    int worldPolys = 0;
    int doorPolys = 0;
    for (int i = 0; i < static_cast<int>(names.size()); ++i)
        if (names[i] == "WorldPoly")
        {
            // IndexOf finds only the first BeginModels/EndModels pair. Every world polygon must
            // therefore fall in the world bracket or that first models bracket, and the second
            // models bracket may hold none.
            EXPECT_TRUE((i > beginWorld && i < endWorld) || (i > beginModels && i < endModels)) << i;
            worldPolys += i < endWorld ? 1 : 0;
            doorPolys += (i > beginModels && i < endModels) ? 1 : 0;
        }
    EXPECT_GT(worldPolys, 4);
    EXPECT_GT(doorPolys, 0); // the door's face toward the camera
    // Every lit world polygon had its lightmap built, with texels, right after it.
    for (size_t i = 0; i < Events().size(); ++i)
    {
        const Event& e = Events()[i];
        if (e.Name != "WorldPoly" || !e.HasLightmap)
            continue;
        // The lightmap event must come immediately after its polygon and name the same face. Its
        // texel buffer holds three values for each of the Width x Height texels.
        ASSERT_LT(i + 1, Events().size());
        const Event& lm = Events()[i + 1];
        EXPECT_EQ(lm.Name, "Lightmap");
        EXPECT_EQ(lm.Face, e.Face);
        EXPECT_GE(lm.Width, 1);
        EXPECT_LE(lm.Width, 18);
        EXPECT_EQ(lm.Texels.size(), static_cast<size_t>(lm.Width * lm.Height * 3));
        EXPECT_NE(e.Texture, nullptr);
    }
}

TEST_F(WorldRender, LitTexturedWallsInTheFramebuffer)
{
    Start(Base::Soft);
    // Looking west at the wall with the light in front of it.
    m_Session->Look(LookFrom(400.0f, 128.0f, 256.0f, c_HalfPi));
    ASSERT_TRUE(m_Session->Frame());
    const double nearWall = m_Session->MeanBrightness(280, 200, 360, 280);
    // Looking east at the far room's wall through the open door: far from the light.
    geWorld_SetModelAreaOpen(m_World, Door(), 1);
    Xform open;
    Xform_SetIdentity(&open);
    open.Translation = {0.0f, 152.0f, 0.0f};
    geWorld_SetModelXForm(m_World, Door(), &open);
    m_Session->Look(LookFrom(400.0f, 128.0f, 256.0f, -c_HalfPi));
    ASSERT_TRUE(m_Session->Frame());
    const double farWall = m_Session->MeanBrightness(300, 220, 340, 260);
    // The 40-level margin keeps texture and filtering noise from passing for a difference in
    // lighting.
    EXPECT_GT(nearWall, farWall + 40.0) << nearWall << " " << farWall;

    // The checker: along a row of the lit wall both of its colours show.
    m_Session->Look(LookFrom(400.0f, 128.0f, 256.0f, c_HalfPi));
    ASSERT_TRUE(m_Session->Frame());
    int bright = 0, dark = 0;
    // The pixels come from row 240 of the lit wall. The checker's two colours are 220 and 30, so a
    // green value above 120 counts as a light square and one below 60 as a dark square.
    for (int x = 100; x < 540; ++x)
    {
        const uint32_t p = m_Session->Pixel(x, 240);
        const int g = (p >> 8) & 255;
        bright += g > 120 ? 1 : 0;
        dark += g < 60 ? 1 : 0;
    }
    EXPECT_GT(bright, 40);
    EXPECT_GT(dark, 40);
}

TEST_F(WorldRender, ClosedDoorHidesTheFarRoom)
{
    Start(Base::Recording);
    m_Session->Look(LookEast());
    ASSERT_TRUE(m_Session->Frame());
    const int closed = Count("WorldPoly");
    geWorld_SetModelAreaOpen(m_World, Door(), 1);
    Xform open;
    Xform_SetIdentity(&open);
    open.Translation = {0.0f, 152.0f, 0.0f};
    geWorld_SetModelXForm(m_World, Door(), &open);
    ASSERT_TRUE(m_Session->Frame());
    const int opened = Count("WorldPoly");
    EXPECT_GT(opened, closed);
    // Closing it again hides the far room at the next frame, the camera unmoved.
    geWorld_SetModelAreaOpen(m_World, Door(), 0);
    Xform_SetIdentity(&open);
    geWorld_SetModelXForm(m_World, Door(), &open);
    ASSERT_TRUE(m_Session->Frame());
    EXPECT_EQ(Count("WorldPoly"), closed);
}

TEST_F(WorldRender, FrustumCullsLeavesBehindTheCamera)
{
    Start(Base::Recording);
    geWorld_SetModelAreaOpen(m_World, Door(), 1);
    m_Session->Look(LookEast());
    ASSERT_TRUE(m_Session->Frame());
    const int east = Count("WorldPoly");
    // Turned around, facing the west wall close up: the corridor and the far
    // room lie behind the camera.
    World_ClearStatistics(m_World);
    m_Session->Look(LookFrom(60.0f, 128.0f, 256.0f, c_HalfPi));
    ASSERT_TRUE(m_Session->Frame());
    int32_t stats[6];
    World_GetStatistics(m_World, stats);
    EXPECT_GT(stats[1] + stats[3], 0) << stats[0] << " " << stats[2];
    EXPECT_LT(Count("WorldPoly"), east);
    // The frustum-clipped polygons of the west wall must stay within the 640 x 480 screen.
    for (const Event& e : Events())
        if (e.Name == "WorldPoly")
            for (const ScreenVertex& v : e.Verts)
            {
                EXPECT_GE(v.x, 0.0f);
                EXPECT_LE(v.x, 639.0f);
                EXPECT_GE(v.y, 0.0f);
                EXPECT_LE(v.y, 479.0f);
            }
}

TEST_F(WorldRender, DynamicLightBrightensALightmap)
{
    Start(Base::Recording);
    m_Session->Look(LookEast());
    // Sums the texels of the face's Lightmap event from the latest frame, or returns -1 if that
    // frame built none. A long accumulator keeps large lightmaps from overflowing an int.
    auto sumOfFace = [](int a_Face) {
        for (const Event& e : Events())
            if (e.Name == "Lightmap" && e.Face == a_Face)
                return std::accumulate(e.Texels.begin(), e.Texels.end(), 0L);
        return -1L;
    };
    ASSERT_TRUE(m_Session->Frame());
    // A face of the far east side of the west room: the first lit polygon.
    int face = -1;
    for (const Event& e : Events())
        if (e.Name == "Lightmap")
        {
            face = e.Face;
            break;
        }
    ASSERT_GE(face, 0);
    const long before = sumOfFace(face);
    // The face's box centre is the midpoint of its surface extents.
    Surf_Surface* surf = &m_World->CurrentBSP->Surfaces[face];
    const Vec3d centre{(surf->Mins.x + surf->Maxs.x) * 0.5f, (surf->Mins.y + surf->Maxs.y) * 0.5f,
                       (surf->Mins.z + surf->Maxs.z) * 0.5f};
    geLight* light = geWorld_AddLight(m_World);
    ASSERT_NE(light, nullptr);
    const float color[4] = {255.0f, 64.0f, 64.0f, 255.0f};
    // Set just off the face along its normal.
    const GBSP_Face& f = m_World->CurrentBSP->BSPData.Faces[face];
    // When PlaneSide is set the face lies on the back of its plane, so the normal is negated to
    // point out of the face's front.
    Vec3d normal = m_World->CurrentBSP->BSPData.Planes[f.PlaneNum].Normal;
    if (f.PlaneSide)
        Vec3d_Negate(&normal);
    Vec3d pos;
    // The light sits 16 units in front of the face's centre, on the lit side.
    Vec3d_AddScaled(&centre, 16.0f, &normal, &pos);
    ASSERT_TRUE(geWorld_SetLightAttributes(m_World, light, &pos, color, 200.0f, 0));
    ASSERT_TRUE(m_Session->Frame());
    const long after = sumOfFace(face);
    // The threshold of 1000 is the total rise required across all texels.
    EXPECT_GT(after, before + 1000);
    geWorld_RemoveLight(m_World, light);
    ASSERT_TRUE(m_Session->Frame());
    // After removal the lightmap must return exactly to its old sum. The light's contribution is
    // rebuilt each frame, not accumulated into the stored map.
    EXPECT_EQ(sumOfFace(face), before);
}

TEST_F(WorldRender, FogTintsFacesSeenThroughIt)
{
    Start(Base::Soft);
    m_Session->Look(LookFrom(400.0f, 128.0f, 256.0f, c_HalfPi));
    ASSERT_TRUE(m_Session->Frame());
    double plain[3];
    m_Session->MeanColor(280, 200, 360, 280, plain);
    geFog* fog = geWorld_AddFog(m_World);
    ASSERT_NE(fog, nullptr);
    // The fog sits between the eye (x 400) and the west wall (x 0), centred on the line of sight.
    const Vec3d centre{200.0f, 128.0f, 256.0f};
    const float blue[3] = {0.0f, 0.0f, 255.0f};
    ASSERT_TRUE(geFog_SetAttributes(fog, &centre, blue, 1.0f, 40.0f, 150.0f));
    ASSERT_TRUE(m_Session->Frame());
    bool anyFog = false;
    for (const Event& e : Events())
        anyFog = anyFog || e.HasFog;
    EXPECT_TRUE(anyFog);
    double fogged[3];
    m_Session->MeanColor(280, 200, 360, 280, fogged);
    // The test compares the blue-minus-red balance, not the raw blue, so a change in overall
    // brightness cannot pass the check. Fog must raise that balance by more than 10.
    EXPECT_GT(fogged[2] - fogged[0], plain[2] - plain[0] + 10.0);
}

TEST_F(WorldRender, UserPolygonsDrawLastBackToFrontAndLeaveWithTheFrame)
{
    Start(Base::Recording);
    m_Session->Look(LookFrom(256.0f, 128.0f, 480.0f, 0.0f)); // looking along -z in the west room
    // Three gouraud triangles sorted by depth, added nearest first.
    for (int i = 0; i < 3; ++i)
    {
        // With i = 0..2 the depths are z 400, 300, 200 and the shades 50, 100, 150. The eye is at
        // z 480, so the first triangle is the nearest and the last the farthest.
        const float z = 400.0f - 100.0f * static_cast<float>(i);
        const float shade = 50.0f * static_cast<float>(i + 1);
        geUserPolyVertex v[3] = {
            {236.0f, 108.0f, z, 0, 0, shade, 0, 0, 255},
            {276.0f, 108.0f, z, 0, 0, shade, 0, 0, 255},
            {256.0f, 148.0f, z, 0, 0, shade, 0, 0, 255},
        };
        // Polygons added for the frame are dropped once it is drawn; the count of 0 checked after
        // the frame confirms this.
        ASSERT_NE(geWorld_AddUserPolyForFrame(m_World, v, 3, nullptr, GE_GOURAUD_POLY, GE_RENDER_DEPTH_SORT_BF, 1.0f),
                  nullptr);
    }
    EXPECT_EQ(geWorld_GetUserPolyCount(m_World), 3);
    ASSERT_TRUE(m_Session->Frame());
    const std::vector<std::string> names = Names();
    std::vector<float> shades;
    const int endMeshes = IndexOf(names, "EndMeshes");
    for (int i = 0; i < static_cast<int>(names.size()); ++i)
        if (names[i] == "ColoredPoly")
        {
            EXPECT_GT(i, endMeshes);
            // All three vertices share one shade, so the red of the first vertex identifies the
            // triangle.
            shades.push_back(Events()[i].Verts[0].r);
        }
    EXPECT_EQ(shades, (std::vector<float>{150.0f, 100.0f, 50.0f})); // farthest first
    EXPECT_EQ(geWorld_GetUserPolyCount(m_World), 0);
    ASSERT_TRUE(m_Session->Frame());
    EXPECT_EQ(Count("ColoredPoly"), 0);
}

TEST_F(WorldRender, UserPolygonInAHiddenLeafIsNotDrawn)
{
    Start(Base::Recording);
    m_Session->Look(LookEast());
    // In the east room, behind the closed door.
    geUserPolyVertex v[3] = {
        {1000.0f, 100.0f, 240.0f, 0, 0, 255, 255, 255, 255},
        {1000.0f, 140.0f, 260.0f, 0, 0, 255, 255, 255, 255},
        {1000.0f, 100.0f, 280.0f, 0, 0, 255, 255, 255, 255},
    };
    // Unlike the per-frame polygons above, a created polygon stays in the world across frames
    // until it is removed.
    geUserPoly* poly = geWorld_CreateUserPoly(m_World, v, 3, nullptr, GE_GOURAUD_POLY, 0, 1.0f);
    ASSERT_NE(poly, nullptr);
    ASSERT_TRUE(m_Session->Frame());
    EXPECT_EQ(Count("ColoredPoly"), 0);
    geWorld_SetModelAreaOpen(m_World, Door(), 1);
    Xform open;
    Xform_SetIdentity(&open);
    open.Translation = {0.0f, 152.0f, 0.0f};
    geWorld_SetModelXForm(m_World, Door(), &open);
    ASSERT_TRUE(m_Session->Frame());
    // It becomes visible once the door both opens its area and is raised out of the way.
    EXPECT_EQ(Count("ColoredPoly"), 1);
    // It stays until removed.
    ASSERT_TRUE(m_Session->Frame());
    EXPECT_EQ(Count("ColoredPoly"), 1);
    geWorld_RemoveUserPoly(m_World, poly);
    EXPECT_EQ(geWorld_GetUserPolyCount(m_World), 0);
}

namespace
{
// A FakeActor's address is passed wherever a geActor pointer is expected. The ops below cast it
// back and count each call, so tests can see what the world did with the actor.
struct FakeActor
{
    int Refs = 0;
    int Puppets = 0;
    int Renders = 0;
    Vec3d Mins{}, Maxs{};
    bool BoxEnabled = false;
};

void FakeAddRef(geActor* a) { ++reinterpret_cast<FakeActor*>(a)->Refs; }
void FakeDestroy(geActor* a) { --reinterpret_cast<FakeActor*>(a)->Refs; }
int FakePuppet(geActor* a, geWorld*)
{
    ++reinterpret_cast<FakeActor*>(a)->Puppets;
    return 1;
}
// Reports the box FakeActor holds and whether it is enabled. When it is disabled the world treats
// the actor as having no box.
int FakeBox(const geActor* a, Vec3d* mins, Vec3d* maxs, int* enabled)
{
    const auto* f = reinterpret_cast<const FakeActor*>(a);
    *mins = f->Mins;
    *maxs = f->Maxs;
    *enabled = f->BoxEnabled ? 1 : 0;
    return 1;
}
// Records an ActorRender event in the harness's event list, so its place among the driver calls
// can be checked against the mesh brackets.
int FakeRender(geActor* a, geEngine*, geWorld*, geCamera*)
{
    ++reinterpret_cast<FakeActor*>(a)->Renders;
    WorldHarness::Event e;
    e.Name = "ActorRender";
    WorldHarness::Events().push_back(e);
    return 1;
}
} // namespace

TEST_F(WorldRender, ActorsAreAddedDrawnBetweenMeshBracketsAndRemoved)
{
    // The callbacks are given in the struct's field order: puppet, add-ref, destroy, box, render,
    // and a last one left null.
    const World_ActorOps ops{FakePuppet, FakeAddRef, FakeDestroy, FakeBox, FakeRender, nullptr};
    World_SetActorOps(&ops);
    Start(Base::Recording);
    m_Session->Look(LookEast());
    FakeActor a, b, hidden;
    // The box lies in the east room, behind the closed door, so the box check should keep this
    // actor from being drawn.
    hidden.BoxEnabled = true; // in the east room, behind the closed door
    hidden.Mins = {1000.0f, 10.0f, 240.0f};
    hidden.Maxs = {1040.0f, 90.0f, 280.0f};
    auto* pa = reinterpret_cast<geActor*>(&a);
    auto* pb = reinterpret_cast<geActor*>(&b);
    auto* ph = reinterpret_cast<geActor*>(&hidden);
    ASSERT_TRUE(geWorld_AddActor(m_World, pa, GE_ACTOR_RENDER_NORMAL, 0));
    ASSERT_TRUE(geWorld_AddActor(m_World, pb, GE_ACTOR_RENDER_MIRRORS, 0)); // not drawn in the normal view
    ASSERT_TRUE(geWorld_AddActor(m_World, ph, GE_ACTOR_RENDER_NORMAL, 0));
    // Adding the actor took exactly one reference and built exactly one puppet.
    EXPECT_EQ(a.Refs, 1);
    EXPECT_EQ(a.Puppets, 1);
    ASSERT_TRUE(m_Session->Frame());
    const std::vector<std::string> names = Names();
    const int actor = IndexOf(names, "ActorRender");
    EXPECT_GT(actor, IndexOf(names, "BeginMeshes"));
    EXPECT_LT(actor, IndexOf(names, "EndMeshes"));
    EXPECT_EQ(a.Renders, 1);
    EXPECT_EQ(b.Renders, 0);
    EXPECT_EQ(hidden.Renders, 0);
    ASSERT_TRUE(geWorld_RemoveActor(m_World, pa));
    // Removing the actor gives its reference back. A second removal of the same actor fails, and
    // the other two actors remain.
    EXPECT_EQ(a.Refs, 0);
    EXPECT_FALSE(geWorld_RemoveActor(m_World, pa));
    EXPECT_EQ(geWorld_GetActorCount(m_World), 2);
    ASSERT_TRUE(m_Session->Frame());
    // The removed actor is not drawn again, so its render count stays at 1.
    EXPECT_EQ(a.Renders, 1);
}

TEST_F(WorldRender, BitmapWasVisibleOnlyInTheFrameItWasDrawn)
{
    Start(Base::Recording);
    // The level names the texture "stone"; here it is found as "STONE", and later tests find it as
    // "stone".
    geBitmap* stone = geWorld_GetBitmapByName(m_World, "STONE");
    ASSERT_NE(stone, nullptr);
    m_Session->Look(LookEast());
    ASSERT_TRUE(m_Session->Frame());
    EXPECT_TRUE(geWorld_BitmapWasVisible(m_World, stone));
    // Looking out of the world from far above: nothing is drawn.
    m_Session->Look(LookFrom(256.0f, 5000.0f, 256.0f, 0.0f, c_HalfPi));
    ASSERT_TRUE(m_Session->Frame());
    EXPECT_FALSE(geWorld_BitmapWasVisible(m_World, stone));
}

TEST_F(WorldRender, TransparentFacesAreDeferredAndDrawnInReverse)
{
    Start(Base::Recording);
    geWorld_SetModelAreaOpen(m_World, Door(), 1);
    m_Session->Look(LookEast());
    ASSERT_TRUE(m_Session->Frame());
    std::vector<int32_t> walkOrder;
    for (const Event& e : Events())
        if (e.Name == "WorldPoly" && e.Flags == 0)
            walkOrder.push_back(e.Face);
    ASSERT_GT(walkOrder.size(), 4u);

    // Every face of the world turned transparent at alpha 128.
    World_BSP* bsp = m_World->CurrentBSP;
    for (int32_t i = 0; i < bsp->BSPData.NumTexInfos; ++i)
    {
        // The loaded BSP is edited in place. The next frame sees every texinfo as translucent at
        // alpha 128, and every surface as transparent.
        bsp->BSPData.TexInfos[i].Flags |= TEXINFO_TRANS;
        bsp->BSPData.TexInfos[i].Alpha = 128.0f;
    }
    for (int32_t i = 0; i < bsp->BSPData.NumFaces; ++i)
        bsp->Surfaces[i].Flags |= SURF_TRANSPARENT;
    ASSERT_TRUE(m_Session->Frame());
    const std::vector<std::string> names = Names();
    const int endMeshes = IndexOf(names, "EndMeshes");
    std::vector<int32_t> deferred;
    for (int i = 0; i < static_cast<int>(names.size()); ++i)
        if (names[i] == "WorldPoly")
        {
            EXPECT_GT(i, endMeshes);
            // Every deferred world polygon is drawn after the actors' mesh bracket, with flags 3
            // and the texinfo's alpha of 128 on its vertices.
            EXPECT_EQ(Events()[i].Flags, 3u);
            EXPECT_EQ(Events()[i].Verts[0].a, 128.0f);
            deferred.push_back(Events()[i].Face);
        }
    // Model faces were drawn between the models' brackets in the first frame
    // and are deferred too; compare the world's faces only.
    std::vector<int32_t> reversed(walkOrder.rbegin(), walkOrder.rend());
    std::vector<int32_t> deferredWorld;
    for (int32_t f : deferred)
        if (std::find(walkOrder.begin(), walkOrder.end(), f) != walkOrder.end())
            deferredWorld.push_back(f);
    EXPECT_EQ(deferredWorld, reversed);

    // Without render flag 8 they are not drawn at all.
    geEngine_ClearRenderFlags(GE_RENDER_DEFERRED_TRANSPARENT);
    ASSERT_TRUE(m_Session->Frame());
    EXPECT_EQ(Count("WorldPoly"), 0);
}

TEST_F(WorldRender, VertexLightingDrawsUnclippedVertexColoursWithoutLightmaps)
{
    // The vertex-lighting flag is set on top of the fixture's render word before the session
    // starts.
    geEngine_SetRenderFlags(GE_RENDER_VERTEX_LIGHTING);
    Start(Base::Recording);
    m_Session->Look(LookEast());
    ASSERT_TRUE(m_Session->Frame());
    ASSERT_GT(Count("WorldPoly"), 0);
    EXPECT_EQ(Count("Lightmap"), 0);
    bool outside = false;
    for (const Event& e : Events())
        if (e.Name == "WorldPoly")
        {
            EXPECT_FALSE(e.HasLightmap);
            for (const ScreenVertex& v : e.Verts)
                outside = outside || v.x < 0.0f || v.x > 639.0f || v.y < 0.0f || v.y > 479.0f;
        }
    EXPECT_TRUE(outside); // whole faces, projected without clamping
}

TEST_F(WorldRender, MirrorFacesRenderTheViewAgain)
{
    Start(Base::Recording);
    const Xform west = LookFrom(300.0f, 128.0f, 256.0f, c_HalfPi);
    m_Session->Look(west);
    ASSERT_TRUE(m_Session->Frame());
    const int plain = Count("WorldPoly");
    // The west wall (faces on the plane x = 0) becomes a mirror.
    World_BSP* bsp = m_World->CurrentBSP;
    const GBSP_BSPData& d = bsp->BSPData;
    int mirrors = 0;
    for (int32_t i = 0; i < d.NumFaces; ++i)
    {
        const GBSP_Plane& p = d.Planes[d.Faces[i].PlaneNum];
        // Plane Type 0 with Dist 0 selects the faces on the plane x = 0, the west room's west
        // wall, which is straight ahead of this camera.
        if (p.Type == 0 && p.Dist == 0.0f)
        {
            GBSP_TexInfo& ti = d.TexInfos[d.Faces[i].TexInfo];
            ti.Flags |= TEXINFO_MIRROR;
            ti.Alpha = 100.0f;
            ++mirrors;
        }
    }
    ASSERT_GT(mirrors, 0);
    ASSERT_TRUE(m_Session->Frame());
    EXPECT_GT(*geEngine_GetMirrorCount(), 0);
    EXPECT_GT(Count("WorldPoly"), plain);
    // Each mirror renders the world once more, so there is one BeginWorld for the main view and
    // one for each mirror counted.
    EXPECT_EQ(Count("BeginWorld"), 1 + *geEngine_GetMirrorCount());
    bool blended = false;
    for (const Event& e : Events())
        blended = blended || (e.Name == "WorldPoly" && e.Flags == 3u && e.Verts[0].a == 100.0f);
    EXPECT_TRUE(blended);
    // The camera is back where it was.
    const Xform* now = geCamera_GetWorldSpaceXForm(m_Session->Camera);
    EXPECT_FLOAT_EQ(now->Translation.x, west.Translation.x);
    EXPECT_FLOAT_EQ(now->M[2], west.M[2]);
}

TEST_F(WorldRender, SkyFacesShowTheSkyBox)
{
    Start(Base::Recording);
    World_BSP* bsp = m_World->CurrentBSP;
    GBSP_BSPData& d = bsp->BSPData;
    // All six sky box sides are set to texture index 0.
    for (int i = 0; i < 6; ++i)
        m_World->Sky.Textures[i] = 0;
    // The west room's ceiling (plane y = 256) opens to the sky.
    for (int32_t i = 0; i < d.NumFaces; ++i)
    {
        const GBSP_Plane& p = d.Planes[d.Faces[i].PlaneNum];
        // Plane Type 1 with Dist 256 selects the faces on y = 256, the ceiling of both rooms,
        // which are 256 tall.
        if (p.Type == 1 && p.Dist == 256.0f)
            d.TexInfos[d.Faces[i].TexInfo].Flags |= TEXINFO_SKY;
    }
    // The camera pitches up by 0.9 x 90 degrees, so the view is filled by the ceiling that now
    // opens to the sky.
    m_Session->Look(LookFrom(256.0f, 128.0f, 256.0f, 0.0f, c_HalfPi * 0.9f));
    ASSERT_TRUE(m_Session->Frame());
    ASSERT_GT(Count("TexturedPoly"), 0);
    for (const Event& e : Events())
        if (e.Name == "TexturedPoly")
        {
            EXPECT_EQ(e.Flags, 18u); // draw scale 1
            // Every sky polygon must carry the stone bitmap's driver handle.
            EXPECT_EQ(e.Texture, geBitmap_GetDriverHandle(geWorld_GetBitmapByName(m_World, "stone")));
        }
}

TEST_F(WorldRender, SpritesFaceTheCameraAndVanishUpClose)
{
    Start(Base::Recording);
    geBitmap* stone = geWorld_GetBitmapByName(m_World, "stone");
    m_Session->Look(LookFrom(256.0f, 128.0f, 480.0f, 0.0f)); // looking along -z
    geUserPolyVertex v{256.0f, 128.0f, 280.0f, 0, 0, 255, 255, 255, 255};
    ASSERT_NE(geWorld_AddUserPolyForFrame(m_World, &v, 1, stone, GE_TEXTURED_POINT, 0, 0.5f), nullptr);
    // This second sprite is only 0.5 units in front of the eye at z 480. It must be dropped, so
    // only one textured polygon is drawn.
    geUserPolyVertex close{256.0f, 128.0f, 479.5f, 0, 0, 255, 255, 255, 255};
    ASSERT_NE(geWorld_AddUserPolyForFrame(m_World, &close, 1, stone, GE_TEXTURED_POINT, 0, 0.5f), nullptr);
    ASSERT_TRUE(m_Session->Frame());
    ASSERT_EQ(Count("TexturedPoly"), 1);
    for (const Event& e : Events())
        if (e.Name == "TexturedPoly")
        {
            ASSERT_EQ(e.Verts.size(), 4u);
            // 64 texels x 0.5 x scale 320 / depth 200 = 51.2 pixels wide, centred.
            EXPECT_NEAR(e.Verts[1].x - e.Verts[0].x, 51.2f, 0.01f);
            EXPECT_NEAR((e.Verts[1].x + e.Verts[0].x) * 0.5f, 319.5f, 0.01f);
        }
}

TEST_F(WorldRender, LitSurfacesGetLightmapTexturesOnTheDriver)
{
    Start(Base::Recording);
    m_Session->Look(LookEast());
    ASSERT_TRUE(m_Session->Frame());
    World_BSP* bsp = m_World->CurrentBSP;
    int lit = 0;
    for (int32_t i = 0; i < bsp->BSPData.NumFaces; ++i)
        if (bsp->Surfaces[i].Flags & SURF_LIGHTMAP)
        {
            ++lit;
            // Each surface with a lightmap has a live driver texture with the size of its request
            // and a single mip level.
            const RecordingDriver::Texture* t = RecordingDriver::Find(bsp->Surfaces[i].LightmapTexture);
            ASSERT_NE(t, nullptr) << i;
            EXPECT_EQ(t->Width, bsp->Surfaces[i].Request.Width);
            EXPECT_EQ(t->Height, bsp->Surfaces[i].Request.Height);
            EXPECT_EQ(t->Levels, 1);
        }
    EXPECT_GT(lit, 0);
    // Taking the world off the engine detaches its bitmaps; a new driver
    // start resets the driver and builds the lightmap textures again.
    Driver* driver = DriverSystem_GetNextDriver(m_Session->Engine, nullptr);
    ASSERT_TRUE(geEngine_SetDriverAndMode(m_Session->Engine, driver, Driver_GetNextMode(driver, nullptr)));
    ASSERT_TRUE(m_Session->Frame());
    int32_t litFace = 0;
    // The scan stops on the first lit surface; lit > 0 was already checked, so one exists.
    while (!(bsp->Surfaces[litFace].Flags & SURF_LIGHTMAP))
        ++litFace;
    DRV_Texture* handle = bsp->Surfaces[litFace].LightmapTexture;
    EXPECT_NE(RecordingDriver::Find(handle), nullptr);
    // Taken off the engine, the world leaves no lightmap texture behind.
    const int live = RecordingDriver::LiveTextures();
    ASSERT_TRUE(geEngine_RemoveWorld(m_Session->Engine, m_World));
    // The world is no longer on the engine, so the session's pointer to it is cleared.
    m_Session->World = nullptr;
    EXPECT_EQ(RecordingDriver::Find(handle), nullptr);
    EXPECT_EQ(bsp->Surfaces[litFace].LightmapTexture, nullptr);
    // Removing the world must free at least one texture for each of the lit surfaces counted
    // above.
    EXPECT_LE(RecordingDriver::LiveTextures(), live - lit);
}

TEST(WorldDeferredFaces, AtMost255TransparentFacesPerRender)
{
    ErrorLog_Clear();
    geEngine_SetRenderFlagWord(GE_RENDER_LIGHTMAPPED_FACES | GE_RENDER_TRANSPARENCY | GE_RENDER_DEFERRED_TRANSPARENT);
    std::vector<uint8_t> bytes;
    std::string error;
    // One room 4096 units on each side with a single light, which gives a large number of faces to
    // make transparent.
    ASSERT_TRUE(CompileLevel("texture stone checker 200 200 200 20 20 20\nroom 0 0 0 4096 4096 4096 stone\n"
                             "light 2048 2048 2048 255 255 255 3000\nshadows off\n",
                             bytes, error))
        << error;
    geWorld* world = CreateWorld(bytes);
    ASSERT_NE(world, nullptr);
    World_BSP* bsp = world->CurrentBSP;
    ASSERT_GT(bsp->BSPData.NumFaces, 600);
    for (int32_t i = 0; i < bsp->BSPData.NumTexInfos; ++i)
    {
        bsp->BSPData.TexInfos[i].Flags |= TEXINFO_TRANS;
        bsp->BSPData.TexInfos[i].Alpha = 200.0f;
    }
    for (int32_t i = 0; i < bsp->BSPData.NumFaces; ++i)
        bsp->Surfaces[i].Flags |= SURF_TRANSPARENT;
    {
        Session session;
        ASSERT_TRUE(session.Start(Base::Recording, world));
        // The view looks straight down from near the ceiling, so a large share of the faces lie in
        // view.
        session.Look(LookFrom(2048.0f, 4000.0f, 2048.0f, 0.0f, -c_HalfPi));
        ASSERT_TRUE(session.Frame());
        // Far more than the cap of transparent faces are visible, but exactly
        // WORLD_MAX_DEFERRED_FACES are drawn in the deferred pass.
        EXPECT_EQ(Count("WorldPoly"), WORLD_MAX_DEFERRED_FACES);
    }
    geEngine_SetRenderFlagWord(0);
    geWorld_Free(world);
}

TEST_F(WorldRender, ActorBoxVisibleNeedsASeenLeafAndTheScreen)
{
    // Only the box callback is installed, and the visibility check is called directly, without any
    // frame being drawn.
    const World_ActorOps ops{nullptr, nullptr, nullptr, FakeBox, nullptr, nullptr};
    World_SetActorOps(&ops);
    Start(Base::Recording);
    m_Session->Look(LookEast());
    FakeActor box;
    auto* actor = reinterpret_cast<geActor*>(&box);
    // With the box disabled, the actor counts as visible wherever it is.
    EXPECT_TRUE(World_ActorBoxVisible(m_World, actor, m_Session->Camera)); // no box: visible
    box.BoxEnabled = true;
    box.Mins = {400.0f, 60.0f, 236.0f}; // ahead in the west room
    box.Maxs = {440.0f, 100.0f, 276.0f};
    EXPECT_TRUE(World_ActorBoxVisible(m_World, actor, m_Session->Camera));
    // The box is in the west room near its z = 512 wall, beside the eye (which looks along +x), so
    // its leaf is seen but the box is off the screen.
    box.Mins = {205.0f, 60.0f, 490.0f}; // in the room, far off the side of the screen
    box.Maxs = {215.0f, 100.0f, 505.0f};
    EXPECT_FALSE(World_ActorBoxVisible(m_World, actor, m_Session->Camera));
    box.Mins = {1000.0f, 60.0f, 236.0f}; // the east room, behind the closed door
    box.Maxs = {1040.0f, 100.0f, 276.0f};
    EXPECT_FALSE(World_ActorBoxVisible(m_World, actor, m_Session->Camera));
    // Opening the door's area is enough to make the east room's leaf count as seen for the box
    // check; the door is not moved.
    geWorld_SetModelAreaOpen(m_World, Door(), 1);
    EXPECT_TRUE(World_ActorBoxVisible(m_World, actor, m_Session->Camera));
}
