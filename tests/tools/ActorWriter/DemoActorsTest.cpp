// The demo actors read back by test-side parsers of the geometry record and
// of binary motions: every count, index, size and checksum must agree, faces
// must face outwards, and the motions must name bones the body has.
#include "ActorWriter/DemoActors.h"
#include "TestPacked.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace TestPacked;

namespace
{

struct V3
{
    float x, y, z;
};

// The named locals read x, y and z in this order.
V3 ReadV3(TestBytes::Reader& a_R)
{
    const float x = a_R.f32();
    const float y = a_R.f32();
    return {x, y, a_R.f32()};
}

// The block is "SBKB", then count, then size, then size bytes. These start with count 4-byte
// offsets, assembled low byte first, followed by the NUL-ended strings packed back to back. Each
// offset must land just past the string before it. For example, names "a" and "bc" give offsets 8
// and 10 and size 13.
std::vector<std::string> ReadStringBlock(TestBytes::Reader& a_R)
{
    EXPECT_EQ(a_R.chars(4), "SBKB");
    const int32_t count = a_R.i32();
    const int32_t size = a_R.i32();
    EXPECT_GE(count, 0);
    // The size must at least hold the offset table.
    EXPECT_GE(size, 4 * count);
    const std::string data = a_R.chars(static_cast<size_t>(size));
    std::vector<std::string> names;
    size_t expected = 4 * static_cast<size_t>(count);
    for (int32_t i = 0; i < count; ++i)
    {
        uint32_t offset = 0;
        for (int b = 0; b < 4; ++b)
        {
            offset |= static_cast<uint32_t>(static_cast<uint8_t>(data[4 * i + b])) << (8 * b);
        }
        EXPECT_EQ(offset, expected);
        names.push_back(std::string(data.c_str() + offset));
        expected += names.back().size() + 1;
    }
    // No bytes may follow the last string.
    EXPECT_EQ(expected, static_cast<size_t>(size));
    return names;
}

// For each name, its bytes are added as signed chars and the sum is then multiplied by 3, wrapping
// at 32 bits. For example, "A" gives 65 * 3 = 195, and "B" after it gives (195 + 66) * 3 = 783.
int32_t Checksum(const std::vector<std::string>& a_Names)
{
    uint32_t sum = 0;
    for (const std::string& s : a_Names)
    {
        for (char c : s)
        {
            sum += static_cast<uint32_t>(static_cast<int>(static_cast<signed char>(c)));
        }
        sum *= 3;
    }
    return static_cast<int32_t>(sum);
}

// What the later checks need from the body: the bone names, and for each material whether its
// marker says textured.
struct Geometry
{
    std::vector<std::string> bones;
    std::vector<bool> textured;
};

Geometry CheckGeometry(const std::vector<uint8_t>& a_Data)
{
    TestBytes::Reader r(a_Data);
    EXPECT_EQ(r.chars(4), "BOD^");
    EXPECT_EQ(r.i32(), 241);
    r.Skip(24);
    struct Vertex
    {
        V3 p;
        int bone;
    };
    std::vector<Vertex> vertices(static_cast<size_t>(r.i16()));
    for (Vertex& v : vertices)
    {
        v.p = ReadV3(r);
        r.Skip(8);
        EXPECT_EQ(r.i16(), 1);
        v.bone = r.i16();
    }
    struct Normal
    {
        V3 n;
        int bone;
    };
    std::vector<Normal> normals(static_cast<size_t>(r.i16()));
    for (Normal& n : normals)
    {
        n.n = ReadV3(r);
        EXPECT_NEAR(n.n.x * n.n.x + n.n.y * n.n.y + n.n.z * n.n.z, 1.0f, 1e-5);
        EXPECT_EQ(r.i16(), 1);
        n.bone = r.i16();
    }
    const int boneCount = r.i16();
    for (int i = 0; i < boneCount; ++i)
    {
        r.Skip(24 + 48);
        const int parent = r.i16();
        // A parent must come before its child, so bone 0 can only have parent -1.
        EXPECT_TRUE(parent >= -1 && parent < i) << "bone " << i;
        EXPECT_EQ(r.u16(), 0) << "padding";
    }
    Geometry g;
    g.bones = ReadStringBlock(r);
    EXPECT_EQ(g.bones.size(), static_cast<size_t>(boneCount));
    const int materials = r.i16();
    for (int i = 0; i < materials; ++i)
    {
        const uint32_t marker = r.u32();
        EXPECT_LE(marker, 1u);
        g.textured.push_back(marker != 0);
        r.Skip(12);
    }
    EXPECT_EQ(ReadStringBlock(r).size(), static_cast<size_t>(materials));
    EXPECT_EQ(r.i32(), 1) << "levels of detail";
    const int32_t faces = r.i32();
    int lastMaterial = -1;
    // Out-of-range indices throw instead of failing an EXPECT, because the lines below index
    // vertices and normals with them.
    for (int32_t f = 0; f < faces; ++f)
    {
        int vi[3], ni[3];
        for (int& v : vi)
        {
            v = r.i16();
            if (v < 0 || static_cast<size_t>(v) >= vertices.size())
            {
                throw std::runtime_error("vertex index out of range");
            }
        }
        for (int& n : ni)
        {
            n = r.i16();
            if (n < 0 || static_cast<size_t>(n) >= normals.size())
            {
                throw std::runtime_error("normal index out of range");
            }
        }
        const int material = r.i16();
        // Faces must come grouped by material, in rising order.
        EXPECT_TRUE(material >= lastMaterial && material < materials);
        lastMaterial = material;
        // All demo faces are flat and lie on one bone: the winding must
        // agree with the normal.
        const V3 a = vertices[vi[0]].p, b = vertices[vi[1]].p, c = vertices[vi[2]].p;
        const V3 e1{b.x - a.x, b.y - a.y, b.z - a.z}, e2{c.x - a.x, c.y - a.y, c.z - a.z};
        // For a = (0,0,0), b = (1,0,0), c = (0,1,0), the cross product is (0,0,1). A normal of
        // (0,0,1) gives a dot product of 1 > 0, so the corners run counter-clockwise seen from the
        // side the normal points to.
        const V3 cross{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
        const V3 n = normals[ni[0]].n;
        EXPECT_GT(cross.x * n.x + cross.y * n.y + cross.z * n.z, 0.0f) << "face " << f;
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_EQ(vertices[vi[k]].bone, normals[ni[k]].bone);
        }
    }
    // Every byte of the record must be read.
    EXPECT_EQ(r.Left(), 0u);
    for (size_t i = 1; i < vertices.size(); ++i)
    {
        EXPECT_LE(vertices[i - 1].bone, vertices[i].bone) << "vertices sorted by bone";
    }
    return g;
}

// size counts the bytes after itself: 8 bytes of header and count, then the times, then the
// values. Flag bit 1 stands for one shared 8-byte time entry instead of 4 bytes a key. Flag bit 0
// (rotations only) stands for 12 + 4 bytes a key instead of 16. A translation takes 12 bytes a
// key. For example, a rotation with 5 keys and neither flag is 8 + 20 + 80 = 108.
void CheckKeyBlock(TestBytes::Reader& a_R, bool a_Rotation)
{
    const int32_t size = a_R.i32();
    const size_t start = a_R.Pos();
    const int32_t header = a_R.i32();
    const int32_t count = a_R.i32();
    const int flags = (header >> 8) & 0xFF;
    const int kind = (header >> 16) & 0xFF;
    EXPECT_TRUE(kind >= 0 && kind <= 2);
    EXPECT_GE(count, 1);
    const bool uniform = flags & 2;
    const bool axis = flags & 1;
    EXPECT_TRUE(a_Rotation || !axis);
    const int32_t values = a_Rotation ? (axis ? 12 + 4 * count : 16 * count) : 12 * count;
    EXPECT_EQ(size, 8 + (uniform ? 8 : 4 * count) + values);
    // Skipping from the start of the block, not by the bytes read so far, leaves the reader at the
    // next block.
    a_R.Skip(static_cast<size_t>(size) - (a_R.Pos() - start));
}

void CheckMotion(const std::vector<uint8_t>& a_Data, const std::set<std::string>& a_Bones)
{
    TestBytes::Reader r(a_Data);
    EXPECT_EQ(r.chars(4), "MTNB");
    EXPECT_EQ(r.i32(), 240);
    const uint32_t word = r.u32();
    const size_t nameLength = word & 0xFFFF;
    // Stops before reading a name too short to hold the NUL that the next check reads.
    ASSERT_GT(nameLength, 1u);
    EXPECT_EQ(r.chars(nameLength).back(), '\0');
    EXPECT_EQ(word >> 16 & 0xFF, 1u) << "names kept";
    ASSERT_EQ(word >> 24, 2u) << "leaf";
    const int32_t count = r.i32();
    const int32_t checksum = r.i32();
    const int32_t flags = r.i32();
    // Flag bit 0 adds a "TKEB" block: its data, then events whose offsets must fall inside that
    // data.
    if (flags & 1)
    {
        EXPECT_EQ(r.chars(4), "TKEB");
        EXPECT_EQ(r.i32(), 240);
        const int32_t dataSize = r.i32();
        r.Skip(static_cast<size_t>(dataSize));
        const int32_t events = r.i32();
        EXPECT_EQ(r.i32(), 8);
        for (int32_t i = 0; i < events; ++i)
        {
            r.f32();
            const int32_t offset = r.i32();
            EXPECT_TRUE(offset >= 0 && offset < dataSize);
        }
    }
    ASSERT_TRUE(flags & 2);
    const std::vector<std::string> names = ReadStringBlock(r);
    EXPECT_EQ(names.size(), static_cast<size_t>(count));
    EXPECT_EQ(checksum, Checksum(names));
    for (const std::string& n : names)
    {
        EXPECT_TRUE(a_Bones.count(n)) << n;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        // The top 16 bits must be 0x1001. Bits 2 to 8 and 9 to 15 hold the rotation and
        // translation kinds. Bit 1 says a translation block follows, and bit 0 a rotation block,
        // in that order.
        const uint32_t pathWord = r.u32();
        EXPECT_EQ(pathWord >> 16, 0x1001u);
        const uint32_t rotation = (pathWord >> 2) & 0x7F;
        const uint32_t translation = (pathWord >> 9) & 0x7F;
        EXPECT_TRUE(rotation >= 3 && rotation <= 5);
        EXPECT_LE(translation, 2u);
        if (pathWord & 2)
        {
            CheckKeyBlock(r, false);
        }
        if (pathWord & 1)
        {
            CheckKeyBlock(r, true);
        }
    }
    EXPECT_EQ(r.Left(), 0u);
}

// The written file is parsed back. Body holds Geometry and Bitmaps. A bitmap named by a material's
// index must exist exactly when that material is marked textured. Each motion under Motions is
// checked against the body's bone names.
void CheckDemo(const ActorWriter::ActorFile& a_Actor)
{
    const std::vector<uint8_t> file = a_Actor.Write();
    const Packed actor = Parse(file);
    const std::vector<uint8_t> bodyFile = Data(file, *Child(actor.root, "Body"));
    const Packed body = Parse(bodyFile);
    const Geometry g = CheckGeometry(Data(bodyFile, *Child(body.root, "Geometry")));
    const Node* bitmaps = Child(body.root, "Bitmaps");
    for (size_t i = 0; i < g.textured.size(); ++i)
    {
        EXPECT_EQ(Child(*bitmaps, std::to_string(i)) != nullptr, g.textured[i]) << "material " << i;
    }
    const std::set<std::string> bones(g.bones.begin(), g.bones.end());
    const Node* motions = Child(actor.root, "Motions");
    for (const Node& m : motions->children)
    {
        SCOPED_TRACE("motion " + m.name);
        CheckMotion(Data(file, m), bones);
    }
}

} // namespace

TEST(ActorWriterDemo, BoxActorReadsBack)
{
    CheckDemo(ActorWriter::BuildBoxActor());
}

TEST(ActorWriterDemo, WalkerActorReadsBack)
{
    CheckDemo(ActorWriter::BuildWalkerActor());
}
