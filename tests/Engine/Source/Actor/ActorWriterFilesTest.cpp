// Files made by the independent actor writer load through the engine's
// readers and sample like the same data built in the engine.
#include "ActorTestFiles.h"
#include "Motion.h"
#include "Path.h"
#include "StrBlock.h"
#include "TKEvents.h"

#include "ActorWriter/DemoActors.h"
#include "ActorWriter/Motion.h"

#include <string>

#include <gtest/gtest.h>

#include <algorithm>

using namespace ActorTest;

namespace
{
namespace AW = ActorWriter;

// One keyframe shared by the writer-side and engine-side builders, so both paths are built from
// the same numbers.
struct KeySpec
{
    // Time in seconds of the key, rotation angle about the fixed axis, and the translation
    // components.
    float time, angle, x, y, z;
};

// The same keys for both sides: a rotation about the axis (0.6, 0.8, 0) and a position.
const KeySpec kHips[] = {{0.0f, 0.0f, 0, 0, 0}, {0.5f, 0.8f, 1, 0, 0}, {1.0f, 1.6f, 1, 2, 0}, {2.0f, 0.4f, 0, 2, 3}};
// Three keys whose first and last poses match, used for the looped path, so the wrap back to the
// start has no jump.
const KeySpec kTail[] = {{0.0f, 0.2f, 0, 1, 0}, {0.75f, -0.9f, 2, 1, 1}, {1.5f, 0.2f, 0, 1, 0}};

// Builds the engine quaternion for a_Angle about the same axis that WriterPath passes to
// AW::QuatFromAxisAngle, so the two sides start from the same rotation.
Quat EngineRotation(float a_Angle)
{
    const Vec3d axis = {0.6f, 0.8f, 0.0f};
    Quat q;
    Quat_SetFromAxisAngle(&q, &axis, a_Angle);
    return q;
}

// Builds the writer's path key by key from the first a_Count entries of a_Keys; a_Count must not
// exceed the array length.
AW::Path WriterPath(const KeySpec* a_Keys, size_t a_Count, AW::TranslationInterpolation a_T,
                    AW::RotationInterpolation a_R, bool a_Looped)
{
    AW::Path path(a_T, a_R, a_Looped);
    for (size_t i = 0; i < a_Count; ++i)
    {
        const KeySpec& k = a_Keys[i];
        path.AddKey(k.time, AW::QuatFromAxisAngle({0.6f, 0.8f, 0.0f}, k.angle), {k.x, k.y, k.z});
    }
    return path;
}

// Builds the engine twin of WriterPath. Each key becomes an Xform whose rotation comes from the
// quaternion and whose translation is set afterwards, then goes in on all channels. EXPECT_TRUE
// records a rejected key but keeps building, so a bad key shows up as a sample mismatch as well.
gePath* EnginePath(const KeySpec* a_Keys, size_t a_Count, int a_T, int a_R, int a_Looped)
{
    gePath* path = gePath_Create(a_T, a_R, a_Looped);
    for (size_t i = 0; i < a_Count; ++i)
    {
        const KeySpec& k = a_Keys[i];
        const Quat q = EngineRotation(k.angle);
        Xform x;
        Quat_ToMatrix(&q, &x);
        Vec3d_Set(&x.Translation, k.x, k.y, k.z);
        EXPECT_TRUE(gePath_AddKey(path, GE_PATH_ALL_CHANNELS, k.time, &x));
    }
    return path;
}

// Events are added out of time order (1.5 before 1.0), so the loaded motion must hand them back
// sorted for the event check in the first test to pass.
AW::Motion WriterMotion()
{
    AW::Motion motion("run");
    motion.AddPath("Hips", WriterPath(kHips, 4, AW::TranslationInterpolation::Hermite,
                                      AW::RotationInterpolation::Squad, false));
    motion.AddPath("Tail", WriterPath(kTail, 3, AW::TranslationInterpolation::Linear,
                                      AW::RotationInterpolation::Slerp, true));
    motion.AddEvent(0.5f, "step");
    motion.AddEvent(1.5f, "step");
    motion.AddEvent(1.0f, "breathe");
    return motion;
}

// Engine-built reference for WriterMotion: the same name, bone names, keys and interpolation
// choices, with no events. The helper's own path handles are released once both are added, and the
// caller keeps only the motion.
geMotion* EngineMotion()
{
    geMotion* motion = geMotion_Create(1);
    geMotion_SetName(motion, "run");
    gePath* hips = EnginePath(kHips, 4, GE_PATH_INTERPOLATE_HERMITE, GE_PATH_INTERPOLATE_SQUAD, 0);
    gePath* tail = EnginePath(kTail, 3, GE_PATH_INTERPOLATE_LINEAR, GE_PATH_INTERPOLATE_SLERP, 1);
    EXPECT_TRUE(geMotion_AddPath(motion, hips, "Hips", nullptr));
    EXPECT_TRUE(geMotion_AddPath(motion, tail, "Tail", nullptr));
    gePath_Destroy(&hips);
    gePath_Destroy(&tail);
    return motion;
}

// Copies the bytes out of a writer so a ReadFile can be built from them.
Bytes BytesOf(const AW::ByteWriter& a_Writer)
{
    return a_Writer.Data();
}

// Compares both bones of two motions sample by sample. Quaternions use Quat_Compare and positions
// are compared per component, each with a_Tolerance, and every failure names the bone and time.
void ExpectSameSamples(geMotion* a_Expected, geMotion* a_Loaded, float a_Tolerance)
{
    for (const char* bone : {"Hips", "Tail"})
    {
        // Starts before the first key and runs past the last key of both paths (2.0 for Hips, 1.5
        // for the looped Tail), so clamping and looping are compared as well as in-between values;
        // at 0.23 steps that is about 22 samples per bone.
        for (float t = -1.0f; t < 4.0f; t += 0.23f)
        {
            Quat q, qLoaded;
            Vec3d v, vLoaded;
            // ASSERT in a void helper returns only from this helper, so a bone that cannot be
            // sampled stops that comparison, not the whole test.
            ASSERT_TRUE(geMotion_SampleChannels(a_Expected, bone, t, &q, &v));
            ASSERT_TRUE(geMotion_SampleChannels(a_Loaded, bone, t, &qLoaded, &vLoaded));
            EXPECT_TRUE(Quat_Compare(&q, &qLoaded, a_Tolerance)) << bone << " t " << t;
            EXPECT_NEAR(v.x, vLoaded.x, a_Tolerance) << bone << " t " << t;
            EXPECT_NEAR(v.y, vLoaded.y, a_Tolerance) << bone << " t " << t;
            EXPECT_NEAR(v.z, vLoaded.z, a_Tolerance) << bone << " t " << t;
        }
    }
}
} // namespace

