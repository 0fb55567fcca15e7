// The world object without a driver: empty worlds, references, models and
// their areas, leaves, entity sets, fog from entities, lights and styles, and
// the checks on lightmap sizes from the file.
#include "WorldRenderHarness.h"

#include "Engine.h"
#include "Engine/ErrorLog.h"
#include "EngineWorld.h"
#include "EntitySet.h"
#include "Light.h"
#include "Surface.h"
#include "User.h"
#include "World.h"
#include "WorldInternal.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace WorldHarness;

namespace
{
// Level used by most tests: two rooms joined by a corridor, a door model whose box spans x 624 to
// 656 and z 192 to 320, one static light, a FogLight entity placed in the east room, and a player
// start in the west room.
const char* c_Level = R"(
texture stone checker 220 220 220 30 30 30
room     0 0 0      512 256 512   stone
corridor 512 0 192  768 160 320   stone
room     768 0 0    1280 256 512  stone
door Door 624 0 192 656 160 320   0 152 0  1.5  stone
light 64 128 256   255 255 255  300
entity FogLight Origin="1000 128 256" Color="0 0 255" Volume=2 Radius=100
start 128 64 256 0
)";

// A failed compile records the compiler's error text but still returns, so the caller may receive
// an empty or partial byte vector.
std::vector<uint8_t> Compile(const char* a_Text)
{
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(CompileLevel(a_Text, bytes, error)) << error;
    return bytes;
}

int32_t ReadI32(const std::vector<uint8_t>& a_B, size_t a_At)
{
    int32_t v;
    // Copying through memcpy reads the four bytes in host order at any alignment; the vector's
    // operator[] does no bounds check.
    std::memcpy(&v, &a_B[a_At], 4);
    return v;
}

// Offset of the first record of a chunk type in a world file, 0 when absent.
size_t ChunkData(const std::vector<uint8_t>& a_B, int32_t a_Type)
{
    size_t at = 0;
    // Each chunk starts with a 12-byte header of type, element size and element count; the loop
    // stops once a full header no longer fits.
    while (at + 12 <= a_B.size())
    {
        const int32_t type = ReadI32(a_B, at);
        // The data length is size times count, widened to 64 bits so a large pair cannot overflow;
        // for example size 4 and count 3 put the next header 24 bytes past this chunk's data
        // start.
        const int64_t bytes = static_cast<int64_t>(ReadI32(a_B, at + 4)) * ReadI32(a_B, at + 8);
        if (type == a_Type)
            return at + 12;
        // Type 0xFFFF ends the chunk list, so no data is read past it.
        if (type == 0xFFFF)
            break;
        at += 12 + static_cast<size_t>(bytes);
    }
    // Zero cannot be a real result, because a found chunk's data starts at least 12 bytes in.
    return 0;
}

// Scans every logged report, not only the newest, and returns true as soon as any report carries
// the given number.
bool LastErrorIs(int32_t a_Number)
{
    for (int i = 0; i < ErrorLog_Count(); ++i)
    {
        int32_t n = 0;
        const char* text = nullptr;
        if (ErrorLog_Report(i, &n, &text) && n == a_Number)
            return true;
    }
    return false;
}

// Each test gets a fresh world built from c_Level, after clearing the error log so that error
// checks see only this test's reports; m_Bytes is kept as a member for the whole test.
class WorldObject : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ErrorLog_Clear();
        m_Bytes = Compile(c_Level);
        m_World = CreateWorld(m_Bytes);
        ASSERT_NE(m_World, nullptr);
    }
    void TearDown() override { geWorld_Free(m_World); }

    // When the lookup fails, the test is marked failed and the -1 start value, or whatever the
    // call wrote, is returned.
    int32_t LeafAt(float a_X, float a_Y, float a_Z)
    {
        const Vec3d p{a_X, a_Y, a_Z};
        int32_t leaf = -1;
        EXPECT_TRUE(geWorld_FindLeaf(m_World, &p, &leaf));
        return leaf;
    }

    std::vector<uint8_t> m_Bytes;
    geWorld* m_World = nullptr;
};
} // namespace

