// Bodies: building with welded vertices and normals, sorted faces and
// skin, boxes, materials, the body file through the engine's writer, a
// hand-laid golden record, and files the reader must refuse.
#include "ActorFixtures.h"
#include "BodyTestFiles.h"
#include "BodyInternal.h"

#include "Bitmap/Bitmap.h"
#include "Bitmap/BitmapFile.h"

#include <gtest/gtest.h>

using namespace ActorFixture;
using ActorTest::Bytes;

namespace
{

// The ReadFile goes out of scope on return, so the caller only ever uses the body after its source
// buffer has been freed. Returns nullptr when the reader refuses the file.
geBody* LoadBody(const Bytes& a_File)
{
    ActorTest::ReadFile in(a_File);
    return geBody_CreateFromFile(in.File());
}

// EXPECT rather than ASSERT, so the bytes are still returned when the write fails, and the
// following load reports the damage.
Bytes WriteBody(const geBody* a_Body)
{
    ActorTest::WriteFile out;
    EXPECT_TRUE(geBody_WriteToFile(a_Body, out.File()));
    return out.Data();
}

// Packs the hand-laid geometry record under "Geometry". Default fields give the valid one-bone,
// one-triangle body; the tests change single fields to break it.
Bytes GoldenBody(const BodyTest::GoldenFields& a_Fields = {}, const std::map<std::string, Bytes>& a_Bitmaps = {})
{
    return BodyTest::Pack({{"Geometry", BodyTest::GoldenGeometry(a_Fields)}}, a_Bitmaps);
}

// The small fixture body holds one triangle with three vertices and two normals.
TEST(Body, FacesWeldVerticesAndNormalsWithinTolerance)
{
    geBody* body = MakeSmallBody();
    int vertices, faces, normals;
    ASSERT_TRUE(geBody_GetGeometryStats(body, 0, &vertices, &faces, &normals));
    EXPECT_EQ(vertices, 3);
    EXPECT_EQ(faces, 1);
    EXPECT_EQ(normals, 2); // one per bone

    // The same triangle again reuses every vertex and normal.
    const Vec3d n = {0.0f, 0.0f, 2.0f}; // normalised before the comparison
    // Arguments per corner are position, normal, u, v and bone; the last argument is the face's
    // material.
    ASSERT_TRUE(geBody_AddFace(body, &kCorner0, &n, 0.0f, 0.0f, 0, &kCorner1, &n, 1.0f, 0.0f, 0, &kCorner2, &n,
                               0.0f, 1.0f, 1, 0));
    ASSERT_TRUE(geBody_GetGeometryStats(body, 0, &vertices, &faces, &normals));
    EXPECT_EQ(vertices, 3);
    EXPECT_EQ(faces, 2);
    EXPECT_EQ(normals, 2);

    // u off by 0.0005 is the same vertex; by 0.002 it is a new one.
    ASSERT_TRUE(geBody_AddFace(body, &kCorner0, &n, 0.0005f, 0.0f, 0, &kCorner1, &n, 1.0f, 0.0f, 0, &kCorner2, &n,
                               0.0f, 1.0f, 1, 0));
    // A u difference of 0.0005 stays within the welding tolerance.
    ASSERT_TRUE(geBody_GetGeometryStats(body, 0, &vertices, &faces, &normals));
    EXPECT_EQ(vertices, 3);
    // A u difference of 0.002 lies outside the welding tolerance, so one more vertex is made.
    ASSERT_TRUE(geBody_AddFace(body, &kCorner0, &n, 0.002f, 0.0f, 0, &kCorner1, &n, 1.0f, 0.0f, 0, &kCorner2, &n,
                               0.0f, 1.0f, 1, 0));
    ASSERT_TRUE(geBody_GetGeometryStats(body, 0, &vertices, &faces, &normals));
    EXPECT_EQ(vertices, 4);
    geBody_Destroy(&body);
}

// Faces are added in reverse bone and material order, so the body has to reorder both the skin
// vertices and the faces.
TEST(Body, SkinStaysSortedByBoneAndFacesByMaterial)
{
    geBody* body = geBody_Create();
    ASSERT_NE(body, nullptr);
    int index;
    ASSERT_TRUE(geBody_AddBone(body, -1, "A", nullptr, &index));
    ASSERT_TRUE(geBody_AddBone(body, 0, "B", nullptr, &index));
    ASSERT_TRUE(geBody_AddMaterial(body, "First", nullptr, 1, 2, 3, &index));
    ASSERT_TRUE(geBody_AddMaterial(body, "Second", nullptr, 4, 5, 6, &index));
    const Vec3d n = {0, 0, 1};
    const Vec3d p[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}};
    // A face on bone 1 with material 1, then one on bone 0 with material 0.
    ASSERT_TRUE(geBody_AddFace(body, &p[0], &n, 0, 0, 1, &p[1], &n, 0, 0, 1, &p[2], &n, 0, 0, 1, 1));
    ASSERT_TRUE(geBody_AddFace(body, &p[3], &n, 0, 0, 0, &p[1], &n, 0, 0, 0, &p[2], &n, 0, 0, 0, 0));
    // 3 + 3 = 6: no vertex is shared between the two faces.
    ASSERT_EQ(body->SkinVertexCount, 6);
    for (int i = 0; i + 1 < body->SkinVertexCount; ++i)
        EXPECT_LE(body->SkinVertexArray[i].BoneIndex, body->SkinVertexArray[i + 1].BoneIndex);
    // Level of detail 0 holds both faces.
    const geBody_FaceList& level = body->SkinFaces[0];
    ASSERT_EQ(level.FaceCount, 2);
    EXPECT_EQ(level.FaceArray[0].MaterialIndex, 0);
    EXPECT_EQ(level.FaceArray[1].MaterialIndex, 1);
    // Face indices follow their vertices through the sort.
    const Vec3d expected[2][3] = {{p[3], p[1], p[2]}, {p[0], p[1], p[2]}};
    const int bones[2] = {0, 1};
    for (int f = 0; f < 2; ++f)
        for (int c = 0; c < 3; ++c)
        {
            const geBody_SkinVertex& v = body->SkinVertexArray[level.FaceArray[f].VertexIndex[c]];
            ExpectVecNear(v.Position, expected[f][c]);
            EXPECT_EQ(v.BoneIndex, bones[f]);
        }
    geBody_Destroy(&body);
}

