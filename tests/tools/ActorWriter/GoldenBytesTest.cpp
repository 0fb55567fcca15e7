// Golden bytes: small bodies, motions, bitmaps and a whole actor file written
// by the library must equal bytes laid out here by hand from the formats.
#include "ActorWriter/ActorFile.h"
#include "TestBytes.h"

#include <gtest/gtest.h>

using namespace ActorWriter;
using TestBytes::Bytes;

namespace
{

// Two bones "A" (root) and "B" (child, 2 up), one material "M", and one
// triangle whose corners lie on bones 1, 0, 1: the vertices must end sorted
// by bone with the face renumbered, and the normal of bone 0 kept apart.
Body MinimalBody()
{
    Body body;
    body.AddBone("A", -1, XformIdentity());
    body.AddBone("B", 0, XformTranslation(0, 2, 0));
    body.AddMaterial("M", 255, 128, 0);
    // Corner fields run position, normal, u, v, bone. The normal of b, (0,0,2), comes back as
    // (0,0,1) in MinimalGeometry, so normals are stored at unit length.
    Body::Corner a{{0, 0, 0}, {0, 0, 1}, 0, 0, 1};
    Body::Corner b{{1, 0, 0}, {0, 0, 2}, 1, 0, 0};
    Body::Corner c{{0, 1, 0}, {0, 0, 1}, 0, 1, 1};
    body.AddFace(a, b, c, 0);
    body.SetBoundingBox({-1, 0, -1}, {1, 3, 1});
    return body;
}

Bytes MinimalGeometry()
{
    Bytes g;
    // Header: tag, the word 241, then the box given to SetBoundingBox, minimum first.
    g.chars("BOD^").i32(241).vec(-1, 0, -1).vec(1, 3, 1);
    // Skin vertices: position, u, v, used, bone; bone 0's vertex first.
    g.i16(3);
    // Vertices are grouped by bone. Corner b (bone 0) becomes vertex 0, and corners a and c (bone
    // 1) become vertices 1 and 2 in the order they were added.
    g.vec(1, 0, 0).f32(1).f32(0).i16(1).i16(0);
    g.vec(0, 0, 0).f32(0).f32(0).i16(1).i16(1);
    g.vec(0, 1, 0).f32(0).f32(1).i16(1).i16(1);
    // Normals: bone 1's first (added first), then bone 0's.
    g.i16(2);
    // Corners a and c share this normal, since both are (0,0,1) on bone 1. Corner b points the
    // same way but is on bone 0, so it gets the second record.
    g.vec(0, 0, 1).i16(1).i16(1);
    g.vec(0, 0, 1).i16(1).i16(0);
    // Bones: box, rotation rows, translation, parent, two padding bytes.
    g.i16(2);
    // Each bone's box spans its own vertices. Bone A has only (1,0,0), so both corners are that
    // point, while bone B spans (0,0,0) to (0,1,0). The three rows form the identity rotation, and
    // B carries its (0,2,0) translation and parent 0.
    g.vec(1, 0, 0).vec(1, 0, 0).vec(1, 0, 0).vec(0, 1, 0).vec(0, 0, 1).vec(0, 0, 0).i16(-1).u16(0);
    g.vec(0, 0, 0).vec(0, 1, 0).vec(1, 0, 0).vec(0, 1, 0).vec(0, 0, 1).vec(0, 2, 0).i16(0).u16(0);
    // Binary string block: the count, then the byte length of the offset table plus the strings (8
    // + 2 + 2 = 12), then each string's offset from the start of that table (8 and 10), then the
    // strings with their zeros.
    g.chars("SBKB").i32(2).i32(12).i32(8).i32(10).cstr("A").cstr("B");
    g.i16(1);
    // A material without a bitmap starts with 0, followed by red, green and blue as floats.
    g.u32(0).f32(255).f32(128).f32(0);
    g.chars("SBKB").i32(1).i32(6).i32(4).cstr("M");
    g.i32(1);
    // The i32 1 is the face count. The face is seven 16-bit values in 14 bytes: vertex indices 1,
    // 0, 2 (a, b, c after the bone sort), normal indices 0, 1, 0, and material 0.
    g.i32(1).i16(1).i16(0).i16(2).i16(0).i16(1).i16(0).i16(0);
    return g;
}

// One directory entry's own fields, without its child and sibling parts.
void Entry(Bytes& a_B, const std::string& a_Name, bool a_Directory, uint32_t a_Size, uint32_t a_Position)
{
    // A reader takes the leading 0 as a sign that an entry follows, rather than the -1 that ends a
    // list. The name length counts the terminating zero.
    a_B.i32(0).i32(static_cast<int32_t>(a_Name.size() + 1)).cstr(a_Name);
    // Two zero time words, attributes 2 for a directory or 0 for a file, then data size, data
    // position and a zero hints word. Directories pass size and position 0.
    a_B.u32(0).u32(0).u32(a_Directory ? 2 : 0).u32(a_Size).u32(a_Position).u32(0);
}

void PackedHeader(Bytes& a_B, uint32_t a_DataLength, uint32_t a_End)
{
    // This is the 24-byte header. The directory offset and the data length are both a_DataLength,
    // because the directory block starts right where the data ends. a_End is the file's total
    // size.
    a_B.chars("VF00").u16(0).u16(0).u32(0).u32(a_DataLength).u32(a_DataLength).u32(a_End);
}

Bytes MinimalBodyFile()
{
    const Bytes geometry = MinimalGeometry();
    // Data starts after the 24-byte header, so the data area ends at 24 plus the geometry size.
    const uint32_t length = 24 + static_cast<uint32_t>(geometry.size());
    Bytes tree;
    Entry(tree, "", true, 0, 0);
    Entry(tree, "Bitmaps", true, 0, 0); // created last, so listed first
    tree.i32(-1);                        // Bitmaps has no entries
    Entry(tree, "Geometry", false, static_cast<uint32_t>(geometry.size()), 24);
    tree.i32(-1); // Geometry has no children
    tree.i32(-1); // no entry after Geometry
    tree.i32(-1); // the root has no sibling
    // The directory block adds its DT01 tag and its own 32-bit size to the tree bytes.
    const uint32_t block = 8 + static_cast<uint32_t>(tree.size());
    Bytes file;
    PackedHeader(file, length, length + block);
    file.add(geometry.v).chars("DT01").u32(block).add(tree.v);
    return file;
}

// "Go" with one path for bone "B" (two linear translation keys, two slerp
// rotation keys) and one event.
Motion MinimalMotion()
{
    Motion motion("Go");
    Path path(TranslationInterpolation::Linear, RotationInterpolation::Slerp, false);
    path.AddKey(0.0f, Quat{1, 0, 0, 0}, {0, 0, 0});
    path.AddKey(1.0f, Quat{0.5f, 0.5f, 0.5f, 0.5f}, {0, 1, 0});
    motion.AddPath("B", path);
    motion.AddEvent(0.5f, "Hit");
    return motion;
}

Bytes MinimalMotionBytes()
{
    Bytes m;
    m.chars("MTNB").i32(240).u32(0x02010003).cstr("Go");
    // The first 1 is the path count. 'B' * 3 = 198 is the NameChecksum that the text form prints
    // for the single name B.
    m.i32(1).i32('B' * 3).i32(3);
    // Event block: tag, 240, data size 4 for "Hit" and its zero, the text, one key, 8 for the
    // single time-and-offset pair, then time 0.5 and offset 0.
    m.chars("TKEB").i32(240).i32(4).cstr("Hit").i32(1).i32(8).f32(0.5f).i32(0);
    m.chars("SBKB").i32(1).i32(6).i32(4).cstr("B");
    // The values 1 and 2 both appear because this path has rotation and translation keys; the
    // tests below with one channel set only one of them. The shifted 4 matches the text form's
    // "Rotation 1 4" (5 for squad, 3 for linear below). The (x << 9) part follows "Translation 1
    // 0" here and "Translation 1 1" for the looped Hermite path.
    m.u32(0x10010000 | 1 | 2 | (4 << 2) | (0 << 9));
    // Translation block size 40 = two words (8) + two times (8) + two vectors (24). After the size
    // come key count 2, the times and the positions.
    m.i32(40).i32(0).i32(2).f32(0).f32(1).vec(0, 0, 0).vec(0, 1, 0);
    // Rotation block size 48 = two words (8) + two times (8) + two quaternions of 16 bytes each.
    m.i32(48).i32(1 << 16).i32(2).f32(0).f32(1).f32(1).f32(0).f32(0).f32(0);
    m.f32(0.5f).f32(0.5f).f32(0.5f).f32(0.5f);
    return m;
}

std::vector<uint8_t> Written(const Motion& a_Motion)
{
    // A fresh writer per call, so the returned bytes hold this one motion only.
    ByteWriter out;
    a_Motion.WriteBinary(out);
    return out.Take();
}

} // namespace