// The same writer motion goes out as a binary file and as a text file, and each one must load into
// a motion that matches the engine-built one in name, name checksum, samples and events.
TEST(ActorWriterFiles, MotionsInBothFormsLoadAndSampleLikeTheEngine)
{
    const AW::Motion written = WriterMotion();
    AW::ByteWriter binary, text;
    written.WriteBinary(binary);
    written.WriteText(text);
    geMotion* expected = EngineMotion();
    // Both byte buffers are copies, so each pass reads its own ReadFile from the start.
    for (const Bytes& file : {BytesOf(binary), BytesOf(text)})
    {
        ReadFile in(file);
        geMotion* loaded = geMotion_CreateFromFile(in.File());
        ASSERT_NE(loaded, nullptr);
        EXPECT_STREQ(geMotion_GetName(loaded), "run");
        // The checksum is checked against the engine-built motion and against the writer's own
        // value, so all three must agree.
        EXPECT_EQ(geMotion_GetNameChecksum(loaded), geMotion_GetNameChecksum(expected));
        EXPECT_EQ(geMotion_GetNameChecksum(loaded), written.NameChecksum());
        // The second byte of the file picks the tolerance: 'T' gets the tighter 1e-5, any other
        // byte gets 2e-4.
        ExpectSameSamples(expected, loaded, file[1] == 'T' ? 1e-5f : 2e-4f); // "MTNB" or "MOTN"
        geMotion_SetupEventIterator(loaded, 0.0f, 2.0f);
        float time;
        const char* event;
        std::vector<std::pair<float, std::string>> events;
        // Collects every event the iterator yields over 0 to 2, where all three events fall.
        while (geMotion_GetNextEvent(loaded, &time, &event))
            events.emplace_back(time, event);
        // The list must be in time order, although WriterMotion added 1.5 before 1.0.
        EXPECT_EQ(events, (std::vector<std::pair<float, std::string>>{{0.5f, "step"}, {1.0f, "breathe"}, {1.5f, "step"}}));
        geMotion_Destroy(&loaded);
    }
    geMotion_Destroy(&expected);
}