// Bounding boxes per bone and for the whole body, bone lookup by name, and calls the body must
// refuse without changing anything.
TEST(Body, BoxesNamesAndRefusedArguments)
{
    geBody* body = MakeSmallBody();
    Vec3d min, max;
    ASSERT_TRUE(geBody_GetBoundingBox(body, 0, &min, &max));
    ExpectVecNear(min, {0, 0, 0});
    ExpectVecNear(max, {2, 0, 0});
    // Bone index −1 asks for the box of the whole body.
    ASSERT_TRUE(geBody_GetBoundingBox(body, -1, &min, &max));
    ExpectVecNear(max, {3, 16, 1});

    int index, parent;
    Xform attachment;
    // The new bone "Empty" has no vertices, so its box cannot be given.
    ASSERT_TRUE(geBody_AddBone(body, 1, "Empty", nullptr, &index));
    EXPECT_FALSE(geBody_GetBoundingBox(body, index, &min, &max));
    EXPECT_TRUE(geBody_GetBoneByName(body, "Arm", &index, &attachment, &parent));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(parent, 0);
    ExpectVecNear(attachment.Translation, kArmOffset);
    // Name lookup is case-sensitive: "Arm" is found, "arm" is not.
    EXPECT_FALSE(geBody_GetBoneByName(body, "arm", &index, &attachment, &parent));
    EXPECT_NE(geBody_GetBoneNameChecksum(body), 0);

    // Refusals leave the body as it was.
    const Vec3d n = {0, 0, 1};
    // Parent 7 does not name an existing bone.
    EXPECT_FALSE(geBody_AddBone(body, 7, "Late", nullptr, &index));
    EXPECT_FALSE(geBody_AddMaterial(body, "Red", nullptr, 0, 0, 0, &index));
    EXPECT_FALSE(geBody_AddMaterial(body, "", nullptr, 0, 0, 0, &index));
    EXPECT_FALSE(geBody_AddMaterial(body, nullptr, nullptr, 0, 0, 0, &index));
    // The first corner names bone 9, which does not exist.
    EXPECT_FALSE(geBody_AddFace(body, &kCorner0, &n, 0, 0, 9, &kCorner1, &n, 0, 0, 0, &kCorner2, &n, 0, 0, 0, 0));
    // The face names material 3, which does not exist.
    EXPECT_FALSE(geBody_AddFace(body, &kCorner0, &n, 0, 0, 0, &kCorner1, &n, 0, 0, 0, &kCorner2, &n, 0, 0, 0, 3));
    // The fixture's two bones plus "Empty" make 3; the refused calls added nothing.
    EXPECT_EQ(geBody_GetBoneCount(body), 3);
    EXPECT_EQ(geBody_GetMaterialCount(body), 1);
    int vertices, faces, normals;
    ASSERT_TRUE(geBody_GetGeometryStats(body, 0, &vertices, &faces, &normals));
    EXPECT_EQ(faces, 1);
    geBody_Destroy(&body);
}