TEST(WorldEmpty, EveryPointLiesInLeafZeroAndUserPolygonsDraw)
{
    ErrorLog_Clear();
    // A world created without a file has no BSP data, yet leaf lookups still succeed and put every
    // point, however far out, in leaf 0.
    geWorld* world = geWorld_Create(nullptr);
    ASSERT_NE(world, nullptr);
    for (const Vec3d& p : {Vec3d{0, 0, 0}, Vec3d{5000, -3, 7}, Vec3d{-1e6f, 1e6f, 0}})
    {
        int32_t leaf = -1;
        ASSERT_TRUE(geWorld_FindLeaf(world, &p, &leaf));
        EXPECT_EQ(leaf, 0);
    }
    // Two steps from the start of the model list already reach null.
    EXPECT_EQ(geWorld_GetNextModel(world, geWorld_GetNextModel(world, nullptr)), nullptr);
    // The render flag word is engine-wide state, so it is reset to 0 at the end to keep it from
    // leaking into later tests.
    geEngine_SetRenderFlagWord(GE_RENDER_USER_POLYS | GE_RENDER_LIGHTMAPPED_FACES);
    {
        Session s;
        ASSERT_TRUE(s.Start(Base::Recording, world));
        s.Look(LookFrom(0, 0, 100, 0));
        // A triangle in the z = 0 plane, seen from z = 100; with no BSP faces the frame should
        // draw only this one coloured polygon and no world polygons.
        geUserPolyVertex v[3] = {{-10, 0, 0, 0, 0, 255, 0, 0, 255},
                                 {10, 0, 0, 0, 0, 255, 0, 0, 255},
                                 {0, 10, 0, 0, 0, 255, 0, 0, 255}};
        ASSERT_NE(geWorld_AddUserPolyForFrame(world, v, 3, nullptr, GE_GOURAUD_POLY, 0, 1.0f), nullptr);
        ASSERT_TRUE(s.Frame());
        EXPECT_EQ(Count("WorldPoly"), 0);
        EXPECT_EQ(Count("ColoredPoly"), 1);
    }
    geEngine_SetRenderFlagWord(0);
    geWorld_Free(world);
}

TEST(WorldEmpty, LastReferenceDestroys)
{
    geWorld* world = geWorld_Create(nullptr);
    ASSERT_NE(world, nullptr);
    // AddRef raises the count to two, so the first Free only drops it to one and the world stays
    // usable until the second Free.
    ASSERT_TRUE(geWorld_AddRef(world));
    geWorld_Free(world);
    int32_t leaf = -1;
    const Vec3d p{0, 0, 0};
    EXPECT_TRUE(geWorld_FindLeaf(world, &p, &leaf)); // still alive
    geWorld_Free(world);
}

TEST_F(WorldObject, DoorModelBoxPivotMotionAndTransform)
{
    geWorld_Model* door = geWorld_GetModel(m_World, 1);
    ASSERT_NE(door, nullptr);
    // The door is the second model in the list and the last one.
    EXPECT_EQ(geWorld_GetNextModel(m_World, geWorld_GetNextModel(m_World, nullptr)), door);
    EXPECT_EQ(geWorld_GetNextModel(m_World, door), nullptr);
    Vec3d pivot, mins, maxs;
    ASSERT_TRUE(geWorld_GetModelPivot(m_World, door, &pivot));
    // The pivot sits at the centre of the door's x range (624 to 656) and z range (192 to 320).
    EXPECT_FLOAT_EQ(pivot.x, 640.0f);
    EXPECT_FLOAT_EQ(pivot.z, 256.0f);
    ASSERT_TRUE(geWorld_GetModelBox(m_World, door, &mins, &maxs));
    // The door is 32 units wide; the box comes out 34 wide and centred on zero.
    EXPECT_NEAR(maxs.x - mins.x, 34.0f, 0.01f); // the head node's box: the door widened by 1
    EXPECT_NEAR(mins.x + maxs.x, 0.0f, 0.01f);  // relative to the pivot
    EXPECT_NE(geWorld_GetModelMotion(door), nullptr);
    EXPECT_EQ(geWorld_GetModelRenderFlags(door), 3u);

    // A quarter turn about y swaps the x and z extents; the box grows by 1.
    Xform turn;
    Xform_SetYRotation(&turn, 1.5707963f);
    turn.Translation = {0.0f, 10.0f, 0.0f};
    ASSERT_TRUE(geWorld_SetModelXForm(m_World, door, &turn));
    // After the turn, the transformed box's z span equals the queried x span plus 2, so 34 becomes
    // 36; the y translation of 10 raises TMins.y by 10 less the 1-unit margin.
    EXPECT_NEAR(door->TMaxs.z - door->TMins.z, (maxs.x - mins.x) + 2.0f, 0.01f);
    EXPECT_NEAR(door->TMaxs.x - door->TMins.x, (maxs.z - mins.z) + 2.0f, 0.01f);
    EXPECT_NEAR(door->TMins.y, door->Mins.y + 10.0f - 1.0f, 0.01f);
    Xform back;
    ASSERT_TRUE(geWorld_GetModelXForm(m_World, door, &back));
    // The transform is read back byte for byte as it was set.
    EXPECT_EQ(std::memcmp(&back, &turn, sizeof back), 0);

    int user = 0;
    geWorld_SetModelUserData(door, &user);
    EXPECT_EQ(geWorld_GetModelUserData(door), &user);
}