TEST(ActorWriterGolden, MinimalBodyGeometryAndFile)
{
    const Body body = MinimalBody();
    // WriteGeometry yields the bare record. WriteFile wraps it in a packed container that also
    // holds an empty Bitmaps directory.
    EXPECT_EQ(body.WriteGeometry(), MinimalGeometry().v);
    EXPECT_EQ(body.WriteFile(), MinimalBodyFile().v);
}

TEST(ActorWriterGolden, MinimalMotion)
{
    EXPECT_EQ(Written(MinimalMotion()), MinimalMotionBytes().v);
}

TEST(ActorWriterGolden, MotionWithoutPathsIsEmptyTypeWithItsName)
{
    // Without paths the binary form still carries the name. A motion built with false and an empty
    // name writes only the tag, 240 and a zero word.
    EXPECT_EQ(Written(Motion("Rest")), Bytes().chars("MTNB").i32(240).u32(0x00010005).cstr("Rest").v);
    EXPECT_EQ(Written(Motion("", false)), Bytes().chars("MTNB").i32(240).u32(0).v);
}

TEST(ActorWriterGolden, WholeActorFile)
{
    ActorFile actor;
    actor.SetBody(MinimalBody());
    actor.AddMotion(MinimalMotion());

    const Bytes body = MinimalBodyFile();
    const Bytes motion = MinimalMotionBytes();
    // The 16-byte Header entry (tag, 241, 1, motion count) sits first at 24. The nested body file
    // therefore starts at 40, and the motion follows it.
    const uint32_t bodyAt = 24 + 16;
    const uint32_t motionAt = bodyAt + static_cast<uint32_t>(body.size());
    const uint32_t length = motionAt + static_cast<uint32_t>(motion.size());
    Bytes tree;
    Entry(tree, "", true, 0, 0);
    // Motions is listed first although its data comes last, because the root lists its newest
    // entry first.
    Entry(tree, "Motions", true, 0, 0);
    Entry(tree, "0", false, static_cast<uint32_t>(motion.size()), motionAt);
    tree.i32(-1).i32(-1); // "0": no children, no sibling
    Entry(tree, "Body", false, static_cast<uint32_t>(body.size()), bodyAt);
    tree.i32(-1);
    Entry(tree, "Header", false, 16, 24);
    tree.i32(-1).i32(-1); // end of Header, end of the root's list
    tree.i32(-1);         // root sibling
    const uint32_t block = 8 + static_cast<uint32_t>(tree.size());
    Bytes file;
    PackedHeader(file, length, length + block);
    // The 1 after 241 is present because the actor has a body, and the next 1 is the motion count.
    // Without a body both words are 0, as the next test shows.
    file.chars("ACTR").i32(241).i32(1).i32(1);
    file.add(body.v).add(motion.v).chars("DT01").u32(block).add(tree.v);

    EXPECT_EQ(actor.Write(), file.v);
}