// Materials keep references to their bitmaps, and the caller's own reference outlives the body.
TEST(Body, MaterialsHoldBitmapReferences)
{
    geBody* body = MakeSmallBody();
    geBitmap* bitmap = geBitmap_CreateFromInfo(4, 4, 1, GE_PIXELFORMAT_24BIT_RGB);
    ASSERT_NE(bitmap, nullptr);
    ASSERT_TRUE(geBody_SetMaterial(body, 0, bitmap, 1.0f, 2.0f, 3.0f));
    int index;
    ASSERT_TRUE(geBody_AddMaterial(body, "Also", bitmap, 9, 9, 9, &index));
    // The body holds two references; the caller's own survives the body.
    geBody_Destroy(&body);
    // Destroy clears the caller's pointer.
    EXPECT_EQ(body, nullptr);
    EXPECT_EQ(geBitmap_Width(bitmap), 4);
    EXPECT_TRUE(geBitmap_Destroy(&bitmap));
}

// A body written by the engine and read back matches field by field. This includes a material
// whose bitmap the caller destroyed before the write, so the body's own reference carries it into
// the file.
TEST(Body, WrittenFileReadsBackTheSameBody)
{
    geBody* body = MakeSmallBody();
    geBitmap* bitmap = geBitmap_CreateFromInfo(8, 8, 1, GE_PIXELFORMAT_24BIT_RGB);
    int index;
    ASSERT_TRUE(geBody_AddMaterial(body, "Textured", bitmap, 10, 20, 30, &index));
    geBitmap_Destroy(&bitmap);
    const Bytes file = WriteBody(body);
    geBody* back = LoadBody(file);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->SkinVertexCount, body->SkinVertexCount);
    ASSERT_EQ(back->NormalCount, body->NormalCount);
    ASSERT_EQ(back->BoneCount, body->BoneCount);
    ASSERT_EQ(back->MaterialCount, 2);
    EXPECT_EQ(back->LevelsOfDetail, 1);
    // Skin vertices must come back byte for byte, not just within a tolerance.
    EXPECT_EQ(std::memcmp(back->SkinVertexArray, body->SkinVertexArray,
                          sizeof(geBody_SkinVertex) * static_cast<size_t>(body->SkinVertexCount)),
              0);
    for (int i = 0; i < body->BoneCount; ++i)
    {
        const char* a;
        const char* b;
        Xform xa, xb;
        int pa, pb;
        ASSERT_TRUE(geBody_GetBone(body, i, &a, &xa, &pa));
        ASSERT_TRUE(geBody_GetBone(back, i, &b, &xb, &pb));
        EXPECT_STREQ(a, b);
        EXPECT_EQ(pa, pb);
        // Zero tolerance: bone attachments must come back exactly.
        ExpectXformNear(xa, xb, 0.0f);
    }
    const char* name;
    geBitmap* loaded;
    float r, g, b;
    ASSERT_TRUE(geBody_GetMaterial(back, 1, &name, &loaded, &r, &g, &b));
    EXPECT_STREQ(name, "Textured");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(geBitmap_Width(loaded), 8);
    EXPECT_EQ(r, 10.0f);
    ASSERT_TRUE(geBody_GetMaterial(back, 0, &name, &loaded, &r, &g, &b));
    // The fixture's own material has no bitmap, and it loads as nullptr.
    EXPECT_EQ(loaded, nullptr);
    EXPECT_EQ(geBody_GetBoneNameChecksum(back), geBody_GetBoneNameChecksum(body));
    ASSERT_EQ(back->SkinFaces[0].FaceCount, body->SkinFaces[0].FaceCount);
    // Only the first face is compared byte for byte.
    EXPECT_EQ(std::memcmp(back->SkinFaces[0].FaceArray, body->SkinFaces[0].FaceArray, sizeof(geBody_Face)), 0);
    geBody_Destroy(&back);
    geBody_Destroy(&body);
}

