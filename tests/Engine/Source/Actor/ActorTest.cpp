// Actor definitions and actors: actor files written by the engine and by
// the independent actor writer, a hand-laid golden file, refused and
// damaged files, poses from motions, cues, bone boxes and extent boxes,
// and references.
#include "ActorFixtures.h"
#include "BodyTestFiles.h"

#include "Actor.h"
#include "ActorDef.h"
#include "BodyInst.h"
#include "Pose.h"
#include "XFArray.h"

#include "ActorWriter/ActorFile.h"
#include "ActorWriter/DemoActors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace ActorFixture;
using ActorTest::Bytes;

namespace
{
namespace AW = ActorWriter;

// Wraps the bytes in a read-only memory file and returns whatever geActorDef_CreateFromFile makes
// of them. A null result means the file was refused. The caller owns a non-null definition and
// must destroy it.
geActorDef* LoadDef(const Bytes& a_File)
{
    ActorTest::ReadFile in(a_File);
    return geActorDef_CreateFromFile(in.File());
}

// Writes the definition into a fresh memory file and returns a copy of the bytes written. A failed
// write is recorded as a test failure, but whatever bytes exist are still returned.
Bytes WriteDef(const geActorDef* a_Def)
{
    ActorTest::WriteFile out;
    EXPECT_TRUE(geActorDef_WriteToFile(a_Def, out.File()));
    return out.Data();
}

// The small body and the wave motion, written by the engine.
Bytes EngineActorFile()
{
    // The returned bytes are a separate vector built from the memory block, so destroying the
    // definition afterwards does not affect them.
    geActorDef* def = geActorDef_Create();
    EXPECT_TRUE(geActorDef_SetBody(def, MakeSmallBody()));
    int count = 0;
    // The count output reports how many motions the definition now holds, so adding the first
    // motion must leave it at 1.
    EXPECT_TRUE(geActorDef_AddMotion(def, MakeWaveMotion(), &count));
    EXPECT_EQ(count, 1);
    const Bytes file = WriteDef(def);
    EXPECT_TRUE(geActorDef_Destroy(&def));
    return file;
}

// The same actor built with the independent writer.
Bytes WriterActorFile(AW::MotionForm a_Form)
{
    // Lays out, through the writer's own types, the same two bones, the same triangle and one
    // material that the engine file gets from MakeSmallBody and MakeWaveMotion. Both files must
    // then load to the same poses.
    AW::Body body;
    AW::Xform root = AW::XformTranslation(kRootOffset.x, kRootOffset.y, kRootOffset.z);
    AW::Xform arm = AW::XformTranslation(kArmOffset.x, kArmOffset.y, kArmOffset.z);
    // Parent -1 marks the root. "Arm" names parent 0, which is the index "Root" got from being
    // added first, so a parent must be added before its children.
    body.AddBone("Root", -1, root);
    body.AddBone("Arm", 0, arm);
    body.AddMaterial("Red", 255.0f, 0.0f, 0.0f);
    const AW::Vec3 n = {0, 0, 1};
    body.AddFace({{kCorner0.x, kCorner0.y, kCorner0.z}, n, 0.0f, 0.0f, 0},
                 {{kCorner1.x, kCorner1.y, kCorner1.z}, n, 1.0f, 0.0f, 0},
                 {{kCorner2.x, kCorner2.y, kCorner2.z}, n, 0.0f, 1.0f, 1}, 0);
    // The box runs from (-1,-1,-1) to (3,16,1), which encloses the rest corners (1,0,0), (3,0,0)
    // and (1,15,0).
    body.SetBoundingBox({-1, -1, -1}, {3, 16, 1});
    AW::Motion motion("Wave");
    AW::Path rootPath(AW::TranslationInterpolation::Linear, AW::RotationInterpolation::Slerp, false);
    AW::Path armPath(AW::TranslationInterpolation::Linear, AW::RotationInterpolation::Slerp, false);
    // Two keys, at times 0 and 1. Root turns about y and moves by RootMotionTranslation; Arm turns
    // about z and keeps a zero translation against its parent.
    for (float time : {0.0f, 1.0f})
    {
        const Vec3d t = RootMotionTranslation(time);
        rootPath.AddKey(time, AW::QuatFromAxisAngle({0, 1, 0}, Angle(time)), {t.x, t.y, t.z});
        armPath.AddKey(time, AW::QuatFromAxisAngle({0, 0, 1}, Angle(time)), {0, 0, 0});
    }
    motion.AddPath("Root", rootPath);
    motion.AddPath("Arm", armPath);
    // These events at 0.25 and 0.75 are what ExpectWavePoses and the cue tests read back.
    motion.AddEvent(0.25f, "step");
    motion.AddEvent(0.75f, "clap");
    AW::ActorFile file;
    file.SetBody(body);
    file.AddMotion(motion);
    // The same actor is written with either motion encoding, and each form is loaded separately by
    // the first test.
    return file.Write(a_Form);
}

// Lays out four bytes of tag, then three little-endian int32 fields: version, has-body flag and
// motion count, 16 bytes in all. Only the first four characters of a_Tag are written.
Bytes Header(int32_t a_Version, int32_t a_HasBody, int32_t a_MotionCount, const char* a_Tag = "ACTR")
{
    ActorTest::Builder b;
    b.Tag(a_Tag).I32(a_Version).I32(a_HasBody).I32(a_MotionCount);
    return b.Data();
}

// An actor file packed by the engine's packed file system from entries given as bytes.
Bytes PackActor(const Bytes& a_Header, const Bytes* a_Body, const std::vector<Bytes>& a_Motions,
                bool a_MotionsDirectory = true)
{
    // Builds a packed file system in memory with a "Header" entry, an optional "Body" entry and a
    // "Motions" directory whose entries are named "0", "1", … in list order. Passing false for
    // a_MotionsDirectory leaves the directory out entirely, even when there are no motions.
    ActorTest::WriteFile out;
    geVFile* packed = geVFile_OpenNewSystem(out.File(), VFILE_TYPE_PACKED, nullptr, nullptr,
                                            VFILE_OPEN_CREATE | VFILE_OPEN_DIRECTORY);
    EXPECT_TRUE(BodyTest::WriteEntry(packed, "Header", a_Header));
    if (a_Body != nullptr)
    {
        EXPECT_TRUE(BodyTest::WriteEntry(packed, "Body", *a_Body));
    }
    if (a_MotionsDirectory)
    {
        geVFile* motions = geVFile_Open(packed, "Motions", VFILE_OPEN_CREATE | VFILE_OPEN_DIRECTORY);
        for (size_t i = 0; i < a_Motions.size(); ++i)
            EXPECT_TRUE(BodyTest::WriteEntry(motions, std::to_string(i).c_str(), a_Motions[i]));
        // The motions directory is closed before the packed system that contains it, and the bytes
        // are taken only after both are closed.
        geVFile_Close(motions);
    }
    geVFile_Close(packed);
    return out.Data();
}

// "MTNB" 240, then name length 5 with names kept, type 0 (empty), "Idle".
Bytes GoldenEmptyMotion()
{
    ActorTest::Builder b;
    // Worked out, 5 | (1 << 16) is 65541, laid down as bytes 05 00 01 00. Zero("Idle") writes four
    // characters plus a terminator, which matches the length of 5. The whole entry is 17 bytes.
    b.Tag("MTNB").I32(240).U32(5u | (1u << 16)).Zero("Idle");
    return b.Data();
}

// Poses the actor from its first motion at a table of times.
void ExpectWavePoses(geActorDef* a_Def)
{
    // The times include 2.0, past the last key at 1.0, so ExpectedRoot and ExpectedArm also define
    // the pose after the motion ends.
    geActor* actor = geActor_Create(a_Def);
    ASSERT_NE(actor, nullptr);
    geMotion* wave = geActorDef_GetMotionByName(a_Def, "Wave");
    ASSERT_NE(wave, nullptr);
    for (float time : {0.0f, 0.25f, 0.5f, 1.0f, 2.0f})
    {
        SCOPED_TRACE(testing::Message() << "time " << time);
        ASSERT_TRUE(geActor_SetPose(actor, wave, time, nullptr));
        Xform x;
        ASSERT_TRUE(geActor_GetBoneTransform(actor, "Root", &x));
        ExpectXformNear(x, ExpectedRoot(time));
        ASSERT_TRUE(geActor_GetBoneTransform(actor, "Arm", &x));
        ExpectXformNear(x, ExpectedArm(time));
    }
    // The iterator covers 0 to 1, so both events come out in time order. Comparing 0.75 exactly is
    // sound because 0.75 is exact in float.
    geMotion_SetupEventIterator(wave, 0.0f, 1.0f);
    float time;
    const char* text;
    ASSERT_TRUE(geMotion_GetNextEvent(wave, &time, &text));
    EXPECT_STREQ(text, "step");
    ASSERT_TRUE(geMotion_GetNextEvent(wave, &time, &text));
    EXPECT_STREQ(text, "clap");
    EXPECT_EQ(time, 0.75f);
    EXPECT_TRUE(geActor_Destroy(&actor));
}

// Every writer's output must give the same definition: one motion named "Wave", case-sensitive
// bone lookup, and at level 0 three vertices, one face and two normals. It must then pose exactly
// as the engine's own file does.
TEST(ActorDef, FilesOfBothWritersLoadAndPose)
{
    const std::pair<const char*, Bytes> files[] = {
        {"engine", EngineActorFile()},
        {"writer, binary motions", WriterActorFile(AW::MotionForm::Binary)},
        {"writer, text motions", WriterActorFile(AW::MotionForm::Text)},
    };
    for (const auto& [what, file] : files)
    {
        SCOPED_TRACE(what);
        geActorDef* def = LoadDef(file);
        ASSERT_NE(def, nullptr);
        EXPECT_TRUE(geActorDef_IsValid(def));
        EXPECT_EQ(geActorDef_GetMotionCount(def), 1);
        EXPECT_STREQ(geActorDef_GetMotionName(def, 0), "Wave");
        EXPECT_TRUE(geActorDef_HasBone(def, "Arm"));
        EXPECT_FALSE(geActorDef_HasBone(def, "ARM"));
        const geBody* body = geActorDef_GetBody(def);
        ASSERT_NE(body, nullptr);
        int vertices, faces, normals;
        ASSERT_TRUE(geBody_GetGeometryStats(body, 0, &vertices, &faces, &normals));
        EXPECT_EQ(vertices, 3);
        EXPECT_EQ(faces, 1);
        EXPECT_EQ(normals, 2);
        ExpectWavePoses(def);
        EXPECT_TRUE(geActorDef_Destroy(&def));
        // A successful destroy also clears the caller's pointer.
        EXPECT_EQ(def, nullptr);
    }
}

TEST(ActorDef, GoldenFileLoads)
{
    // The body entry holds only the hand-laid geometry from BodyTest. The header is version 241,
    // with a body and one motion, the empty "Idle".
    const Bytes body = BodyTest::Pack({{"Geometry", BodyTest::GoldenGeometry()}}, {});
    geActorDef* def = LoadDef(PackActor(Header(241, 1, 1), &body, {GoldenEmptyMotion()}));
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(geActorDef_GetMotionCount(def), 1);
    EXPECT_NE(geActorDef_GetMotionByName(def, "Idle"), nullptr);
    EXPECT_TRUE(geActorDef_HasBone(def, "B"));
    geActor* actor = geActor_Create(def);
    ASSERT_NE(actor, nullptr);
    // Posing from a motion that has no keys must still succeed, and it leaves bone "B" at
    // translation zero.
    ASSERT_TRUE(geActor_SetPose(actor, geActorDef_GetMotionByName(def, "Idle"), 0.5f, nullptr));
    Xform x;
    ASSERT_TRUE(geActor_GetBoneTransform(actor, "B", &x));
    ExpectVecNear(x.Translation, {0, 0, 0});
    geActor_Destroy(&actor);
    geActorDef_Destroy(&def);
}

TEST(ActorDef, HeaderCasesAndMissingEntries)
{
    const Bytes body = BodyTest::Pack({{"Geometry", BodyTest::GoldenGeometry()}}, {});
    // Without a body: a definition that makes no actor.
    geActorDef* def = LoadDef(PackActor(Header(241, 0, 0), nullptr, {}));
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(geActorDef_GetBody(def), nullptr);
    EXPECT_EQ(geActorDef_GetMotionCount(def), 0);
    EXPECT_EQ(geActorDef_GetMotionByName(def, "Idle"), nullptr);
    EXPECT_EQ(geActor_Create(def), nullptr);
    geActorDef_Destroy(&def);

    // Dropping the last byte leaves 15 bytes, one short of the three int32 fields after the tag.
    Bytes shortHeader = Header(241, 0, 0);
    shortHeader.pop_back();
    struct Case
    {
        const char* what;
        Bytes file;
    };
    // Each case breaks a single rule of an otherwise loadable file. The cases are versions on both
    // sides of 241, a wrong tag, negative or huge counts, a count of 2 with one entry, a body flag
    // with no body entry, a missing "Motions" directory, a short header, a motion that is only its
    // tag, and bare header bytes outside a packed system.
    const Case refused[] = {
        {"version 240", PackActor(Header(240, 1, 0), &body, {})},
        {"version 242", PackActor(Header(242, 1, 0), &body, {})},
        {"tag", PackActor(Header(241, 1, 0, "ACTS"), &body, {})},
        {"negative motion count", PackActor(Header(241, 0, -1), nullptr, {})},
        {"huge motion count", PackActor(Header(241, 0, 0x7FFFFFFF), nullptr, {})},
        {"motion count past the entries", PackActor(Header(241, 0, 2), nullptr, {GoldenEmptyMotion()})},
        {"body missing", PackActor(Header(241, 1, 0), nullptr, {})},
        {"no \"Motions\"", PackActor(Header(241, 0, 0), nullptr, {}, false)},
        {"short header", PackActor(shortHeader, nullptr, {})},
        {"bad motion", PackActor(Header(241, 0, 1), nullptr, {Bytes{'M', 'T', 'N', 'B'}})},
        {"not packed", Header(241, 0, 0)},
    };
    for (const Case& c : refused)
        EXPECT_EQ(LoadDef(c.file), nullptr) << c.what;
}

TEST(ActorDef, TruncatedAndFlippedFilesFailCleanly)
{
    // Returns true only when a definition was made. It then creates an actor, poses every motion
    // at 0.5 and computes the bone box, so damaged input is also tested through use and not only
    // through parsing. Everything it makes is freed before it returns.
    auto load = [](geVFile* a_File) {
        geActorDef* def = geActorDef_CreateFromFile(a_File);
        if (def == nullptr)
            return false;
        // Whatever loads must pose and transform without harm.
        geActor* actor = geActor_Create(def);
        if (actor != nullptr)
        {
            for (int i = 0; i < geActorDef_GetMotionCount(def); ++i)
                geActor_SetPose(actor, geActorDef_GetMotionByIndex(def, i), 0.5f, nullptr);
            ExtentBox box;
            geActor_ComputeBoneExtBox(actor, &box);
            geActor_Destroy(&actor);
        }
        geActorDef_Destroy(&def);
        return true;
    };
    const Bytes file = EngineActorFile();
    // Every proper prefix of the engine's file must be refused. Flips in its first 96 bytes may
    // load or fail, but they must go through load without harm.
    ActorTest::ExpectRobust(file, 96, load);

    // Each byte of the "Header" entry flipped in an otherwise sound file.
    const Bytes body = BodyTest::Pack({{"Geometry", BodyTest::GoldenGeometry()}}, {});
    const Bytes header = Header(241, 1, 1);
    int loaded = 0;
    // The 16 header bytes times three masks give 48 attempts. HasBody's four bytes give 12 loads
    // whether the flip leaves the flag zero or nonzero. On the motion count, only mask 0x01 on its
    // low byte turns 1 into 0. Masks 0x80 and 0xFF give 129 and 254, which run past the single
    // entry.
    for (size_t i = 0; i < header.size(); ++i)
        for (uint8_t mask : {uint8_t{0x01}, uint8_t{0x80}, uint8_t{0xFF}})
        {
            Bytes flipped = header;
            flipped[i] ^= mask;
            ActorTest::ReadFile in(PackActor(flipped, &body, {GoldenEmptyMotion()}));
            loaded += load(in.File()) ? 1 : 0;
        }
    // Only flips of HasBody (12) and the motion count 1 -> 0 leave a loadable file.
    EXPECT_EQ(loaded, 13);
}

TEST(ActorDef, ReferencesKeepTheDefinitionWhileActorsLive)
{
    geActorDef* def = geActorDef_Create();
    ASSERT_TRUE(geActorDef_SetBody(def, MakeSmallBody()));
    // geActor_GetCount counts live actors across the process, so the test compares against a
    // snapshot instead of an absolute number.
    const int before = geActor_GetCount();
    geActor* actor = geActor_Create(def);
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(geActor_GetCount(), before + 1);
    EXPECT_TRUE(geActor_IsValid(actor));
    EXPECT_EQ(geActor_GetActorDef(actor), def);
    EXPECT_EQ(geActor_GetPuppet(actor), nullptr);

    // The actor's reference refuses a new body and survives the creator's destroy.
    geBody* other = MakeSmallBody();
    // While an actor refers to the definition, a new body is refused and ownership stays with the
    // caller, which must destroy it.
    EXPECT_FALSE(geActorDef_SetBody(def, other));
    geBody_Destroy(&other);
    geActorDef* handle = def;
    // This destroy fails and leaves the handle unchanged, because the actor still holds a
    // reference.
    EXPECT_FALSE(geActorDef_Destroy(&handle));
    EXPECT_EQ(handle, def);

    // A held actor is only released by the first destroy.
    geActor_AddRef(actor);
    geActor* held = actor;
    EXPECT_FALSE(geActor_Destroy(&held));
    EXPECT_NE(held, nullptr);
    int value = 7;
    // The user-data pointer is stored and handed back as is.
    geActor_SetUserData(actor, &value);
    EXPECT_EQ(geActor_GetUserData(actor), &value);
    EXPECT_TRUE(geActor_Destroy(&actor));
    EXPECT_EQ(actor, nullptr);
    EXPECT_EQ(geActor_GetCount(), before);
    // The creator's destroy came first, so the actor's was the last one and
    // freed the definition (leak checks see it).
}

// Makes a definition with the small body and one actor over it. When a_EmptyBone is true, an extra
// bone "Empty" is added under bone 0 with a null attachment, for the box tests.
geActor* SmallActor(geActorDef** a_Def, bool a_EmptyBone = false)
{
    *a_Def = geActorDef_Create();
    geBody* body = MakeSmallBody();
    int index;
    if (a_EmptyBone)
    {
        EXPECT_TRUE(geBody_AddBone(body, 0, "Empty", nullptr, &index));
    }
    EXPECT_TRUE(geActorDef_SetBody(*a_Def, body));
    return geActor_Create(*a_Def);
}

// The actor must be destroyed first. geActorDef_Destroy returns true only once no actor still
// refers to the definition.
void Release(geActor** a_Actor, geActorDef** a_Def)
{
    EXPECT_TRUE(geActor_Destroy(a_Actor));
    EXPECT_TRUE(geActorDef_Destroy(a_Def));
}

TEST(Actor, BonesByNameAndTheirTransforms)
{
    geActorDef* def;
    geActor* actor = SmallActor(&def);
    int index = 5;
    // A null name succeeds and gives index -1. The preset 5 shows the output really is written.
    EXPECT_TRUE(geActor_FindBoneIndex(actor, nullptr, &index));
    EXPECT_EQ(index, -1);
    EXPECT_TRUE(geActor_FindBoneIndex(actor, "Arm", &index));
    EXPECT_EQ(index, 1);
    // Clearing the log first makes the last report the one from this failed lookup, and its text
    // must name the missing bone.
    ErrorLog_Clear();
    EXPECT_FALSE(geActor_FindBoneIndex(actor, "Leg", &index));
    int32_t number;
    const char* text;
    ASSERT_TRUE(ErrorLog_Report(ErrorLog_Count() - 1, &number, &text));
    EXPECT_NE(std::string(text).find("Leg"), std::string::npos) << text;

    // An unknown bone leaves the output alone.
    Xform x = Translation({9, 9, 9});
    EXPECT_FALSE(geActor_GetBoneTransform(actor, "Leg", &x));
    ExpectVecNear(x.Translation, {9, 9, 9});

    // Turning a bone through its rest transform, on top of the motion.
    geMotion* wave = MakeWaveMotion();
    geActor_SetPose(actor, wave, 0.0f, nullptr);
    // At wave time 0 the root is at (1,0,0). A quarter turn about x carries the arm offset
    // (0,10,0) to (0,0,10), so the arm lands at (1,0,10).
    const Xform bent = Rotation(1, 0, 0, 0.5f * kPi);
    Xform attachment;
    ASSERT_TRUE(geActor_GetBoneAttachment(actor, "Root", &attachment));
    Xform turned;
    Xform_Multiply(&attachment, &bent, &turned);
    ASSERT_TRUE(geActor_SetBoneTransform(actor, "Root", &turned));
    ASSERT_TRUE(geActor_GetBoneTransform(actor, "Arm", &x));
    ExpectVecNear(x.Translation, {1, 0, 10});

    // Scale and clearing.
    ASSERT_TRUE(geActor_SetScale(actor, 1, 2, 1));
    Vec3d scale;
    geActor_GetScale(actor, &scale);
    ExpectVecNear(scale, {1, 2, 1});
    // Clearing keeps the turned root, so the expected (1,0,20) works out as follows. The arm
    // offset (0,10,0) is stretched by y scale 2 to (0,20,0), turned about x to (0,0,20), then
    // moved by the root's (1,0,0).
    ASSERT_TRUE(geActor_ClearPose(actor, nullptr));
    ASSERT_TRUE(geActor_GetBoneTransform(actor, "Arm", &x));
    ExpectVecNear(x.Translation, {1, 0, 20});
    geMotion_Destroy(&wave);
    Release(&actor, &def);
}

TEST(Actor, BlendPoseEasesUnlessLinear)
{
    geActorDef* def;
    geActor* actor = SmallActor(&def);
    geMotion* wave = MakeWaveMotion();
    // From time 0 to time 1 the wave root moves 4 units along x. Blending one quarter of the way
    // gives 2.0 with type 0. With type 1 it gives 1.625, because 0.15625 is 3t²−2t³ at t = 0.25.
    for (int type : {1, 0})
    {
        geActor_SetBlendingType(actor, type);
        geActor_SetPose(actor, wave, 0.0f, nullptr);
        geActor_BlendPose(actor, wave, 1.0f, nullptr, 0.25f);
        Xform x;
        ASSERT_TRUE(geActor_GetBoneTransform(actor, "Root", &x));
        const float blend = type ? 0.15625f : 0.25f;
        ExpectVecNear(x.Translation, {1.0f + 4.0f * blend, 0, 0});
    }
    geMotion_Destroy(&wave);
    Release(&actor, &def);
}

TEST(Actor, CuesLayerBlendAndRetire)
{
    geActorDef* def;
    geActor* actor = SmallActor(&def);
    geMotion* wave = MakeWaveMotion();
    geMotion* hold = MakeHoldMotion();

    // The wave at full strength, with the hold over it at half strength.
    ASSERT_TRUE(geActor_AddCue(actor, wave, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, nullptr));
    ASSERT_TRUE(geActor_AddCue(actor, hold, 1.0f, 0.0f, 0.0f, 0.0f, 0.5f, nullptr));
    // After half a second the wave is at 45 degrees and 2 units out. The half-strength hold pulls
    // that halfway to rest: half the angle, and x at 1 plus half of 2.
    ASSERT_TRUE(geActor_StepCues(actor, 0.5f));
    Xform x;
    ASSERT_TRUE(geActor_GetBoneTransform(actor, "Root", &x));
    // The wave at 0.5 (45 degrees, 2 units) blended half way to rest.
    Xform expected = Rotation(0, 1, 0, 0.5f * Angle(0.5f));
    expected.Translation = {1.0f + 0.5f * 2.0f, 0.0f, 0.0f};
    ExpectXformNear(x, expected);
    float time;
    const char* text;
    // Stepping from 0 to 0.5 passes only "step", at 0.25. Once read, an event is not returned
    // again, so the next call fails until a later step passes "clap".
    ASSERT_TRUE(geActor_GetNextCueEvent(actor, &time, &text));
    EXPECT_STREQ(text, "step");
    EXPECT_FALSE(geActor_GetNextCueEvent(actor, &time, &text));
    ASSERT_TRUE(geActor_StepCues(actor, 0.5f));
    ASSERT_TRUE(geActor_GetNextCueEvent(actor, &time, &text));
    EXPECT_STREQ(text, "clap");

    // The same cue through one bone chain, and applied at a time.
    ASSERT_TRUE(geActor_ApplyCuesForBone(actor, "Arm", 0.0f));
    // Stepping cues for a bone the body lacks fails; for a known bone it succeeds.
    EXPECT_FALSE(geActor_StepCuesForBone(actor, "Leg", 0.0f));
    ASSERT_TRUE(geActor_StepCuesForBone(actor, "Arm", 0.0f));

    // A new full cue over the same joints hides both older ones.
    ASSERT_TRUE(geActor_AddCue(actor, wave, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, nullptr));
    ASSERT_TRUE(geActor_StepCues(actor, 0.1f));
    EXPECT_TRUE(geActor_RemoveLastCue(actor));
    // The second removal fails, which shows that stepping already retired the two older cues under
    // the new full one, not just covered them.
    EXPECT_FALSE(geActor_RemoveLastCue(actor));

    // A cue fading out over one second is gone once it has faded.
    ASSERT_TRUE(geActor_AddCue(actor, wave, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, nullptr));
    ASSERT_TRUE(geActor_StepCues(actor, 0.5f));
    // Across 1.5 seconds the one-second fade has ended, so no cue is left to remove.
    ASSERT_TRUE(geActor_StepCues(actor, 1.0f));
    EXPECT_FALSE(geActor_RemoveLastCue(actor));

    // Cues must keep their names, and a removed index fails.
    geMotion* unnamed = geMotion_Create(0);
    EXPECT_FALSE(geActor_AddCue(actor, unnamed, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, nullptr));
    // No cue exists at this point, so index 0 is refused.
    EXPECT_FALSE(geActor_RemoveCue(actor, 0));
    geMotion_Destroy(&unnamed);

    // Base transforms of cues are multiplied.
    const Xform base = Translation({0, 0, 5});
    ASSERT_TRUE(geActor_AddCue(actor, wave, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, &base));
    const Xform lift = Translation({0, 3, 0});
    ASSERT_TRUE(geActor_MultiplyCueTransforms(actor, &lift));
    ASSERT_TRUE(geActor_ApplyCues(actor, 0.0f));
    ASSERT_TRUE(geActor_GetBoneTransform(actor, nullptr, &x));
    ExpectVecNear(x.Translation, {0, 3, 5});
    EXPECT_TRUE(geActor_RemoveCue(actor, 0));

    geMotion_Destroy(&hold);
    geMotion_Destroy(&wave);
    Release(&actor, &def);
}

TEST(Actor, BoneBoxesAndExtentBoxes)
{
    geActorDef* def;
    geActor* actor = SmallActor(&def, true);
    ExtentBox box;
    // With the extra empty bone, the whole-body bone box still spans only the rest corners
    // (1,0,0), (3,0,0) and (1,15,0). A bone with no geometry has no box of its own.
    ASSERT_TRUE(geActor_ComputeBoneExtBox(actor, &box));
    ExpectVecNear(box.Min, {1, 0, 0});
    ExpectVecNear(box.Max, {3, 15, 0});
    EXPECT_FALSE(geActor_GetBoneExtBoxByName(actor, "Empty", &box));
    ASSERT_TRUE(geActor_GetBoneExtBoxByName(actor, "Arm", &box));
    ExpectVecNear(box.Min, {1, 15, 0});

    // Turned a quarter about y, the root bone's box (0..2 along x) lies along -z or +z.
    geMotion* wave = MakeWaveMotion();
    geActor_SetPose(actor, wave, 1.0f, nullptr);
    Vec3d corner, dx, dy, dz;
    ASSERT_TRUE(geActor_GetBoneBoxCornersByName(actor, "Root", &corner, &dx, &dy, &dz));
    // At wave time 1 the root has moved from x=1 to x=5, so the corner of its box sits there.
    ExpectVecNear(corner, {5, 0, 0});
    Vec3d axis;
    const Xform root = ExpectedRoot(1.0f);
    const Vec3d two = {2, 0, 0};
    // The box edge along x is the root's local (2,0,0) turned by the root's rotation.
    Xform_Rotate(&root, &two, &axis);
    ExpectVecNear(dx, axis);
    ASSERT_TRUE(geActor_GetBoneExtBoxByName(actor, nullptr, &box)); // the whole-body box

    // The extent box follows its bone's translation, rotation ignored.
    ExtentBox own;
    ExtentBox_Set(&own, -1, -1, -1, 1, 1, 1);
    ASSERT_TRUE(geActor_SetExtBox(actor, &own, "Arm"));
    ASSERT_TRUE(geActor_GetExtBox(actor, &box));
    // At time 1 the arm is at (5,10,0), because turning about y leaves the offset (0,10,0) alone.
    // The ±1 box is moved there without being turned.
    ExpectVecNear(box.Min, {4, 9, 0 - 1});
    ExpectVecNear(box.Max, {6, 11, 1});
    ExtentBox other;
    ExtentBox_Set(&other, 0, 0, 0, 2, 2, 2);
    // The unknown bone makes the call fail, but the new box is stored and still follows "Arm". Its
    // 0..2 corners moved by (5,10,0) give the minimum (5,10,0).
    EXPECT_FALSE(geActor_SetExtBox(actor, &other, "Leg")); // stored, bone kept
    ASSERT_TRUE(geActor_GetExtBox(actor, &box));
    ExpectVecNear(box.Min, {5, 10, 0});

    // Render hints: all zeros stay disabled; an unknown bone changes nothing.
    int enabled = -1;
    ExtentBox zero = {};
    // A box of all zeros leaves the hint disabled even though the call succeeds.
    ASSERT_TRUE(geActor_SetRenderHintBox(actor, &zero, nullptr));
    geActor_GetRenderHintBox(actor, &box, &enabled);
    EXPECT_EQ(enabled, 0);
    EXPECT_FALSE(geActor_SetRenderHintBox(actor, &own, "Leg"));
    geActor_GetRenderHintBox(actor, &box, &enabled);
    EXPECT_EQ(enabled, 0);
    ASSERT_TRUE(geActor_SetRenderHintBox(actor, &own, "Root"));
    geActor_GetRenderHintBox(actor, &box, &enabled);
    EXPECT_EQ(enabled, 1);
    // The hint box follows the root's (5,0,0), so the maximum (1,1,1) becomes (6,1,1).
    ExpectVecNear(box.Max, {6, 1, 1});
    geMotion_Destroy(&wave);
    Release(&actor, &def);
}

TEST(Actor, AttachedActorsFollowTheirMaster)
{
    geActorDef* def;
    geActor* master = SmallActor(&def);
    geActor* slave = geActor_Create(def);
    ASSERT_NE(slave, nullptr);
    const Xform offset = Translation({0, 2, 0});
    // Attaching to a bone the master lacks fails.
    EXPECT_FALSE(geActor_Attach(slave, nullptr, master, "Leg", &offset));
    ASSERT_TRUE(geActor_Attach(slave, nullptr, master, "Arm", &offset));
    Xform x;
    ASSERT_TRUE(geActor_GetBoneTransform(slave, "Root", &x));
    // The master's arm rests at (1,10,0). The offset lifts that to (1,12,0), and the slave root's
    // own (1,0,0) puts it at (2,12,0).
    ExpectVecNear(x.Translation, {2, 12, 0});
    ASSERT_TRUE(geActor_Detach(slave));
    ASSERT_TRUE(geActor_GetBoneTransform(slave, "Root", &x));
    // After detaching, the slave root is back at its rest translation.
    ExpectVecNear(x.Translation, {1, 0, 0});
    geActor_Destroy(&slave);
    Release(&master, &def);
}

// A pose made from a body's bones, as the actor makes it.
gePose* PoseOf(const geBody* a_Body)
{
    gePose* pose = gePose_Create();
    // Joints are appended in the body's bone order, so pose joint i is body bone i, and each
    // parent index already exists when its child is added. The skin test relies on this when it
    // looks up ReferenceBoneIndex in the pose.
    for (int i = 0; i < geBody_GetBoneCount(a_Body); ++i)
    {
        const char* name;
        Xform attachment;
        int parent, index;
        EXPECT_TRUE(geBody_GetBone(a_Body, i, &name, &attachment, &parent));
        EXPECT_TRUE(gePose_AppendJoint(pose, parent, name, &attachment, &index));
    }
    return pose;
}

Vec3d VertexOf(const geBodyInst_Geometry* a_G, int a_Index)
{
    const geBodyInst_SkinVertex& v = a_G->SkinVertices[a_Index];
    return {v.X, v.Y, v.Z};
}

TEST(BodyInst, SkinInWorldSpaceForAPose)
{
    geBody* body = MakeSmallBody();
    gePose* pose = PoseOf(body);
    geBodyInst* instance = geBodyInst_Create(body);
    ASSERT_NE(instance, nullptr);
    geMotion* wave = MakeWaveMotion();
    const Vec3d one = {1, 1, 1};

    struct Case
    {
        float time;
        Vec3d scale;
    };
    // The cases cover rest and end times at unit scale, plus two uneven scales, so stretching is
    // checked on more than one axis.
    const Case cases[] = {{0.0f, one}, {1.0f, one}, {0.5f, {1, 2, 1}}, {1.0f, {3, 1, 2}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "time " << c.time << " scale y " << c.scale.y);
        gePose_SetScale(pose, &c.scale);
        gePose_SampleMotion(pose, wave, c.time, nullptr);
        const geBodyInst_Geometry* g =
            geBodyInst_GetGeometry(instance, &c.scale, gePose_GetAllJointTransforms(pose), 0, nullptr);
        ASSERT_NE(g, nullptr);
        ASSERT_EQ(g->SkinVertexCount, 3);
        ASSERT_EQ(g->FaceCount, 1);
        // Each corner: its bone's world transform applied to the corner
        // stretched along the bone's own axes.
        const Vec3d corners[3] = {kCorner0, kCorner1, kCorner2};
        // The running box starts inverted at ±9e9, so the first corner sets both its minimum and
        // its maximum.
        Vec3d min = {9e9f, 9e9f, 9e9f}, max = {-9e9f, -9e9f, -9e9f};
        for (int corner = 0; corner < 3; ++corner)
        {
            // In the face list, element 1 holds the material and elements 2, 4 and 6 hold the
            // vertex indices of the three corners.
            const int vertex = g->FaceList[2 + 2 * corner];
            const int bone = g->SkinVertices[vertex].ReferenceBoneIndex;
            Xform world;
            ASSERT_TRUE(gePose_GetJointTransform(pose, bone, &world));
            const Vec3d stretched = {corners[corner].x * c.scale.x, corners[corner].y * c.scale.y,
                                     corners[corner].z * c.scale.z};
            Vec3d expected;
            Xform_Transform(&world, &stretched, &expected);
            ExpectVecNear(VertexOf(g, vertex), expected);
            ExtentBox grow = {min, max};
            ExtentBox_ExtendToEnclose(&grow, &expected);
            min = grow.Min;
            max = grow.Max;
        }
        ExpectVecNear(g->Mins, min);
        ExpectVecNear(g->Maxs, max);
        EXPECT_EQ(g->FaceList[1], 0); // material
        // Normals turn with their bone but are not stretched.
        Xform root;
        ASSERT_TRUE(gePose_GetJointTransform(pose, 0, &root));
        Vec3d normal;
        const Vec3d z = {0, 0, 1};
        Xform_Rotate(&root, &z, &normal);
        ExpectVecNear(g->Normals[0], normal);
    }
    // At time 0 and scale 1 the numbers are plain: root at (1,0,0), arm at (1,10,0).
    gePose_SetScale(pose, &one);
    gePose_SampleMotion(pose, wave, 0.0f, nullptr);
    const geBodyInst_Geometry* g =
        geBodyInst_GetGeometry(instance, &one, gePose_GetAllJointTransforms(pose), 0, nullptr);
    ASSERT_NE(g, nullptr);
    ExpectVecNear(VertexOf(g, g->FaceList[2]), {1, 0, 0});
    // At rest, corner 1 of the root is at (1,0,0) plus (2,0,0). Corner 2 is on the arm at (1,10,0)
    // plus (0,5,0).
    ExpectVecNear(VertexOf(g, g->FaceList[4]), {3, 0, 0});
    ExpectVecNear(VertexOf(g, g->FaceList[6]), {1, 15, 0});

    // A transform array of the wrong size and a level outside 0..3 fail.
    XFArray* wrong = XFArray_Create(1);
    // The small body has two bones, so a one-entry transform array is refused, as is level 4.
    EXPECT_EQ(geBodyInst_GetGeometry(instance, &one, wrong, 0, nullptr), nullptr);
    EXPECT_EQ(geBodyInst_GetGeometry(instance, &one, gePose_GetAllJointTransforms(pose), 4, nullptr), nullptr);
    XFArray_Destroy(&wrong);
    geMotion_Destroy(&wave);
    geBodyInst_Destroy(&instance);
    gePose_Destroy(&pose);
    geBody_Destroy(&body);
}

// A camera stand-in: moves points 10 units away and projects x/z, y/z.
Vec3d* TestProject(const void*, const Vec3d* a_Point, Vec3d* a_Result)
{
    // Points in front of the camera have negative z, so depth is positive. With depth 10, a point
    // at x=3 maps to 100 + 50·3/10 = 115.
    const float depth = -a_Point->z;
    Vec3d_Set(a_Result, 100.0f + 50.0f * a_Point->x / depth, 100.0f - 50.0f * a_Point->y / depth, depth);
    return a_Result;
}

TEST(BodyInst, ViewProjectsAndEmptyBodyKeepsEmptyBox)
{
    geBody* body = MakeSmallBody();
    gePose* pose = PoseOf(body);
    geBodyInst* instance = geBodyInst_Create(body);
    const Vec3d one = {1, 1, 1};
    geBodyInst_View view;
    // Moving world points by -10 along z puts the body 10 units in front, so every corner gets
    // depth 10.
    view.CameraSpace = Translation({0, 0, -10});
    view.Camera = nullptr;
    view.Project = TestProject;
    const geBodyInst_Geometry* g =
        geBodyInst_GetGeometry(instance, &one, gePose_GetAllJointTransforms(pose), 0, &view);
    ASSERT_NE(g, nullptr);
    // Corner 1 of "Root" is at world (3, 0, 0): screen (115, 100), depth 10.
    ExpectVecNear(VertexOf(g, g->FaceList[4]), {115, 100, 10});
    // The other projected corners are (105,100,10) and (105,25,10), so the maximum is taken in
    // projected space and equals corner 1.
    ExpectVecNear(g->Maxs, {115, 100, 10});
    geBodyInst_Destroy(&instance);

    geBody* empty = geBody_Create();
    instance = geBodyInst_Create(empty);
    XFArray* none = XFArray_Create(0);
    g = geBodyInst_GetGeometry(instance, &one, none, 0, nullptr);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->SkinVertexCount, 0);
    // An empty body leaves the box at its inverted starting values. The wide tolerance allows for
    // float rounding at that size.
    ExpectVecNear(g->Mins, {9e9f, 9e9f, 9e9f}, 1e3f);
    ExpectVecNear(g->Maxs, {-9e9f, -9e9f, -9e9f}, 1e3f);
    XFArray_Destroy(&none);
    geBodyInst_Destroy(&instance);
    geBody_Destroy(&empty);
    gePose_Destroy(&pose);
    geBody_Destroy(&body);
}