TEST(ActorWriterGolden, ActorWithoutBodyOrMotions)
{
    Bytes tree;
    Entry(tree, "", true, 0, 0);
    Entry(tree, "Motions", true, 0, 0);
    tree.i32(-1);
    Entry(tree, "Header", false, 16, 24);
    tree.i32(-1).i32(-1).i32(-1);
    const uint32_t block = 8 + static_cast<uint32_t>(tree.size());
    Bytes file;
    // With no body or motions the data area is only the header plus the 16-byte Header entry, so
    // it ends at 24 + 16 = 40.
    PackedHeader(file, 40, 40 + block);
    file.chars("ACTR").i32(241).i32(0).i32(0).chars("DT01").u32(block).add(tree.v);
    EXPECT_EQ(ActorFile().Write(), file.v);
}

TEST(ActorWriterGolden, BitmapSizeForms)
{
    struct Case
    {
        int w, h;
        std::vector<uint8_t> header; // flags, format, mips, size bytes
    };
    // 256x64 and 1x1 take flag 0x01 and a single size byte. 100x50 takes flag 0x20 and one byte
    // per side. 300x20 takes flag 0x00 and two little-endian 16-bit values: 0x2C, 0x01 is 300,
    // then 20.
    const Case cases[] = {
        {256, 64, {0x01, 9, 0x01, 0x86}},
        {1, 1, {0x01, 9, 0x01, 0x00}},
        {100, 50, {0x20, 9, 0x01, 100, 50}},
        {300, 20, {0x00, 9, 0x01, 0x2C, 0x01, 20, 0}},
    };
    for (const Case& c : cases)
    {
        Bitmap bitmap(c.w, c.h);
        bitmap.SetPixel(0, 0, 1, 2, 3);
        ByteWriter out;
        bitmap.WriteGeBm(out);
        Bytes expected;
        expected.chars("GeBm").u8(0x40).add(c.header).u8(0).u8(1).u8(2).u8(3);
        // Every pixel after the first is zero. For 100x50 that adds 4999 * 3 = 14997 zero bytes,
        // and the trailing 15 closes the levels.
        expected.v.resize(expected.size() + static_cast<size_t>(c.w * c.h - 1) * 3, 0);
        expected.u8(15);
        EXPECT_EQ(out.Data(), expected.v) << c.w << "x" << c.h;
    }
}