// The hand-laid record loads as one bone "B" with no parent, material "M" (200, 100, 50) without a
// bitmap, and one triangle whose whole-body box reaches (1, 1, 0).
TEST(Body, GoldenRecordLoads)
{
    geBody* body = LoadBody(GoldenBody());
    ASSERT_NE(body, nullptr);
    int vertices, faces, normals;
    ASSERT_TRUE(geBody_GetGeometryStats(body, 0, &vertices, &faces, &normals));
    EXPECT_EQ(vertices, 3);
    EXPECT_EQ(faces, 1);
    EXPECT_EQ(normals, 1);
    const char* name;
    Xform attachment;
    int parent;
    ASSERT_TRUE(geBody_GetBone(body, 0, &name, &attachment, &parent));
    EXPECT_STREQ(name, "B");
    EXPECT_EQ(parent, -1);
    geBitmap* bitmap;
    float r, g, b;
    ASSERT_TRUE(geBody_GetMaterial(body, 0, &name, &bitmap, &r, &g, &b));
    EXPECT_STREQ(name, "M");
    EXPECT_EQ(bitmap, nullptr);
    EXPECT_EQ(r, 200.0f);
    EXPECT_EQ(g, 100.0f);
    EXPECT_EQ(b, 50.0f);
    Vec3d min, max;
    ASSERT_TRUE(geBody_GetBoundingBox(body, -1, &min, &max));
    ExpectVecNear(max, {1, 1, 0});
    EXPECT_EQ(body->SkinFaces[0].FaceArray[0].VertexIndex[2], 2);
    geBody_Destroy(&body);

    // No levels of detail: a body without faces.
    BodyTest::GoldenFields fields;
    // With a level count of 0 the generator writes no face lists, so level 0 reports no faces.
    fields.levels = 0;
    body = LoadBody(GoldenBody(fields));
    ASSERT_NE(body, nullptr);
    ASSERT_TRUE(geBody_GetGeometryStats(body, 0, &vertices, &faces, &normals));
    EXPECT_EQ(faces, 0);
    geBody_Destroy(&body);
}

// A material with a non-zero marker takes its bitmap from the entry in "Bitmaps" named by the
// material's index, here "0".
TEST(Body, MaterialBitmapComesFromTheBitmapsDirectory)
{
    geBitmap* bitmap = geBitmap_CreateFromInfo(2, 2, 1, GE_PIXELFORMAT_24BIT_RGB);
    ActorTest::WriteFile gebm;
    ASSERT_TRUE(geBitmap_WriteToFile(bitmap, gebm.File()));
    geBitmap_Destroy(&bitmap);
    BodyTest::GoldenFields fields;
    fields.marker = 0x12345678; // any non-zero marker means a bitmap follows
    geBody* body = LoadBody(GoldenBody(fields, {{"0", gebm.Data()}}));
    ASSERT_NE(body, nullptr);
    const char* name;
    float r, g, b;
    ASSERT_TRUE(geBody_GetMaterial(body, 0, &name, &bitmap, &r, &g, &b));
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(geBitmap_Width(bitmap), 2);
    geBody_Destroy(&body);

    // The marker without its entry, and a body without "Bitmaps", fail.
    EXPECT_EQ(LoadBody(GoldenBody(fields)), nullptr);
    // Packs with a_NoBitmaps set, so there is no "Bitmaps" directory at all.
    EXPECT_EQ(LoadBody(BodyTest::Pack({{"Geometry", BodyTest::GoldenGeometry()}}, {}, true)), nullptr);
}

