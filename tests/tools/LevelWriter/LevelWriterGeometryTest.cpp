// Geometric invariants of a generated world: two rooms, a corridor with a
// door and a lift, read back through the tests' own reader.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "LevelWriter.h"
#include "TestBspReader.h"

namespace {

using TestBsp::V3;

// Three models come from this text: the world as model 0, the door as model 1 and the lift as
// model 2. The tests below index them directly.
const char TWO_ROOMS[] =
    "texture stone checker 140 140 135 115 115 110\n"
    "texture wood checker 150 105 60 120 80 45\n"
    "room 0 0 0 512 256 512 stone\n"
    "corridor 512 0 192 768 160 320\n"
    "room 768 0 0 1280 320 600\n"
    "door Door1 624 0 192 656 160 320 0 152 0 1.5 wood\n"
    "model Lift 1024 0 128 1152 16 256 0 192 0 4 wood\n"
    "light 256 200 256 255 235 210 520\n"
    "light 640 140 256 200 200 255 220\n"
    "light 1024 280 256 255 220 180 600\n"
    "start 128 40 256 0\n";

struct BoxF {
    float mn[3], mx[3];
};
// Open space of the two rooms and the corridor as given in TWO_ROOMS. The door's box lies within
// the corridor's, so the world model is expected to count it as empty.
const BoxF EMPTY[] = {{{0, 0, 0}, {512, 256, 512}},
                      {{512, 0, 192}, {768, 160, 320}},
                      {{768, 0, 0}, {1280, 320, 600}}};
const BoxF DOOR = {{624, 0, 192}, {656, 160, 320}};

// The strict comparisons leave points on a face of the box outside; callers skip such points
// rather than rely on either answer.
bool Inside(const BoxF& b, const V3& p)
{
    for (int a = 0; a < 3; ++a)
        if (p[a] <= b.mn[a] || p[a] >= b.mx[a])
            return false;
    return true;
}

// The level is compiled once for the suite, and the file is shared by every test, each of which
// only reads it; TearDownTestSuite frees it.
class TwoRooms : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(LevelWriter::CompileLevel(TWO_ROOMS, "", bytes, error)) << error;
        file = new TestBsp::File;
        ASSERT_EQ(TestBsp::Load(bytes, *file), "");
    }
    static void TearDownTestSuite() { delete file; }
    static TestBsp::File* file;
};
TestBsp::File* TwoRooms::file = nullptr;

// A grid of points over the world and somewhat beyond it.
std::vector<V3> SamplePoints()
{
    std::vector<V3> pts;
    // Steps of 37, 29 and 31 give 37 × 14 × 22 = 11396 points, from -40 up to 1292, 337 and 611 on
    // the three axes.
    for (float x = -40; x <= 1320; x += 37)
        for (float y = -40; y <= 360; y += 29)
            for (float z = -40; z <= 640; z += 31)
                pts.push_back({x, y, z});
    return pts;
}