TEST(ActorDef, DemoActorsOfTheWriterLoadAndPose)
{
    // Each demo is loaded in both motion forms, and its counts, bone names and motion names must
    // match what the writer built, index by index.
    for (const AW::ActorFile& demo : {AW::BuildBoxActor(), AW::BuildWalkerActor()})
        for (AW::MotionForm form : {AW::MotionForm::Binary, AW::MotionForm::Text})
        {
            geActorDef* def = LoadDef(demo.Write(form));
            ASSERT_NE(def, nullptr);
            ASSERT_EQ(geActorDef_GetMotionCount(def), static_cast<int>(demo.Motions().size()));
            const geBody* body = geActorDef_GetBody(def);
            ASSERT_EQ(geBody_GetBoneCount(body), static_cast<int>(demo.GetBody()->BoneCount()));
            geActor* actor = geActor_Create(def);
            ASSERT_NE(actor, nullptr);
            gePose* pose = PoseOf(body);
            geBodyInst* instance = geBodyInst_Create(body);
            for (int m = 0; m < geActorDef_GetMotionCount(def); ++m)
            {
                geMotion* motion = geActorDef_GetMotionByIndex(def, m);
                EXPECT_STREQ(geMotion_GetName(motion), demo.Motions()[static_cast<size_t>(m)].Name().c_str());
                float start = 0, end = 0;
                geMotion_GetTimeExtents(motion, &start, &end);
                // Each motion is posed at its start, middle and end. At each time, bones must be
                // finite, the box computed, and the skinned counts must equal the writer's.
                for (float time : {start, 0.5f * (start + end), end})
                {
                    ASSERT_TRUE(geActor_SetPose(actor, motion, time, nullptr));
                    for (size_t b = 0; b < demo.GetBody()->BoneCount(); ++b)
                    {
                        Xform x;
                        ASSERT_TRUE(geActor_GetBoneTransform(actor, demo.GetBody()->BoneName(b).c_str(), &x));
                        EXPECT_TRUE(std::isfinite(x.Translation.x) && std::isfinite(x.Translation.y));
                    }
                    ExtentBox box;
                    EXPECT_TRUE(geActor_ComputeBoneExtBox(actor, &box));
                    gePose_SampleMotion(pose, motion, time, nullptr);
                    const Vec3d one = {1, 1, 1};
                    const geBodyInst_Geometry* g =
                        geBodyInst_GetGeometry(instance, &one, gePose_GetAllJointTransforms(pose), 0, nullptr);
                    ASSERT_NE(g, nullptr);
                    EXPECT_EQ(g->SkinVertexCount, static_cast<int>(demo.GetBody()->VertexCount()));
                    EXPECT_EQ(g->FaceCount, static_cast<int>(demo.GetBody()->FaceCount()));
                }
            }
            // The walker's steps come out of its cues.
            geMotion* walk = geActorDef_GetMotionByName(def, "Walk");
            ASSERT_NE(walk, nullptr);
            ASSERT_TRUE(geActor_AddCue(actor, walk, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, nullptr));
            float start = 0, end = 0;
            geMotion_GetTimeExtents(walk, &start, &end);
            // Stepping 0.01 past the end also takes in events placed at the end time.
            ASSERT_TRUE(geActor_StepCues(actor, end + 0.01f));
            int events = 0;
            float time;
            const char* text;
            while (geActor_GetNextCueEvent(actor, &time, &text))
                events += 1;
            // Only demos with a "LeftLeg" bone must yield at least two events; for the others the
            // count is not checked.
            if (geActorDef_HasBone(def, "LeftLeg"))
            {
                EXPECT_GE(events, 2);
            }
            geBodyInst_Destroy(&instance);
            gePose_Destroy(&pose);
            geActor_Destroy(&actor);
            geActorDef_Destroy(&def);
        }
}

} // namespace