TEST_F(WorldObject, AreaConnectionsDecideWhichLeavesSeeEachOther)
{
    const int32_t west = LeafAt(100, 100, 100);
    const int32_t east = LeafAt(1100, 100, 100);
    // A point at x = -50 lies outside the west room's wall, in a solid leaf.
    const int32_t solid = LeafAt(-50, 100, 100);
    geWorld_Model* door = geWorld_GetModel(m_World, 1);
    // With the door closed, the two rooms' leaves cannot see each other, while a leaf can always
    // see itself.
    EXPECT_FALSE(geWorld_LeafCanSeeLeaf(m_World, west, east));
    EXPECT_TRUE(geWorld_LeafCanSeeLeaf(m_World, west, west));
    EXPECT_FALSE(geWorld_LeafCanSeeLeaf(m_World, west, solid)); // no cluster
    // ForceVis is cleared first so the check below proves that opening the area sets it.
    m_World->ForceVis = 0;
    ASSERT_TRUE(geWorld_SetModelAreaOpen(m_World, door, 1));
    EXPECT_TRUE(m_World->ForceVis); // the next render redoes visibility
    EXPECT_TRUE(geWorld_LeafCanSeeLeaf(m_World, west, east));
    // Opening the door's area makes visibility hold both ways, and closing it cuts it again.
    EXPECT_TRUE(geWorld_LeafCanSeeLeaf(m_World, east, west));
    ASSERT_TRUE(geWorld_SetModelAreaOpen(m_World, door, 0));
    EXPECT_FALSE(geWorld_LeafCanSeeLeaf(m_World, east, west));
}

TEST_F(WorldObject, EntitySetsByClassAndFogFromEntities)
{
    // A null class name still yields a set; only a class with no entities, such as "Nothing",
    // yields null.
    EXPECT_NE(geWorld_GetEntitySet(m_World, nullptr), nullptr);
    EXPECT_NE(geWorld_GetEntitySet(m_World, "playerstart"), nullptr);
    EXPECT_NE(geWorld_GetEntitySet(m_World, "light"), nullptr);
    EXPECT_EQ(geWorld_GetEntitySet(m_World, "Nothing"), nullptr);
    ASSERT_NE(m_World->FogList, nullptr);
    // The single FogLight entity produces exactly one fog entry, placed at its Origin with its
    // Radius and filed under the leaf that holds that point.
    EXPECT_EQ(m_World->FogList->Next, nullptr);
    EXPECT_FLOAT_EQ(m_World->FogList->Pos.x, 1000.0f);
    EXPECT_FLOAT_EQ(m_World->FogList->Radius, 100.0f);
    // The blue component given as 255 in the entity is expected to be stored as 256.
    EXPECT_FLOAT_EQ(m_World->FogList->B, 256.0f);
    EXPECT_EQ(m_World->FogList->UserData.Leaf, LeafAt(1000, 128, 256));
}