// Edge cases of the motion record: a motion written without names but with one path, and a named
// motion with no paths at all.
TEST(ActorWriterFiles, MotionsWithoutNamesOrPaths)
{
    // Only the first two Hips keys are used, so x goes from 0 to 1 between times 0 and 0.5.
    AW::Motion unnamed("", false);
    unnamed.AddPath("Hips", WriterPath(kHips, 2, AW::TranslationInterpolation::HermiteZeroTangents,
                                       AW::RotationInterpolation::Linear, false));
    AW::Motion empty("idle");
    // Each motion goes through the binary form; the path count and the has-names flag must survive
    // the round trip.
    for (const AW::Motion* motion : {&unnamed, &empty})
    {
        AW::ByteWriter binary;
        motion->WriteBinary(binary);
        ReadFile in(BytesOf(binary));
        geMotion* loaded = geMotion_CreateFromFile(in.File());
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(geMotion_GetPathCount(loaded), static_cast<int32_t>(motion->PathCount()));
        // Only the motion built without the false flag reports names.
        EXPECT_EQ(geMotion_HasNames(loaded), motion == &empty ? 1 : 0);
        geMotion_Destroy(&loaded);
    }
    AW::ByteWriter text;
    unnamed.WriteText(text);
    ReadFile in(BytesOf(text));
    geMotion* loaded = geMotion_CreateFromFile(in.File());
    ASSERT_NE(loaded, nullptr);
    Quat q;
    Vec3d v;
    // Time 0.25 lies halfway between the keys at 0 and 0.5, so the normalised parameter is 0.5 and
    // the curve gives 3(0.25) − 2(0.125) = 0.5.
    ASSERT_TRUE(geMotion_SampleChannelsByIndex(loaded, 0, 0.25f, &q, &v));
    // Hermite with zero tangents between x = 0 and 1: 3t^2 - 2t^3 at t = 0.5.
    EXPECT_NEAR(v.x, 0.5f, 1e-5f);
    geMotion_Destroy(&loaded);
}

// Stand-alone records: a looped path, a string block and an event list are each written in both
// forms and loaded by the matching engine reader.
TEST(ActorWriterFiles, PathsStringBlocksAndEventsLoad)
{
    const AW::Path path = WriterPath(kHips, 4, AW::TranslationInterpolation::Linear,
                                     AW::RotationInterpolation::Slerp, true);
    gePath* expected = EnginePath(kHips, 4, GE_PATH_INTERPOLATE_LINEAR, GE_PATH_INTERPOLATE_SLERP, 1);
    AW::ByteWriter pathBinary, pathText;
    path.WriteBinary(pathBinary);
    path.WriteText(pathText);
    // Each form is compared against an engine-built looped path made from the same four keys.
    for (const Bytes& file : {BytesOf(pathBinary), BytesOf(pathText)})
    {
        ReadFile in(file);
        gePath* loaded = gePath_CreateFromFile(in.File());
        ASSERT_NE(loaded, nullptr);
        // Times from −2 to just under 5 in 0.31 steps go past both ends of the 0–2 key range, so
        // the loop wrap is compared too.
        for (float t = -2.0f; t < 5.0f; t += 0.31f)
        {
            Quat q, qLoaded;
            Vec3d v, vLoaded;
            gePath_SampleChannels(expected, t, &q, &v);
            gePath_SampleChannels(loaded, t, &qLoaded, &vLoaded);
            // Only x of the position is compared; y and z are left out of this check.
            EXPECT_TRUE(Quat_Compare(&q, &qLoaded, 2e-4f)) << t;
            EXPECT_NEAR(v.x, vLoaded.x, 2e-4f) << t;
        }
        gePath_Destroy(&loaded);
    }
    gePath_Destroy(&expected);

    // The empty middle entry checks that an empty string keeps its slot and its index.
    AW::StringBlock names;
    names.Append("Hips");
    // The empty string keeps index 1, so "Left Hand" must still load at index 2.
    names.Append("");
    names.Append("Left Hand");
    AW::ByteWriter namesBinary, namesText;
    names.WriteBinary(namesBinary);
    names.WriteText(namesText);
    for (const Bytes& file : {BytesOf(namesBinary), BytesOf(namesText)})
    {
        ReadFile in(file);
        StrBlock* block = StrBlock_CreateFromFile(in.File());
        ASSERT_NE(block, nullptr);
        ASSERT_EQ(StrBlock_GetCount(block), 3);
        EXPECT_STREQ(StrBlock_GetString(block, 2), "Left Hand");
        EXPECT_STREQ(StrBlock_GetString(block, 1), "");
        // The engine's checksum of the loaded block must equal the writer's checksum of what it
        // wrote.
        EXPECT_EQ(StrBlock_Checksum(block), names.Checksum());
        StrBlock_Destroy(&block);
    }

    // Inserted late-first, so the loaded list must come back sorted by time.
    AW::Events events;
    events.Insert(0.75f, "land");
    events.Insert(0.125f, "jump");
    AW::ByteWriter eventsBinary, eventsText;
    events.WriteBinary(eventsBinary);
    events.WriteText(eventsText);
    for (const Bytes& file : {BytesOf(eventsBinary), BytesOf(eventsText)})
    {
        ReadFile in(file);
        TKEvents* loaded = TKEvents_CreateFromFile(in.File());
        ASSERT_NE(loaded, nullptr);
        TKEvents_SetupIterator(loaded, 0.0f, 1.0f);
        float time;
        const char* text;
        ASSERT_TRUE(TKEvents_GetNextEvent(loaded, &time, &text));
        // Exact comparison; see the note where "jump" is inserted.
        EXPECT_EQ(time, 0.125f);
        EXPECT_STREQ(text, "jump");
        ASSERT_TRUE(TKEvents_GetNextEvent(loaded, &time, &text));
        EXPECT_STREQ(text, "land");
        // Only two events lie in the 0–1 range, so a third request must fail.
        EXPECT_FALSE(TKEvents_GetNextEvent(loaded, &time, &text));
        TKEvents_Destroy(&loaded);
    }
}