TEST(ActorWriterGolden, TexturedMaterialGetsMarkerAndBitmapEntry)
{
    Body body;
    body.AddBone("A", -1, XformIdentity());
    body.AddMaterial("Plain", 1, 2, 3);
    Bitmap bitmap(1, 1);
    bitmap.SetPixel(0, 0, 9, 8, 7);
    body.AddMaterial("Tex", 4, 5, 6, bitmap);

    Bytes geometry;
    // With no SetBoundingBox call the box stays zero. Then come 0 vertices, 0 normals and 1 bone.
    geometry.chars("BOD^").i32(241).vec(0, 0, 0).vec(0, 0, 0).i16(0).i16(0).i16(1);
    // Bone A owns no vertices, so its box keeps the empty extremes: 9e9 as minimum and -9e9 as
    // maximum.
    geometry.vec(9e9f, 9e9f, 9e9f).vec(-9e9f, -9e9f, -9e9f);
    geometry.vec(1, 0, 0).vec(0, 1, 0).vec(0, 0, 1).vec(0, 0, 0).i16(-1).u16(0);
    geometry.chars("SBKB").i32(1).i32(6).i32(4).cstr("A");
    // Two materials: the textured one starts with 1 where the plain one has 0.
    geometry.i16(2).u32(0).f32(1).f32(2).f32(3).u32(1).f32(4).f32(5).f32(6);
    geometry.chars("SBKB").i32(2).i32(18).i32(8).i32(14).cstr("Plain").cstr("Tex");
    // The final 0 is the face count, since this body has no faces.
    geometry.i32(1).i32(0);
    const Bytes gebm = Bytes().chars("GeBm").u8(0x40).u8(1).u8(9).u8(1).u8(0).u8(0).u8(9).u8(8).u8(7).u8(15);

    const uint32_t g = static_cast<uint32_t>(geometry.size());
    const uint32_t length = 24 + g + static_cast<uint32_t>(gebm.size());
    Bytes tree;
    Entry(tree, "", true, 0, 0);
    Entry(tree, "Bitmaps", true, 0, 0);
    // The bitmap entry is named 1, the index of material Tex (Plain is 0). Its data follows the
    // geometry at 24 + g.
    Entry(tree, "1", false, static_cast<uint32_t>(gebm.size()), 24 + g);
    tree.i32(-1).i32(-1);
    Entry(tree, "Geometry", false, g, 24);
    tree.i32(-1).i32(-1).i32(-1);
    const uint32_t block = 8 + static_cast<uint32_t>(tree.size());
    Bytes file;
    PackedHeader(file, length, length + block);
    file.add(geometry.v).add(gebm.v).chars("DT01").u32(block).add(tree.v);
    EXPECT_EQ(body.WriteFile(), file.v);
}