TEST_F(WorldObject, BitmapsByNameAndInTheWorldList)
{
    // Lookup by "Stone" finds the texture declared as "stone", so name matching here ignores case.
    geBitmap* stone = geWorld_GetBitmapByName(m_World, "Stone");
    ASSERT_NE(stone, nullptr);
    EXPECT_TRUE(geWorld_HasBitmap(m_World, stone));
    EXPECT_EQ(geWorld_GetBitmapByName(m_World, "marble"), nullptr);
    // Changed is cleared first so the check below proves that removing a bitmap sets it.
    m_World->Changed = 0;
    ASSERT_TRUE(geWorld_RemoveBitmap(m_World, stone));
    EXPECT_FALSE(geWorld_HasBitmap(m_World, stone));
    EXPECT_TRUE(m_World->Changed);
    ASSERT_TRUE(geWorld_AddBitmap(m_World, stone));
    EXPECT_TRUE(geWorld_HasBitmap(m_World, stone));
}

TEST_F(WorldObject, ThirtyTwoDynamicLightsAtMost)
{
    std::vector<geLight*> lights;
    for (int i = 0; i < 32; ++i)
    {
        lights.push_back(geWorld_AddLight(m_World));
        ASSERT_NE(lights.back(), nullptr);
    }
    // Once 32 lights exist, any further AddLight returns null.
    EXPECT_EQ(geWorld_AddLight(m_World), nullptr);
    geWorld_RemoveLight(m_World, lights[5]);
    geWorld_RemoveLight(m_World, lights[5]); // a second removal changes nothing
    // Removing the same light twice lowers the count only once, and the next AddLight hands back
    // the freed slot.
    EXPECT_EQ(m_World->LightInfo->NumLights, 31);
    EXPECT_EQ(geWorld_AddLight(m_World), lights[5]);
}

TEST_F(WorldObject, StyleTextsAlternateAndRefuseBadIndexes)
{
    ASSERT_TRUE(geWorld_SetLightStyle(m_World, 3, "am"));
    // Indexes 12 and -1 are rejected and logged under WORLD_ERR_LIGHT_STYLE, while index 3 is
    // accepted.
    EXPECT_FALSE(geWorld_SetLightStyle(m_World, 12, "a"));
    EXPECT_FALSE(geWorld_SetLightStyle(m_World, -1, "a"));
    EXPECT_TRUE(LastErrorIs(WORLD_ERR_LIGHT_STYLE));
    // Each Light_PrepareFrame moves the style one character along its text "am": 'a' gives
    // intensity 9, 'm' gives 123, and the text wraps back to 'a'; Changed is set on each step that
    // alters the intensity.
    Light_PrepareFrame(m_World);
    const Light_Style& s = m_World->LightInfo->Styles[3];
    EXPECT_EQ(Light_GetStyleChar(m_World, 3), 'a');
    EXPECT_EQ(s.Intensity, 9);
    Light_PrepareFrame(m_World);
    EXPECT_EQ(s.Intensity, 123);
    EXPECT_TRUE(s.Changed);
    Light_PrepareFrame(m_World);
    EXPECT_EQ(s.Intensity, 9);
    EXPECT_TRUE(s.Changed);
}