// Each case changes one field of the valid record so that it points outside its own data or goes
// beyond a limit, and each such body must be refused.
TEST(Body, BadCrossReferencesAreRefused)
{
    struct Case
    {
        const char* what;
        BodyTest::GoldenFields fields;
    };
    std::vector<Case> cases;
    auto add = [&cases](const char* a_What, auto a_Change) {
        BodyTest::GoldenFields fields;
        a_Change(fields);
        cases.push_back({a_What, fields});
    };
    // The vertex bone field applies only to the third vertex; index 1 names a bone the one-bone
    // record does not have.
    add("vertex bone", [](BodyTest::GoldenFields& s) { s.vertexBone = 1; });
    add("negative vertex bone", [](BodyTest::GoldenFields& s) { s.vertexBone = -1; });
    add("normal bone", [](BodyTest::GoldenFields& s) { s.normalBone = 3; });
    // A parent of 0 makes bone 0 its own parent.
    add("parent not earlier", [](BodyTest::GoldenFields& s) { s.parent = 0; });
    add("parent below -1", [](BodyTest::GoldenFields& s) { s.parent = -2; });
    add("face vertex", [](BodyTest::GoldenFields& s) { s.faceVertex = 3; });
    add("negative face vertex", [](BodyTest::GoldenFields& s) { s.faceVertex = -1; });
    add("face normal", [](BodyTest::GoldenFields& s) { s.faceNormal = 1; });
    add("face material", [](BodyTest::GoldenFields& s) { s.faceMaterial = 1; });
    add("face material below -1", [](BodyTest::GoldenFields& s) { s.faceMaterial = -2; });
    add("five levels", [](BodyTest::GoldenFields& s) { s.levels = 5; });
    add("face count past 16 bits", [](BodyTest::GoldenFields& s) { s.faceCount = 40000; });
    add("negative face count", [](BodyTest::GoldenFields& s) { s.faceCount = -1; });
    // The generator writes at most two faces, so a count of 3 runs past the end of the record.
    add("face count past the file", [](BodyTest::GoldenFields& s) { s.faceCount = 3; });
    // Two bones are written, but the name block still holds one name.
    add("names fewer than bones", [](BodyTest::GoldenFields& s) { s.boneCount = 2; });
    add("negative bone count", [](BodyTest::GoldenFields& s) { s.boneCount = -1; });
    // Destroy runs on every result, so a body that is wrongly accepted is still freed.
    for (const Case& c : cases)
    {
        geBody* body = LoadBody(GoldenBody(c.fields));
        EXPECT_EQ(body, nullptr) << c.what;
        geBody_Destroy(&body);
    }
    // A material face index of -1 is allowed.
    BodyTest::GoldenFields fields;
    // −1 is the one value below 0 that the reader accepts for a face's material.
    fields.faceMaterial = -1;
    geBody* body = LoadBody(GoldenBody(fields));
    EXPECT_NE(body, nullptr);
    geBody_Destroy(&body);
}

// Damaged input must be refused or loaded without a crash, for the engine-written file as a whole
// and for the geometry record inside an otherwise valid packed file.
TEST(Body, TruncatedAndFlippedFilesFailCleanly)
{
    // The whole body file and the geometry record inside a sound packed file.
    geBody* small = MakeSmallBody();
    const Bytes file = WriteBody(small);
    geBody_Destroy(&small);
    auto load = [](geVFile* a_File) {
        geBody* body = geBody_CreateFromFile(a_File);
        const bool loaded = body != nullptr;
        geBody_Destroy(&body);
        return loaded;
    };
    // The load lambda reports only whether a body came back and always destroys it.
    ActorTest::ExpectRobust(file, file.size(), load);

    const Bytes geometry = BodyTest::GoldenGeometry();
    // Every strict prefix of the record, from 0 bytes up to one byte short, must be refused.
    for (size_t n = 0; n < geometry.size(); ++n)
    {
        const Bytes prefix(geometry.begin(), geometry.begin() + static_cast<std::ptrdiff_t>(n));
        geBody* body = LoadBody(BodyTest::Pack({{"Geometry", prefix}}, {}));
        EXPECT_EQ(body, nullptr) << "geometry prefix of " << n << " bytes";
        geBody_Destroy(&body);
    }
    // Each byte is damaged with the low bit, the high bit and all bits flipped. No result is
    // expected; each load only has to return, and any body it makes is destroyed.
    for (size_t i = 0; i < geometry.size(); ++i)
        for (uint8_t mask : {uint8_t{0x01}, uint8_t{0x80}, uint8_t{0xFF}})
        {
            Bytes flipped = geometry;
            flipped[i] ^= mask;
            geBody* body = LoadBody(BodyTest::Pack({{"Geometry", flipped}}, {}));
            geBody_Destroy(&body);
        }
}

} // namespace