// Whole demo actor files are written in each motion form, opened through the engine's packed file
// system, and every motion under "Motions" is loaded and checked against the writer's copy.
TEST(ActorWriterFiles, MotionsOfDemoActorFilesLoadThroughThePackedFileSystem)
{
    for (const AW::ActorFile& actor : {AW::BuildBoxActor(), AW::BuildWalkerActor()})
    {
        for (AW::MotionForm form : {AW::MotionForm::Binary, AW::MotionForm::Text})
        {
            ReadFile file(actor.Write(form));
            // The actor bytes are mounted read-only as a packed directory tree.
            geVFile* packed = geVFile_OpenNewSystem(file.File(), VFILE_TYPE_PACKED, nullptr, nullptr,
                                                    VFILE_OPEN_READONLY | VFILE_OPEN_DIRECTORY);
            ASSERT_NE(packed, nullptr);
            // Motions live in a "Motions" directory, one entry per motion.
            geVFile* motions = geVFile_Open(packed, "Motions", VFILE_OPEN_READONLY | VFILE_OPEN_DIRECTORY);
            ASSERT_NE(motions, nullptr);
            for (size_t i = 0; i < actor.Motions().size(); ++i)
            {
                const AW::Motion& written = actor.Motions()[i];
                // Entries are named by their decimal index: "0", "1", and so on, in the order of
                // actor.Motions().
                geVFile* entry = geVFile_Open(motions, std::to_string(i).c_str(), VFILE_OPEN_READONLY);
                ASSERT_NE(entry, nullptr);
                geMotion* motion = geMotion_CreateFromFile(entry);
                // The entry is closed right after the read and before the assertion below, so a
                // failed load returns without leaving it open.
                geVFile_Close(entry);
                ASSERT_NE(motion, nullptr) << written.Name();
                EXPECT_STREQ(geMotion_GetName(motion), written.Name().c_str());
                EXPECT_EQ(geMotion_GetPathCount(motion), static_cast<int32_t>(written.PathCount()));
                EXPECT_EQ(geMotion_GetNameChecksum(motion), written.NameChecksum());
                float start = 0.0f, end = 0.0f;
                // Time extents are only asked for when there are paths. Otherwise start and end
                // stay 0, and the sampling loop does not run.
                if (written.PathCount() > 0)
                {
                    EXPECT_TRUE(geMotion_GetTimeExtents(motion, &start, &end));
                }
                // Each path is sampled by its own name at the middle of the motion's time range,
                // and the result must still be a rigid transform.
                for (int32_t p = 0; p < geMotion_GetPathCount(motion); ++p)
                {
                    Xform x;
                    EXPECT_TRUE(geMotion_Sample(motion, geMotion_GetNameOfPath(motion, p), (start + end) / 2, &x));
                    EXPECT_TRUE(Xform_IsOrthonormal(&x));
                }
                geMotion_Destroy(&motion);
            }
            geVFile_Close(motions);
            geVFile_Close(packed);
        }
    }
}

// The "Walk" motion of the walker must carry both foot events once it has been written and read
// back.
TEST(ActorWriterFiles, WalkerStepsReportTheirFootEvents)
{
    const AW::ActorFile walker = AW::BuildWalkerActor();
    const AW::Motion* walk = nullptr;
    // If several motions were named "Walk", the last one would be kept.
    for (const AW::Motion& m : walker.Motions())
        if (m.Name() == "Walk")
            walk = &m;
    ASSERT_NE(walk, nullptr);
    AW::ByteWriter binary;
    walk->WriteBinary(binary);
    ReadFile in(BytesOf(binary));
    geMotion* motion = geMotion_CreateFromFile(in.File());
    ASSERT_NE(motion, nullptr);
    float start, end;
    ASSERT_TRUE(geMotion_GetTimeExtents(motion, &start, &end));
    // The range goes one second past the motion's end, so an event placed at the end time is
    // included.
    geMotion_SetupEventIterator(motion, start, end + 1.0f);
    std::vector<std::string> texts;
    float time;
    const char* text;
    while (geMotion_GetNextEvent(motion, &time, &text))
        texts.emplace_back(text);
    // Only presence is checked; neither the count nor the order of foot events is checked.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "FootLeft"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "FootRight"), texts.end());
    geMotion_Destroy(&motion);
}