// A face using a style whose text nothing set keeps its stored light instead
// of turning black; a style set to 'a' dims it.
TEST_F(WorldObject, UnsetLightStylesLightFully)
{
    World_BSP* bsp = m_World->CurrentBSP;
    int32_t face = -1;
    // Picks the first face that has a lightmap surface and stored light data (LightOfs not
    // negative).
    for (int32_t i = 0; i < bsp->BSPData.NumFaces && face < 0; ++i)
        if ((bsp->Surfaces[i].Flags & SURF_LIGHTMAP) && bsp->BSPData.Faces[i].LightOfs >= 0)
            face = i;
    ASSERT_GE(face, 0);
    GBSP_Face& f = bsp->BSPData.Faces[face];
    Surf_Surface& surf = bsp->Surfaces[face];
    const size_t bytes = static_cast<size_t>(surf.Request.Width) * static_cast<size_t>(surf.Request.Height) * 3;
    // The expected texels start one byte past LightOfs and take three bytes per texel, Width ×
    // Height × 3 in all.
    const uint8_t* stored = bsp->BSPData.LightData + f.LightOfs + 1;
    // Style 5 becomes the face's first light style and has no text yet; marking the surface
    // animated makes the style apply when the lightmap is set up.
    f.LTypes[0] = 5;
    surf.Flags |= SURF_ANIMATED;
    // Light_SetupLightmap works on the current world and BSP set by these calls; both are set back
    // to null at the end, before TearDown frees the world.
    World_SetWorld(m_World);
    World_SetBSP(bsp);
    Light_PrepareFrame(m_World);
    int32_t changed = -1;
    Light_SetupLightmap(&surf.Request, &changed);
    ASSERT_NE(surf.Request.LightmapData, nullptr);
    EXPECT_EQ(std::memcmp(surf.Request.LightmapData, stored, bytes), 0);
    long storedSum = 0;
    for (size_t i = 0; i < bytes; ++i)
        storedSum += stored[i];
    // A non-zero sum shows the stored light is not all black, so the match above is a real test.
    ASSERT_GT(storedSum, 0);

    // Once style 5 reads 'a', the rebuilt lightmap is reported as changed and its brightness falls
    // below a tenth of the stored sum.
    ASSERT_TRUE(geWorld_SetLightStyle(m_World, 5, "a"));
    Light_PrepareFrame(m_World);
    Light_SetupLightmap(&surf.Request, &changed);
    EXPECT_EQ(changed, 1);
    long dimSum = 0;
    for (size_t i = 0; i < bytes; ++i)
        dimSum += surf.Request.LightmapData[i];
    EXPECT_LT(dimSum, storedSum / 10);
    World_SetWorld(nullptr);
    World_SetBSP(nullptr);
}

TEST(WorldLightmapSizes, StoredSizesOutsideTheBuffersFailTheWorld)
{
    const std::vector<uint8_t> good = Compile(c_Level);
    // Offset of the first face record, just past the faces chunk header.
    const size_t faces = ChunkData(good, GBSP_CHUNK_FACES);
    ASSERT_GT(faces, 0u);
    // Face 0's stored lightmap width and height (words 6 and 7 of the record).
    for (int32_t size : {0, -3, 19, 40000})
        for (size_t field : {24u, 28u})
        {
            std::vector<uint8_t> bad = good;
            std::memcpy(&bad[faces + field], &size, 4);
            ErrorLog_Clear();
            geWorld* world = CreateWorld(bad);
            EXPECT_EQ(world, nullptr) << size << " at " << field;
            geWorld_Free(world);
        }
    // A stored width of 1 still fits the buffers and loads.
    std::vector<uint8_t> narrow = good;
    const int32_t one = 1;
    std::memcpy(&narrow[faces + 24], &one, 4);
    geWorld* world = CreateWorld(narrow);
    EXPECT_NE(world, nullptr);
    geWorld_Free(world);
}

TEST(WorldTextures, PixelRangesPastTheDataFailTheWorld)
{
    const std::vector<uint8_t> good = Compile(c_Level);
    const size_t textures = ChunkData(good, GBSP_CHUNK_TEXTURES);
    ASSERT_GT(textures, 0u);
    // Name 32 bytes, then flags, width, height, offset.
    for (const auto& [field, value] : std::vector<std::pair<size_t, int32_t>>{
             {36, 1 << 20}, {40, 1 << 20}, {44, 1 << 30}, {44, -64}, {36, 0}})
    {
        std::vector<uint8_t> bad = good;
        std::memcpy(&bad[textures + field], &value, 4);
        geWorld* world = CreateWorld(bad);
        EXPECT_EQ(world, nullptr) << field << " = " << value;
        geWorld_Free(world);
    }
}