// Checks that every stored index points inside its target array, that each model's nodes form a
// tree, and that faces and leaves reference each other consistently.
void CheckIndices(const TestBsp::File& f)
{
    const int nodes = static_cast<int>(f.nodes.size());
    const int leaves = static_cast<int>(f.leaves.size());
    const int faces = static_cast<int>(f.faces.size());
    for (size_t m = 0; m < f.models.size(); ++m) {
        const TestBsp::Model& model = f.models[m];
        ASSERT_GE(model.head, 0);
        ASSERT_LT(model.head, nodes);
        ASSERT_GE(model.firstLeaf, 0);
        ASSERT_LE(model.firstLeaf + model.leafCount, leaves);
        // Every child reached from the model's head stays in the model's leaves.
        std::vector<int> todo{model.head};
        std::set<int> seen;
        while (!todo.empty()) {
            int n = todo.back();
            todo.pop_back();
            // A node met twice means a shared subtree or a cycle.
            ASSERT_TRUE(seen.insert(n).second) << "node reached twice";
            for (int32_t child : {f.nodes[n].front, f.nodes[n].back}) {
                if (child >= 0) {
                    ASSERT_LT(child, nodes);
                    todo.push_back(child);
                } else {
                    // Negative children encode leaves as -(leaf + 1), so -1 is leaf 0 and -5 is
                    // leaf 4.
                    const int leaf = -(child + 1);
                    ASSERT_GE(leaf, model.firstLeaf);
                    ASSERT_LT(leaf, model.firstLeaf + model.leafCount);
                }
            }
        }
    }
    // Each face must sit in exactly one node's range, counted over the nodes of all models.
    std::vector<int> faceOwners(faces, 0);
    for (const TestBsp::Node& n : f.nodes) {
        ASSERT_GE(n.plane, 0);
        ASSERT_LT(n.plane, static_cast<int>(f.planes.size()));
        ASSERT_GE(n.firstFace, 0);
        ASSERT_LE(n.firstFace + n.faceCount, faces);
        for (int i = n.firstFace; i < n.firstFace + n.faceCount; ++i) {
            ++faceOwners[i];
            EXPECT_EQ(f.faces[i].plane, n.plane) << "a node's face lies on the node's plane";
        }
    }
    for (int i = 0; i < faces; ++i)
        EXPECT_EQ(faceOwners[i], 1) << "face " << i << " belongs to one node";
    // Leaf lists may name a face more than once across leaves, but every face must appear in at
    // least one.
    std::vector<int> listed(faces, 0);
    for (const TestBsp::Leaf& l : f.leaves) {
        ASSERT_GE(l.firstFace, 0);
        ASSERT_LE(l.firstFace + l.faceCount, static_cast<int>(f.leafFaces.size()));
        for (int i = l.firstFace; i < l.firstFace + l.faceCount; ++i) {
            ASSERT_GE(f.leafFaces[i], 0);
            ASSERT_LT(f.leafFaces[i], faces);
            ++listed[f.leafFaces[i]];
        }
        ASSERT_GE(l.firstSide, 0);
        ASSERT_LE(l.firstSide + l.sideCount, static_cast<int>(f.sidePlane.size()));
    }
    for (int i = 0; i < faces; ++i)
        EXPECT_GT(listed[i], 0) << "face " << i << " is in some leaf's list";
    // Casting to size_t turns a negative index into a huge one, so one comparison rejects both
    // ends of the range.
    for (int32_t p : f.sidePlane)
        ASSERT_LT(static_cast<size_t>(p), f.planes.size());
    for (const TestBsp::Face& fc : f.faces) {
        ASSERT_LT(static_cast<size_t>(fc.texInfo), f.texInfos.size());
        ASSERT_LE(static_cast<size_t>(fc.firstVert + fc.vertCount), f.faceVerts.size());
        ASSERT_GE(fc.vertCount, 3);
        EXPECT_LE(fc.vertCount, 16);
    }
    for (int32_t v : f.faceVerts)
        ASSERT_LT(static_cast<size_t>(v), f.verts.size());
    // There is one colour per face-vertex reference, not one per unique vertex.
    EXPECT_EQ(f.colors.size(), f.faceVerts.size());
    for (const TestBsp::TexInfo& t : f.texInfos)
        ASSERT_LT(static_cast<size_t>(t.texture), f.textures.size());
    for (const TestBsp::Texture& t : f.textures) {
        ASSERT_LT(static_cast<size_t>(t.palette), f.paletteCount);
        // A texture's w × h pixels, starting at its offset, must lie inside the shared pixel
        // array.
        ASSERT_LE(static_cast<size_t>(t.offset) + static_cast<size_t>(t.w) * t.h, f.pixels.size());
    }
}

TEST_F(TwoRooms, IndicesAreInRange)
{
    ASSERT_EQ(file->models.size(), 3u);
    CheckIndices(*file);
}

