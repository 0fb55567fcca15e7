// One box room written by the level writer, checked against bytes worked out
// by hand from the world file format.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LevelWriter.h"
#include "TestBspReader.h"

namespace {

using Bytes = std::vector<uint8_t>;

const char ROOM[] =
    "texture stone checker 10 20 30 40 50 60\n"
    "ambient 64 64 64\n"
    "room 0 0 0 128 128 128\n";

Bytes Compile(const char* text)
{
    Bytes bytes;
    std::string error;
    EXPECT_TRUE(LevelWriter::CompileLevel(text, "", bytes, error)) << error;
    return bytes;
}

Bytes Slice(const Bytes& b, size_t at, size_t n)
{
    return Bytes(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
}

// Little-endian helpers for writing the expected bytes by hand.
void Le(Bytes& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

TEST(LevelWriterBoxRoom, ChunkSequenceAndCounts)
{
    const Bytes b = Compile(ROOM);
    TestBsp::File f;
    ASSERT_EQ(TestBsp::Load(b, f), "");
    // type, element size, count. 7 leaves: the room and the six solid slabs
    // of a k-d tree with six nodes; 24 leaf sides (1+3+5+6+5+3+1); each of the
    // six walls is one 128x128 face with a 9x9 lightmap (1 + 243 bytes).
    const int32_t expected[][3] = {
        {0, 28, 1},    {1, 80, 1},    {2, 44, 6},  {4, 60, 7},      {5, 4, 1},     {6, 8, 2},
        {7, 8, 0},     {8, 8, 24},    {10, 20, 6}, {11, 36, 6},     {12, 4, 6},    {13, 4, 24},
        {14, 12, 8},   {15, 12, 24},  {16, 1, 4},  {17, 64, 3},     {18, 52, 1},   {19, 1, 4096},
        {20, 1, 1464}, {21, 1, 1},    {22, 44, 1}, {23, 768, 1},    {24, 1, 36},   {0xFFFF, 0, 0},
    };
    ASSERT_EQ(f.chunks.size(), std::size(expected));
    for (size_t i = 0; i < f.chunks.size(); ++i) {
        EXPECT_EQ(f.chunks[i].type, expected[i][0]) << "chunk " << i;
        EXPECT_EQ(f.chunks[i].size, expected[i][1]) << "chunk " << i;
        EXPECT_EQ(f.chunks[i].count, expected[i][2]) << "chunk " << i;
    }
}

TEST(LevelWriterBoxRoom, RecordsMatchHandWrittenBytes)
{
    const Bytes b = Compile(ROOM);
    TestBsp::File f;
    ASSERT_EQ(TestBsp::Load(b, f), "");

    // Header chunk: type 0, size 28, count 1, "GBSP\0", padding, version 15, 16 unused.
    Bytes header = {0, 0, 0, 0, 28, 0, 0, 0, 1, 0, 0, 0, 'G', 'B', 'S', 'P', 0, 0, 0, 0, 15, 0, 0, 0};
    header.resize(header.size() + 16, 0);
    EXPECT_EQ(Slice(b, 0, 40), header);

    // Model 0: head node 0, box 0..128, pivot 0, leaves 0..6, one cluster, no areas.
    Bytes model;
    Le(model, 0);
    Le(model, 0);
    for (int i = 0; i < 3; ++i)
        Le(model, 0);
    for (int i = 0; i < 3; ++i)
        Le(model, 0x43000000); // 128.0f
    for (int i = 0; i < 3; ++i)
        Le(model, 0);
    Le(model, 0);
    Le(model, 0);
    Le(model, 0);
    Le(model, 7);
    Le(model, 0);
    Le(model, 1);
    Le(model, 0);
    Le(model, 0);
    Le(model, 0);
    EXPECT_EQ(Slice(b, f.Find(1)->data, 80), model);

    // Planes: (x,0) (x,128) (y,0) (y,128) (z,0) (z,128); plane 1 by hand.
    Bytes plane1;
    Le(plane1, 0x3F800000);
    Le(plane1, 0);
    Le(plane1, 0);
    Le(plane1, 0x43000000);
    Le(plane1, 0);
    EXPECT_EQ(Slice(b, f.Find(10)->data + 20, 20), plane1);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(f.planes[i].type, i / 2);
        EXPECT_EQ(f.planes[i].d, (i % 2) * 128.0f);
    }

    // Node 0 splits at x = 0: front node 1, back leaf 6 (-7), the wall x = 0
    // as its one face, box 0..128.
    Bytes node0;
    Le(node0, 1);
    Le(node0, static_cast<uint32_t>(-7));
    Le(node0, 1); // one face: the wall x = 0
    Le(node0, 0);
    Le(node0, 0);
    for (int i = 0; i < 3; ++i)
        Le(node0, 0);
    for (int i = 0; i < 3; ++i)
        Le(node0, 0x43000000);
    EXPECT_EQ(Slice(b, f.Find(2)->data, 44), node0);

    // The room is leaf 3: empty, box 0..128, its six faces, cluster 0, area 1,
    // six sides starting after the 1 + 3 + 5 sides of leaves 0 to 2.
    Bytes leaf3;
    Le(leaf3, 0);
    for (int i = 0; i < 3; ++i)
        Le(leaf3, 0);
    for (int i = 0; i < 3; ++i)
        Le(leaf3, 0x43000000);
    Le(leaf3, 0);
    Le(leaf3, 6);
    Le(leaf3, 0);
    Le(leaf3, 0);
    Le(leaf3, 0);
    Le(leaf3, 1);
    Le(leaf3, 9);
    Le(leaf3, 6);
    EXPECT_EQ(Slice(b, f.Find(4)->data + 3 * 60, 60), leaf3);

    // Face 0: the wall x = 0 facing +x: vertices 0..3, plane 0 front side,
    // texture info 0, lightmap at 0, 9 x 9 texels (u = z over 0..128, v = -y
    // over -128..0), style 0 only.
    Bytes face0;
    Le(face0, 0);
    Le(face0, 4);
    Le(face0, 0);
    Le(face0, 0);
    Le(face0, 0);
    Le(face0, 0);
    Le(face0, 9);
    Le(face0, 9);
    face0.insert(face0.end(), {0, 255, 255, 255});
    EXPECT_EQ(Slice(b, f.Find(11)->data, 36), face0);
    EXPECT_EQ(f.faces[1].lightOfs, 244);
    EXPECT_EQ(f.faces[1].side, 1); // the wall x = 128 faces -x

    // Its vertices wind clockwise seen from the room: (0,0,128) (0,128,128) (0,128,0) (0,0,0).
    const float expectVerts[4][3] = {{0, 0, 128}, {0, 128, 128}, {0, 128, 0}, {0, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        const TestBsp::V3 v = f.verts[f.faceVerts[i]];
        EXPECT_EQ(v.x, expectVerts[i][0]);
        EXPECT_EQ(v.y, expectVerts[i][1]);
        EXPECT_EQ(v.z, expectVerts[i][2]);
    }

    // Texture info 0 (walls across x): u (0,0,1), v (0,-1,0), no shift,
    // draw scale 1, no flags, alpha 255, texture 0.
    Bytes tex0;
    for (uint32_t w : {0u, 0u, 0x3F800000u, 0u, 0xBF800000u, 0u, 0u, 0u, 0x3F800000u, 0x3F800000u, 0u,
                       0u, 0u, 0x437F0000u, 0u, 0u})
        Le(tex0, w);
    EXPECT_EQ(Slice(b, f.Find(17)->data, 64), tex0);

    // Texture: "stone", one mip level, 64 x 64, pixels at 0, palette 0.
    Bytes texture = {'s', 't', 'o', 'n', 'e'};
    texture.resize(32, 0);
    for (uint32_t w : {1u, 64u, 64u, 0u, 0u})
        Le(texture, w);
    EXPECT_EQ(Slice(b, f.Find(18)->data, 52), texture);
    // Checker: colour A at (0,0), B at (8,0); palette starts with the two colours.
    EXPECT_EQ(f.pixels[0], 0);
    EXPECT_EQ(f.pixels[8], 1);
    EXPECT_EQ(Slice(b, f.Find(23)->data, 6), (Bytes{10, 20, 30, 40, 50, 60}));

    // Lightmaps: per face an unread byte, then 81 texels of ambient 64.
    for (int face = 0; face < 6; ++face) {
        EXPECT_EQ(f.lightmaps[face * 244], 0);
        for (int i = 1; i < 244; ++i)
            ASSERT_EQ(f.lightmaps[face * 244 + i], 64) << face << " " << i;
    }

    // Visibility: cluster 0's row at 0 sees cluster 0. Sky: no textures.
    EXPECT_EQ(Slice(b, f.Find(5)->data, 4), (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(f.vis, Bytes{1});
    Bytes sky;
    for (uint32_t w : {0u, 0x3F800000u, 0u, 0u})
        Le(sky, w);
    for (int i = 0; i < 6; ++i)
        Le(sky, 0xFFFFFFFFu);
    Le(sky, 0x3F800000u);
    EXPECT_EQ(Slice(b, f.Find(22)->data, 44), sky);

    // No entities; a motions chunk with none; the end chunk closes the file.
    EXPECT_EQ(f.entities, (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(std::string(f.motions.begin(), f.motions.end()),
              "Engine_Motion_File 1.0\nNumMotions 0\n");
    EXPECT_EQ(Slice(b, b.size() - 12, 12), (Bytes{0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

} // namespace