TEST(WorldUserPolys, MoreThanFourVerticesAreRefusedAndMovingTheFirstRelinks)
{
    geWorld* world = CreateWorld(Compile(c_Level));
    ASSERT_NE(world, nullptr);
    geUserPolyVertex v[5] = {};
    for (int i = 0; i < 5; ++i)
        v[i] = {100.0f + i, 100.0f, 100.0f, 0, 0, 255, 255, 255, 255};
    // Only counts up to four are accepted; five and zero vertices both return null.
    EXPECT_EQ(geWorld_CreateUserPoly(world, v, 5, nullptr, GE_GOURAUD_POLY, 0, 1.0f), nullptr);
    EXPECT_EQ(geWorld_CreateUserPoly(world, v, 0, nullptr, GE_GOURAUD_POLY, 0, 1.0f), nullptr);
    geUserPoly* poly = geWorld_CreateUserPoly(world, v, 4, nullptr, GE_GOURAUD_POLY, 0, 1.0f);
    ASSERT_NE(poly, nullptr);
    int32_t west = -1, east = -1;
    const Vec3d pw{100, 100, 100}, pe{1100, 100, 100};
    // All four vertices start near (100, 100, 100), so the polygon is linked into the west room's
    // leaf.
    geWorld_FindLeaf(world, &pw, &west);
    geWorld_FindLeaf(world, &pe, &east);
    EXPECT_NE(world->CurrentBSP->Leaves[west].PolyList, nullptr);
    geUserPolyVertex moved = v[0];
    moved.X = 1100.0f;
    // The polygon is filed under the leaf of its first vertex, so moving vertex 0 to x = 1100
    // takes it off the west leaf's list and puts it on the east leaf's list.
    ASSERT_TRUE(geUserPoly_SetVertex(poly, 0, &moved));
    EXPECT_EQ(world->CurrentBSP->Leaves[west].PolyList, nullptr);
    EXPECT_NE(world->CurrentBSP->Leaves[east].PolyList, nullptr);
    geUserPolyVertex out;
    ASSERT_TRUE(geUserPoly_GetVertex(poly, 0, &out));
    EXPECT_FLOAT_EQ(out.X, 1100.0f);
    // Index 4 is past the last vertex of a four-vertex polygon, so the read fails.
    EXPECT_FALSE(geUserPoly_GetVertex(poly, 4, &out));
    // Destroying the world frees polygons that stay.
    geWorld_Free(world);
}

// Lightmap texel (s, t) of every lit face lies one unit in front of the face,
// at texture coordinates MinS + 16 s and MinT + 16 t (within the unit the
// axes' z components shift the origin by).
TEST_F(WorldObject, LightmapTexelsMapOntoTheirFaces)
{
    const World_BSP* bsp = m_World->CurrentBSP;
    const GBSP_BSPData& d = bsp->BSPData;
    int checked = 0;
    for (int32_t i = 0; i < d.NumFaces; ++i)
    {
        const Surf_Surface& s = bsp->Surfaces[i];
        if (!(s.Flags & SURF_LIGHTMAP))
            continue;
        const GBSP_Face& f = d.Faces[i];
        const GBSP_TexInfo& ti = d.TexInfos[f.TexInfo];
        Vec3d normal = d.Planes[f.PlaneNum].Normal;
        float dist = d.Planes[f.PlaneNum].Dist;
        // For a face on the back side of its plane, the normal and distance are negated so that
        // the expected offset of +1 is measured in front of the face.
        if (f.PlaneSide)
        {
            Vec3d_Negate(&normal);
            dist = -dist;
        }
        // The step is Height - 1, so only the first and last rows are visited; with Height 5, t
        // takes 0 and 4, and with Height 1 the step falls back to 1 and t takes only 0. Columns
        // are stepped the same way.
        for (int t = 0; t < s.Request.Height; t += s.Request.Height - 1 > 0 ? s.Request.Height - 1 : 1)
            for (int u = 0; u < s.Request.Width; u += s.Request.Width - 1 > 0 ? s.Request.Width - 1 : 1)
            {
                Vec3d p = s.T2WOrigin;
                Vec3d_AddScaled(&p, static_cast<float>(u), &s.T2WStepS, &p);
                Vec3d_AddScaled(&p, static_cast<float>(t), &s.T2WStepT, &p);
                EXPECT_NEAR(Vec3d_DotProduct(&p, &normal) - dist, 1.0f, 0.01f) << i;
                // Along the texture axes, each lightmap texel advances 16 units, and a tolerance
                // of 1.01 allows for the shift mentioned above.
                EXPECT_NEAR(Vec3d_DotProduct(&p, &ti.Vecs[0]), static_cast<float>(s.Request.MinS + 16 * u), 1.01f);
                EXPECT_NEAR(Vec3d_DotProduct(&p, &ti.Vecs[1]), static_cast<float>(s.Request.MinT + 16 * t), 1.01f);
            }
        ++checked;
    }
    // Requiring more than ten lit faces ensures the level really exercises this mapping.
    EXPECT_GT(checked, 10);
}