TEST(ActorWriterGolden, UniformTranslationKeysAreCompressed)
{
    Path path(TranslationInterpolation::Hermite, RotationInterpolation::Slerp, true);
    path.AddTranslationKey(0.0f, {1, 2, 3});
    path.AddTranslationKey(0.5f, {4, 5, 6});
    path.AddTranslationKey(1.0f, {7, 8, 9});
    ByteWriter out;
    path.WriteBinary(out);
    Bytes expected;
    // Only translation keys exist, so of the values 1 and 2 only 2 is set.
    expected.u32(0x10010000 | 2 | (4 << 2) | (1 << 9));
    // Size 52 = two words (8) + start time and step (8) + three vectors (36). The even times 0,
    // 0.5 and 1 are stored only as start 0 and step 0.5.
    expected.i32(8 + 8 + 36).i32(1 | (2 << 8) | (1 << 16)).i32(3).f32(0).f32(0.5f);
    expected.vec(1, 2, 3).vec(4, 5, 6).vec(7, 8, 9);
    EXPECT_EQ(out.Data(), expected.v);
}

TEST(ActorWriterGolden, RotationsAboutOneAxisAreStoredAsAngles)
{
    // Four keys at even times about +y: uniform and common axis (flags 3).
    const float angles[] = {1.0f, 1.5f, 2.0f, 2.5f};
    Path path(TranslationInterpolation::Linear, RotationInterpolation::Squad, false);
    for (int i = 0; i < 4; ++i)
    {
        path.AddRotationKey(0.5f * static_cast<float>(i), QuatFromAxisAngle({0, 1, 0}, angles[i]));
    }
    ByteWriter out;
    path.WriteBinary(out);
    TestBytes::Reader r(out.Data());
    // Only rotation keys exist, so 1 is set without 2. The 5 << 2 goes with squad, matching
    // "Rotation 1 5" in the text form.
    EXPECT_EQ(r.u32(), 0x10010000u | 1u | (5u << 2));
    // 44 = two words + start and step + one axis vector + four angles.
    EXPECT_EQ(r.i32(), 8 + 8 + 12 + 16);
    EXPECT_EQ(r.i32(), (3 << 8) | (2 << 16));
    EXPECT_EQ(r.i32(), 4);
    EXPECT_EQ(r.f32(), 0.0f);
    EXPECT_EQ(r.f32(), 0.5f);
    // The shared axis (0, 1, 0) is written once, then one angle per key.
    EXPECT_NEAR(r.f32(), 0.0f, 1e-6);
    EXPECT_NEAR(r.f32(), 1.0f, 1e-6);
    EXPECT_NEAR(r.f32(), 0.0f, 1e-6);
    for (float a : angles)
    {
        EXPECT_NEAR(r.f32(), a, 1e-5);
    }
    // Nothing may follow the last angle.
    EXPECT_EQ(r.Left(), 0u);
}

TEST(ActorWriterGolden, ThreeKeysWithoutCommonAxisStayQuaternions)
{
    // Three keys: uniform, but the axis compression needs more than three.
    Path path(TranslationInterpolation::Linear, RotationInterpolation::Linear, false);
    path.AddRotationKey(0.0f, {0.5f, 0.5f, 0.5f, 0.5f});
    path.AddRotationKey(1.0f, {0.5f, 0.5f, 0.5f, 0.5f});
    path.AddRotationKey(2.0f, {0.5f, 0.5f, 0.5f, 0.5f});
    ByteWriter out;
    path.WriteBinary(out);
    Bytes expected;
    // 64 = 8 + 8 + three 16-byte quaternions. The times 0, 1 and 2 still reduce to start 0 and
    // step 1.
    expected.u32(0x10010000 | 1 | (3 << 2)).i32(8 + 8 + 48).i32(2 << 8).i32(3).f32(0).f32(1);
    for (int i = 0; i < 3; ++i)
    {
        expected.f32(0.5f).f32(0.5f).f32(0.5f).f32(0.5f);
    }
    EXPECT_EQ(out.Data(), expected.v);
}