TEST_F(TwoRooms, PlanesAreAxialWithPositiveNormals)
{
    // type names the axis from 0 to 2, and the normal is the unit vector along that axis, never
    // negative.
    for (const TestBsp::Plane& p : file->planes) {
        ASSERT_GE(p.type, 0);
        ASSERT_LE(p.type, 2);
        for (int a = 0; a < 3; ++a)
            EXPECT_EQ(p.n[a], a == p.type ? 1.0f : 0.0f);
    }
}

// Checks every face's vertices against its plane and its winding, then checks every node's bounds
// against its faces.
void CheckFaces(const TestBsp::File& f)
{
    for (size_t i = 0; i < f.faces.size(); ++i) {
        const TestBsp::Face& fc = f.faces[i];
        const TestBsp::Plane& p = f.planes[fc.plane];
        std::vector<V3> v;
        for (int k = 0; k < fc.vertCount; ++k) {
            v.push_back(f.verts[f.faceVerts[fc.firstVert + k]]);
            EXPECT_NEAR(TestBsp::PlaneDist(p, v.back()), 0.0f, 1e-3f) << "face " << i;
        }
        // (v0 - v1) x (v2 - v1) points the way the face does.
        const V3 a{v[0].x - v[1].x, v[0].y - v[1].y, v[0].z - v[1].z};
        const V3 b{v[2].x - v[1].x, v[2].y - v[1].y, v[2].z - v[1].z};
        const V3 c{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
        const float along = c.x * p.n.x + c.y * p.n.y + c.z * p.n.z;
        // When side is set, the face looks along the back of its plane, so the cross product must
        // point against the normal. With normal +x, c = (-1, 0, 0) gives along = -1, which passes
        // only when side is set.
        EXPECT_GT(fc.side ? -along : along, 0.0f) << "face " << i;
    }
    // Node boxes hold their faces.
    for (const TestBsp::Node& n : f.nodes)
        for (int i = n.firstFace; i < n.firstFace + n.faceCount; ++i)
            for (int k = 0; k < f.faces[i].vertCount; ++k) {
                // Each node's mn and mx bounds must enclose every vertex of its faces,
                // inclusively.
                const V3 v = f.verts[f.faceVerts[f.faces[i].firstVert + k]];
                for (int a = 0; a < 3; ++a) {
                    EXPECT_GE(v[a], n.mn[a]);
                    EXPECT_LE(v[a], n.mx[a]);
                }
            }
}

TEST_F(TwoRooms, FacesLieOnTheirPlaneAndFaceTheirSide)
{
    CheckFaces(*file);
}

// Classifies sample points through model 0 against the rooms' boxes.
void CheckClassification(const TestBsp::File& f, const std::vector<BoxF>& rooms,
                         const std::vector<V3>& points, int& empty, int& solid)
{
    // Only classified points are counted; skipped boundary points add to neither total.
    empty = solid = 0;
    for (const V3& p : points) {
        bool inRoom = false, onBoundary = false;
        for (const BoxF& b : rooms) {
            inRoom |= Inside(b, p);
            for (int a = 0; a < 3; ++a)
                onBoundary |= p[a] == b.mn[a] || p[a] == b.mx[a];
        }
        // A point is skipped if it exactly equals any room's min or max on any axis, even when
        // that room is far away, since a point on a plane may fall in either leaf.
        if (onBoundary)
            continue;
        const int leaf = TestBsp::FindLeaf(f, f.models[0].head, p);
        ASSERT_GE(leaf, 0);
        const TestBsp::Leaf& l = f.leaves[leaf];
        // Contents 0 marks an empty leaf; any other value is read as not being in a room.
        EXPECT_EQ(l.contents == 0, inRoom) << p.x << " " << p.y << " " << p.z;
        (inRoom ? empty : solid)++;
        // The leaf's sides, turned outwards by their flag, all have the point behind them.
        for (int s = l.firstSide; s < l.firstSide + l.sideCount; ++s) {
            float d = TestBsp::PlaneDist(f.planes[f.sidePlane[s]], p);
            EXPECT_LE(f.sideFlip[s] ? -d : d, 0.0f) << "leaf " << leaf;
        }
        // All empty space forms the single cluster 0 and lies in an area numbered 1 or above;
        // solid leaves carry cluster -1.
        if (inRoom) {
            EXPECT_EQ(l.cluster, 0);
            EXPECT_GE(l.area, 1);
        } else {
            EXPECT_EQ(l.cluster, -1);
        }
    }
}

TEST_F(TwoRooms, NoVertexOfTheWorldLiesInsideAnEdge)
{
    const TestBsp::File& f = *file;
    std::vector<int> faces;
    // Walks model 0's tree only, gathering the faces of the world.
    std::vector<int> todo{f.models[0].head};
    while (!todo.empty()) {
        const TestBsp::Node& n = f.nodes[todo.back()];
        todo.pop_back();
        for (int i = n.firstFace; i < n.firstFace + n.faceCount; ++i)
            faces.push_back(i);
        for (int32_t c : {n.front, n.back})
            if (c >= 0)
                todo.push_back(c);
    }
    std::vector<V3> corners;
    for (int i : faces)
        for (int k = 0; k < f.faces[i].vertCount; ++k)
            corners.push_back(f.verts[f.faceVerts[f.faces[i].firstVert + k]]);
    // A corner of any world face lying strictly inside another face's edge is a T-junction, where
    // neighbouring edges do not meet.
    for (int i : faces) {
        const TestBsp::Face& fc = f.faces[i];
        for (int k = 0; k < fc.vertCount; ++k) {
            const V3 p = f.verts[f.faceVerts[fc.firstVert + k]];
            const V3 q = f.verts[f.faceVerts[fc.firstVert + (k + 1) % fc.vertCount]];
            for (const V3& v : corners) {
                // Strictly between p and q on the segment (edges are axial).
                bool between = true;
                int moving = 0;
                for (int a = 0; a < 3; ++a) {
                    if (p[a] == q[a])
                        between &= v[a] == p[a];
                    else {
                        ++moving;
                        between &= v[a] > std::min(p[a], q[a]) && v[a] < std::max(p[a], q[a]);
                    }
                }
                // moving == 1 limits the check to axial edges. For p = (0,0,0) and q = (0,0,64),
                // the corner (0,0,32) has equal x and y and a z between them, so it fails.
                EXPECT_FALSE(between && moving == 1) << "face " << i << " has a crack";
            }
        }
    }
}

TEST_F(TwoRooms, PointsClassifyAsEmptyInsideAndSolidOutside)
{
    int empty, solid;
    CheckClassification(*file, std::vector<BoxF>(std::begin(EMPTY), std::end(EMPTY)), SamplePoints(),
                        empty, solid);
    // Both counts above 1000 show that the grid covers open space and solid alike.
    EXPECT_GT(empty, 1000);
    EXPECT_GT(solid, 1000);
}

TEST_F(TwoRooms, DoorModelIsASolidBoxAndSeparatesTwoAreas)
{
    const TestBsp::File& f = *file;
    const TestBsp::Model& door = f.models[1];
    // The origin is the centre of the door box: 640, 80, 256 from 624..656, 0..160, 192..320.
    EXPECT_EQ(door.origin.x, 640.0f);
    EXPECT_EQ(door.origin.y, 80.0f);
    EXPECT_EQ(door.origin.z, 256.0f);
    for (const V3& p : SamplePoints()) {
        // The door's own tree must lead only to the door's leaves.
        const int leaf = TestBsp::FindLeaf(f, door.head, p);
        ASSERT_GE(leaf, door.firstLeaf);
        bool edge = false;
        for (int a = 0; a < 3; ++a)
            edge |= p[a] == DOOR.mn[a] || p[a] == DOOR.mx[a];
        if (!edge) {
            // Bit 1 of the contents must be set inside the door's box and clear outside it.
            EXPECT_EQ((f.leaves[leaf].contents & 1) != 0, Inside(DOOR, p));
        }
    }
    // The halls on either side are in the door's two areas, joined by one portal each way.
    const int west = f.leaves[TestBsp::FindLeaf(f, f.models[0].head, {100, 100, 100})].area;
    const int east = f.leaves[TestBsp::FindLeaf(f, f.models[0].head, {1000, 100, 100})].area;
    EXPECT_NE(west, east);
    EXPECT_EQ(std::set<int>({door.area0, door.area1}), std::set<int>({west, east}));
    for (int area : {west, east}) {
        // Each side's area has exactly one portal, which goes through model 1 and leads to the
        // other side's area.
        ASSERT_EQ(f.areaPortalCount.at(area), 1);
        const int p = f.areaFirstPortal[area];
        EXPECT_EQ(f.portalModel.at(p), 1);
        EXPECT_EQ(f.portalArea.at(p), area == west ? east : west);
    }
    // Area 0 has no portals.
    EXPECT_EQ(f.areaPortalCount.at(0), 0);
    // The lift does not separate anything.
    EXPECT_EQ(f.models[2].area0, f.models[2].area1);
    // One cluster sees itself.
    EXPECT_EQ(f.models[0].clusters, 1);
    // A single cluster gives one visibility row at offset 0, and its bit 0 says that cluster 0
    // sees itself.
    EXPECT_EQ(f.visOffsets, std::vector<int32_t>{0});
    EXPECT_EQ(f.vis.at(0) & 1, 1);
}

// Lightmap sizes as a loader computes them from the face; true when some texel is bright.
bool CheckLightmaps(const TestBsp::File& f)
{
    // Becomes true once any texel byte of any face exceeds 100.
    bool lit = false;
    for (const TestBsp::Face& fc : f.faces) {
        const TestBsp::TexInfo& t = f.texInfos[fc.texInfo];
        float minU = 1e30f, maxU = -1e30f, minV = 1e30f, maxV = -1e30f;
        for (int k = 0; k < fc.vertCount; ++k) {
            const V3 v = f.verts[f.faceVerts[fc.firstVert + k]];
            const float u = v.x * t.u.x + v.y * t.u.y + v.z * t.u.z;
            const float w = v.x * t.v.x + v.y * t.v.y + v.z * t.v.z;
            minU = std::min(minU, u);
            maxU = std::max(maxU, u);
            minV = std::min(minV, w);
            maxV = std::max(maxV, w);
        }
        // Texture-space extent in 16-unit cells, counting both end cells: u from 8 to 40 gives
        // ceil(2.5) - floor(0.5) + 1 = 4.
        const int width = static_cast<int>(std::ceil(maxU / 16) - std::floor(minU / 16)) + 1;
        const int height = static_cast<int>(std::ceil(maxV / 16) - std::floor(minV / 16)) + 1;
        EXPECT_LE(width, 18);
        EXPECT_LE(height, 18);
        EXPECT_EQ(fc.lightW, width);
        EXPECT_EQ(fc.lightH, height);
        EXPECT_GE(fc.lightOfs, 0);
        // The bytes read below start one byte after lightOfs and take three bytes per texel, so
        // the face's block must end inside the lightmap array; otherwise the function stops here
        // instead of reading past it.
        if (static_cast<size_t>(fc.lightOfs) + 1 + static_cast<size_t>(width * height * 3) >
            f.lightmaps.size()) {
            ADD_FAILURE() << "lightmap past the data";
            return false;
        }
        EXPECT_EQ(fc.styles[0], 0);
        EXPECT_EQ(fc.styles[1], 255);
        for (int i = 1; i <= width * height * 3; ++i)
            lit |= f.lightmaps[fc.lightOfs + i] > 100;
    }
    return lit;
}

TEST_F(TwoRooms, LightmapsFitTheEngineLimits)
{
    EXPECT_TRUE(CheckLightmaps(*file)) << "the lights brighten some texels above the ambient";
}

TEST_F(TwoRooms, MotionsGiveEachModelItsPath)
{
    const std::vector<uint8_t>& m = file->motions;
    std::string text(m.begin(), m.end());
    // Header text naming two motions, the first of which is for model 1, the door.
    const std::string head = "Engine_Motion_File 1.0\nNumMotions 2\nModelNum 1\nMTNB";
    ASSERT_EQ(text.substr(0, head.size()), head);
    size_t o = head.size();
    auto i32 = [&](size_t at) { return TestBsp::I32(m, at); };
    auto f32 = [&](size_t at) { return TestBsp::F32(m, at); };
    EXPECT_EQ(i32(o), 240);
    // Name "Door1" with its zero (6), names not kept, leaf motion (type 2).
    EXPECT_EQ(static_cast<uint32_t>(i32(o + 4)), 6u | (2u << 24));
    EXPECT_EQ(text.substr(o + 8, 6), std::string("Door1\0", 6));
    // Skips the word checked at o, the size-and-type word and the six name bytes: 4 + 4 + 6 = 14.
    o += 14;
    EXPECT_EQ(i32(o), 1); // one path
    EXPECT_EQ(i32(o + 8), 0);
    // Skips three words: the path count, an unchecked word and a zero.
    o += 12;
    // Path word: 0x1001 tag, translation linear with keys, rotation linear without.
    EXPECT_EQ(static_cast<uint32_t>(i32(o)), 0x10010000u | (3u << 2) | 2u);
    // The key block holds flags, the key count, two floats at o+16 and o+20, then two 12-byte
    // triples from o+24. That puts the second triple's y at o+24+12+4 and makes the block after
    // its size 4 + 4 + 8 + 24 = 40 bytes.
    EXPECT_EQ(i32(o + 4), 40);     // bytes of the key block after its size
    EXPECT_EQ(i32(o + 8), 0);      // linear, not looped, not compressed
    EXPECT_EQ(i32(o + 12), 2);     // keys
    EXPECT_EQ(f32(o + 16), 0.0f);
    EXPECT_EQ(f32(o + 20), 1.5f);
    EXPECT_EQ(f32(o + 24 + 12 + 4), 152.0f); // y of the second key
    // Skips the two header words and the 40-byte block to reach the next motion.
    o += 24 + 24;
    // The second motion belongs to model 2, the lift.
    EXPECT_EQ(text.substr(o, 15), "ModelNum 2\nMTNB");
}

// The example level passes the same checks.
TEST(DemoLevel, KeepsTheInvariants)
{
    // KOVO_SOURCE_DIR locates the source tree. Without it, the path is taken relative to the
    // working directory, where DemoChecked.bsp is also written.
    const char* dir = std::getenv("KOVO_SOURCE_DIR");
    const std::string source = std::string(dir ? dir : ".") + "/tools/LevelWriter/examples/Demo.level";
    std::string error;
    ASSERT_TRUE(LevelWriter::CompileLevelFile(source, "DemoChecked.bsp", error)) << error;
    std::ifstream in("DemoChecked.bsp", std::ios::binary);
    const std::vector<uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
    TestBsp::File f;
    ASSERT_EQ(TestBsp::Load(bytes, f), "");
    ASSERT_EQ(f.models.size(), 5u); // world, door, two gates, lift
    CheckIndices(f);
    CheckFaces(f);
    EXPECT_TRUE(CheckLightmaps(f));
    // Open space expected in the demo's world model; CheckClassification skips points lying on any
    // of these planes.
    const std::vector<BoxF> rooms = {{{0, 0, 0}, {512, 256, 512}},
                                     {{512, 0, 192}, {768, 160, 320}},
                                     {{768, 0, 0}, {1280, 320, 512}},
                                     {{1280, 192, 128}, {1536, 320, 384}}};
    std::vector<V3> points;
    // Steps of 23, 19 and 21 from -20 cover the four boxes and a margin around them.
    for (float x = -20; x < 1560; x += 23)
        for (float y = -20; y < 340; y += 19)
            for (float z = -20; z < 540; z += 21)
                points.push_back({x, y, z});
    int empty, solid;
    CheckClassification(f, rooms, points, empty, solid);
    EXPECT_GT(empty, 1000);
    EXPECT_GT(solid, 1000);
    // The high gate closes off the ledge: the ledge and the east hall are two areas.
    const int hall = f.leaves[TestBsp::FindLeaf(f, f.models[0].head, {1000, 100, 100})].area;
    const int ledge = f.leaves[TestBsp::FindLeaf(f, f.models[0].head, {1400, 250, 256})].area;
    EXPECT_NE(hall, ledge);
    EXPECT_EQ(std::set<int>({f.models[3].area0, f.models[3].area1}), std::set<int>({hall, ledge}));
    EXPECT_EQ(f.models[2].area0, f.models[2].area1); // the low gate stands inside the hall
}

// Overlapping random rooms on a 16-unit grid, some off the grid, built and
// checked the same way.
TEST(RandomWorlds, KeepTheInvariants)
{
    // The fixed seed means every run builds the same twelve worlds. next(n) takes the state's bits
    // from 16 upward modulo n, giving 0 to n-1.
    uint32_t state = 12345;
    auto next = [&](int n) {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 16) % static_cast<uint32_t>(n));
    };
    int emptyTotal = 0;
    for (int world = 0; world < 12; ++world) {
        std::string text = "light 300 100 300 255 255 255 700\n";
        std::vector<BoxF> rooms;
        const int count = 1 + next(6);
        for (int r = 0; r < count; ++r) {
            BoxF b;
            for (int a = 0; a < 3; ++a) {
                // Worlds 2, 5, 8 and 11 shift every room by half a unit, off the 16-unit grid.
                b.mn[a] = static_cast<float>(next(40) * 16) + (world % 3 == 2 ? 0.5f : 0.0f);
                // Room sizes run from 16 to 16 + 29 × 16 = 480 on each axis.
                b.mx[a] = b.mn[a] + static_cast<float>(16 + next(30) * 16);
            }
            rooms.push_back(b);
            text += "room " + std::to_string(b.mn[0]) + " " + std::to_string(b.mn[1]) + " " +
                    std::to_string(b.mn[2]) + " " + std::to_string(b.mx[0]) + " " +
                    std::to_string(b.mx[1]) + " " + std::to_string(b.mx[2]) + "\n";
        }
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(LevelWriter::CompileLevel(text, "", bytes, error)) << error << "\n" << text;
        TestBsp::File f;
        ASSERT_EQ(TestBsp::Load(bytes, f), "");
        SCOPED_TRACE(text);
        CheckIndices(f);
        CheckFaces(f);
        CheckLightmaps(f);
        std::vector<V3> points;
        // Points are whole numbers minus 50.3, from -50.3 to 1148.7. Room planes are whole or half
        // units, so no point lies on one and none is skipped.
        for (int i = 0; i < 3000; ++i)
            points.push_back({static_cast<float>(next(1200)) - 50.3f, static_cast<float>(next(1200)) - 50.3f,
                              static_cast<float>(next(1200)) - 50.3f});
        int empty, solid;
        CheckClassification(f, rooms, points, empty, solid);
        // A single world may have few empty points, so empty counts are summed over all twelve
        // worlds and checked at the end.
        EXPECT_GT(solid, 0);
        emptyTotal += empty;
        // Stops at the first failing world so that later worlds do not bury its messages.
        if (HasFailure())
            return;
    }
    EXPECT_GT(emptyTotal, 1000);
}

} // namespace
