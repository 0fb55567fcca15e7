// Motions: leaf motions built in code and through both motion files, compound
// motions with blending, base transforms, time extents and events.
#include "ActorTestFiles.h"
#include "Motion.h"
#include "Path.h"

#include <gtest/gtest.h>

#include <utility>

using namespace ActorTest;

namespace
{
// Builds an expected rotation directly from an angle about y, for comparison with the sampled
// channels.
Quat YRotation(float a_Angle)
{
    const Vec3d axis = {0, 1, 0};
    Quat q;
    Quat_SetFromAxisAngle(&q, &axis, a_Angle);
    return q;
}

// Builds a path key: a y rotation set through the transform's matrix, plus the given translation.
Xform Key(float a_YAngle, float a_X, float a_Y, float a_Z)
{
    Xform x;
    Xform_SetYRotation(&x, a_YAngle);
    Vec3d_Set(&x.Translation, a_X, a_Y, a_Z);
    return x;
}

// Quat_Compare gets the same tolerance as the position. On failure the sampled quaternion and the
// time are printed so the failing sample can be found.
void ExpectChannels(const Quat& a_Q, const Vec3d& a_V, const Quat& a_ExpectedQ, const Vec3d& a_ExpectedV,
                    float a_Tolerance, float a_Time)
{
    EXPECT_TRUE(Quat_Compare(&a_Q, &a_ExpectedQ, a_Tolerance))
        << "t " << a_Time << ": " << a_Q.W << " " << a_Q.X << " " << a_Q.Y << " " << a_Q.Z;
    EXPECT_NEAR(a_V.x, a_ExpectedV.x, a_Tolerance) << "t " << a_Time;
    EXPECT_NEAR(a_V.y, a_ExpectedV.y, a_Tolerance) << "t " << a_Time;
    EXPECT_NEAR(a_V.z, a_ExpectedV.z, a_Tolerance) << "t " << a_Time;
}

// Each key sets every channel at its time. The first two arguments choose the translation and
// rotation interpolation, and the third sets the loop flag.
gePath* NewPath(int a_Translation, int a_Rotation, int a_Looped,
                std::initializer_list<std::pair<float, Xform>> a_Keys)
{
    gePath* path = gePath_Create(a_Translation, a_Rotation, a_Looped);
    for (const auto& key : a_Keys)
        EXPECT_TRUE(gePath_AddKey(path, GE_PATH_ALL_CHANNELS, key.first, &key.second));
    return path;
}

void AddPath(geMotion* a_Motion, gePath* a_Path, const char* a_Name)
{
    // An ASSERT in a helper returns only from the helper, so the calling test goes on even if the
    // path was refused.
    ASSERT_TRUE(geMotion_AddPath(a_Motion, a_Path, a_Name, nullptr));
    gePath_Destroy(&a_Path); // the motion holds the path now
}

// Two bones: "Hips" clamped (linear translation, slerp rotation) and "Tail"
// looped (Hermite translation, slerp rotation), with three events.
geMotion* TwoPathMotion()
{
    // Argument 1 keeps path names, which the text form writes as MaintainNames 1. Motions created
    // with 0 are refused by named compounds later on.
    geMotion* motion = geMotion_Create(1);
    geMotion_SetName(motion, "walk");
    // Hips is clamped, with keys at 0, 1 and 2. Tail loops over 0 to 2, and its last key equals
    // its first, so time 2 lands back on the start value.
    AddPath(motion,
            NewPath(GE_PATH_INTERPOLATE_LINEAR, GE_PATH_INTERPOLATE_SLERP, 0,
                    {{0.0f, Key(0.0f, 0, 0, 0)}, {1.0f, Key(1.0f, 2, 0, 0)}, {2.0f, Key(1.5f, 2, 4, 0)}}),
            "Hips");
    AddPath(motion,
            NewPath(GE_PATH_INTERPOLATE_HERMITE, GE_PATH_INTERPOLATE_SLERP, 1,
                    {{0.0f, Key(0.0f, 0, 1, 0)},
                     {0.5f, Key(-0.6f, 1, 2, 0)},
                     {1.25f, Key(0.4f, -1, 3, 1)},
                     {2.0f, Key(0.0f, 0, 1, 0)}}),
            "Tail");
    // The events go in out of order; the iterator returns them sorted by time.
    EXPECT_TRUE(geMotion_InsertEvent(motion, 1.0f, "roar"));
    EXPECT_TRUE(geMotion_InsertEvent(motion, 0.25f, "step"));
    EXPECT_TRUE(geMotion_InsertEvent(motion, 1.75f, "step"));
    return motion;
}

using Event = std::pair<float, std::string>;

// Collects everything the event iterator yields for the window. The window excludes its end, so
// the event at 1.0 appears for 0.9 to 2.0 but not for 0 to 1.
std::vector<Event> Events(geMotion* a_Motion, float a_Start, float a_End)
{
    std::vector<Event> out;
    geMotion_SetupEventIterator(a_Motion, a_Start, a_End);
    float time;
    const char* text;
    while (geMotion_GetNextEvent(a_Motion, &time, &text))
        out.emplace_back(time, text);
    return out;
}

// The same loader takes both text and binary files, so the reader tells them apart from the
// leading tag.
const FileLoader<geMotion> Load{geMotion_CreateFromFile};

// "walk": one path "Hips" with one linear translation key (1, 2, 3) at 0, one
// event "step" at 0.5, names kept.
const Bytes kGoldenBinary = Builder()
                                .Tag("MTNB")
                                .I32(240)
                                .U32(5u | (1u << 16) | (2u << 24))
                                .Zero("walk")
                                .I32(1)
                                .I32(1212) // ('H' + 'i' + 'p' + 's') * 3
                                .U32(3)
                                .Tag("TKEB")
                                .I32(240)
                                .I32(5)
                                .Zero("step")
                                .I32(1)
                                .I32(8)
                                .F32(0.5f)
                                .I32(0)
                                .Tag("SBKB")
                                .I32(1)
                                .I32(9)
                                .I32(4)
                                .Zero("Hips")
                                .U32(0x10010000u | 2u | (3u << 2))
                                .I32(24)
                                .U32(0)
                                .I32(1)
                                .F32(0.0f)
                                .F32(1)
                                .F32(2)
                                .F32(3)
                                .Data();

// This is the text form of the same motion. Values are written with six decimals, which is why
// motions loaded from text are compared with the looser tolerance below.
const char* const kGoldenText = "MOTN 0.F0\n"
                                "NameID walk\n"
                                "MaintainNames 1\n"
                                "PathCount 1\n"
                                "NameChecksum 1212\n"
                                "Events 1\n"
                                "TKEV 0.F0\nDataSize 5\nTimeKeys 1\n0.500000 0\nstep\n"
                                "NameArray 1\n"
                                "SBLK 0.F0\nStrings 1\nHips\n"
                                "PathArray 1\n"
                                "PATH 0.F2\nRotation 0 3\nTranslation 1 0\nKeys 1 0 0 0\n0.000000 1.000000 2.000000 3.000000\n";

// Only the translation channel is keyed, so the rotation samples as the identity and the single
// key holds at every time.
geMotion* GoldenMotion()
{
    geMotion* motion = geMotion_Create(1);
    geMotion_SetName(motion, "walk");
    gePath* path = gePath_Create(GE_PATH_INTERPOLATE_LINEAR, GE_PATH_INTERPOLATE_LINEAR, 0);
    const Xform k = Key(0.0f, 1, 2, 3);
    EXPECT_TRUE(gePath_AddKey(path, GE_PATH_TRANSLATION_CHANNEL, 0.0f, &k));
    AddPath(motion, path, "Hips");
    EXPECT_TRUE(geMotion_InsertEvent(motion, 0.5f, "step"));
    return motion;
}

// A leaf with one bone "Hips" held at a constant rotation and position.
geMotion* Still(float a_YAngle, float a_X, const char* a_Bone = "Hips")
{
    geMotion* motion = geMotion_Create(1);
    // With one key, the sample is the same at every time, before or after the key.
    AddPath(motion, NewPath(GE_PATH_INTERPOLATE_LINEAR, GE_PATH_INTERPOLATE_SLERP, 0, {{0.0f, Key(a_YAngle, a_X, 0, 0)}}),
            a_Bone);
    return motion;
}
} // namespace

TEST(Motion, TwoPathMotionSamplesTheSameAfterBothFiles)
{
    geMotion* motion = TwoPathMotion();
    EXPECT_EQ(geMotion_GetPathCount(motion), 2);
    EXPECT_STREQ(geMotion_GetNameOfPath(motion, 1), "Tail");

    // Values worked out by hand for the clamped bone.
    const struct
    {
        float time, angle;
        Vec3d position;
    } hips[] = {{-1.0f, 0.0f, {0, 0, 0}}, {0.3f, 0.3f, {0.6f, 0, 0}}, {1.5f, 1.25f, {2, 2, 0}}, {3.5f, 1.5f, {2, 4, 0}}};
    // Worked values: at 0.3 the rotation is 0.3 of the way from 0 to 1 radian, and the position is
    // 0.3 of (2, 0, 0), that is 0.6. At 1.5, halfway between keys 1 and 2, the angle is 1 +
    // 0.5(0.5) = 1.25 and the position is (2, 2, 0). Times before 0 or after 2 clamp to the end
    // keys.
    for (const auto& h : hips)
    {
        Quat q;
        Vec3d v;
        ASSERT_TRUE(geMotion_SampleChannels(motion, "Hips", h.time, &q, &v));
        ExpectChannels(q, v, YRotation(h.angle), h.position, 1e-5f, h.time);
    }
    // The looped bone repeats itself.
    for (float t : {0.2f, 0.9f, 1.6f})
    {
        Quat q1, q2;
        Vec3d v1, v2;
        geMotion_SampleChannels(motion, "Tail", t, &q1, &v1);
        geMotion_SampleChannels(motion, "Tail", t + 2.0f, &q2, &v2);
        ExpectChannels(q2, v2, q1, v1, 1e-5f, t);
        geMotion_SampleChannels(motion, "Tail", t - 4.0f, &q2, &v2);
        ExpectChannels(q2, v2, q1, v1, 1e-5f, t);
    }

    WriteFile text, binary;
    ASSERT_TRUE(geMotion_WriteToFile(motion, text.File()));
    ASSERT_TRUE(geMotion_WriteToBinaryFile(motion, binary.File()));
    geMotion* fromText = Load(text.Data());
    geMotion* fromBinary = Load(binary.Data());
    ASSERT_NE(fromText, nullptr);
    ASSERT_NE(fromBinary, nullptr);
    for (geMotion* loaded : {fromText, fromBinary})
    {
        // Text keeps only six decimals, so text results get 1e-4 and binary results 1e-6.
        const float tolerance = loaded == fromText ? 1e-4f : 1e-6f;
        EXPECT_STREQ(geMotion_GetName(loaded), "walk");
        EXPECT_EQ(geMotion_GetNameChecksum(loaded), geMotion_GetNameChecksum(motion));
        ASSERT_EQ(geMotion_GetPathCount(loaded), 2);
        for (float t : {-1.0f, 0.0f, 0.3f, 0.5f, 1.0f, 1.5f, 2.0f, 2.6f, 3.5f, -0.7f})
        {
            for (int32_t i = 0; i < 2; ++i)
            {
                Quat q, qBack;
                Vec3d v, vBack;
                ASSERT_TRUE(geMotion_SampleChannelsByIndex(motion, i, t, &q, &v));
                ASSERT_TRUE(geMotion_SampleChannelsByIndex(loaded, i, t, &qBack, &vBack));
                ExpectChannels(qBack, vBack, q, v, tolerance, t);
                Xform x, xBack;
                // Sample gives the combined transform, and its nine matrix entries are allowed
                // twice the channel tolerance.
                ASSERT_TRUE(geMotion_Sample(motion, geMotion_GetNameOfPath(motion, i), t, &x));
                ASSERT_TRUE(geMotion_Sample(loaded, geMotion_GetNameOfPath(motion, i), t, &xBack));
                for (int m = 0; m < 9; ++m)
                    EXPECT_NEAR(xBack.M[m], x.M[m], 2 * tolerance);
            }
        }
        float start, end;
        // Both paths run from 0 to 2, so the extents are 0 and 2.
        ASSERT_TRUE(geMotion_GetTimeExtents(loaded, &start, &end));
        EXPECT_EQ(start, 0.0f);
        EXPECT_EQ(end, 2.0f);
        // Event times and names must survive both file forms.
        EXPECT_EQ(Events(loaded, 0.0f, 1.0f), (std::vector<Event>{{0.25f, "step"}}));
        EXPECT_EQ(Events(loaded, 0.9f, 2.0f), (std::vector<Event>{{1.0f, "roar"}, {1.75f, "step"}}));
    }
    geMotion_Destroy(&motion);
    geMotion_Destroy(&fromText);
    geMotion_Destroy(&fromBinary);
}

TEST(Motion, HandWrittenFilesMatchTheWriterAndLoad)
{
    geMotion* motion = GoldenMotion();
    WriteFile binary, text;
    ASSERT_TRUE(geMotion_WriteToBinaryFile(motion, binary.File()));
    ASSERT_TRUE(geMotion_WriteToFile(motion, text.File()));
    // The writers must reproduce the hand-built bytes and text exactly, so any change to either
    // format shows up here.
    EXPECT_EQ(binary.Data(), kGoldenBinary);
    EXPECT_EQ(text.Text(), kGoldenText);
    geMotion_Destroy(&motion);
    for (const Bytes& file : {kGoldenBinary, Bytes(kGoldenText, kGoldenText + std::strlen(kGoldenText))})
    {
        geMotion* loaded = Load(file);
        ASSERT_NE(loaded, nullptr);
        EXPECT_STREQ(geMotion_GetName(loaded), "walk");
        EXPECT_TRUE(geMotion_HasNames(loaded));
        EXPECT_EQ(geMotion_GetNameChecksum(loaded), 1212);
        Quat q;
        Vec3d v;
        // Time 4 lies past the only key, at 0, which holds. The rotation is the identity because
        // only translation was keyed.
        ASSERT_TRUE(geMotion_SampleChannels(loaded, "Hips", 4.0f, &q, &v));
        ExpectChannels(q, v, Quat{1, 0, 0, 0}, Vec3d{1, 2, 3}, 0.0f, 4.0f);
        // Path lookup by name is case sensitive.
        EXPECT_FALSE(geMotion_SampleChannels(loaded, "hips", 4.0f, &q, &v));
        EXPECT_EQ(Events(loaded, 0.0f, 1.0f), (std::vector<Event>{{0.5f, "step"}}));
        geMotion_Destroy(&loaded);
    }
}

TEST(Motion, SmallAndOldFiles)
{
    const struct
    {
        Bytes file;
        const char* name;
        // -1 marks a file that must fail to load; any other value is the expected path count.
        int32_t paths;
    } cases[] = {
        {Builder().Tag("MTNB").I32(240).U32(0).Data(), nullptr, 0},
        {Builder().Tag("MTNB").I32(240).U32(5u | (7u << 24)).Zero("idle").Data(), "idle", 0}, // unknown type: empty
        {Builder().Text(" ").Data(), nullptr, -1},
    };
    // A zero header word loads as an unnamed motion with no paths. An unknown type loads empty but
    // keeps its name. A lone space is no motion file at all and gives null.
    for (const auto& c : cases)
    {
        geMotion* motion = Load(c.file);
        if (c.paths < 0)
        {
            EXPECT_EQ(motion, nullptr);
            continue;
        }
        ASSERT_NE(motion, nullptr);
        if (c.name == nullptr)
            EXPECT_EQ(geMotion_GetName(motion), nullptr);
        else
            EXPECT_STREQ(geMotion_GetName(motion), c.name);
        EXPECT_EQ(geMotion_GetPathCount(motion), 0);
        geMotion* sub = geMotion_Create(0);
        EXPECT_TRUE(geMotion_AppendSubMotion(motion, sub, 1, 0, 0, 1, 1, 1, nullptr, nullptr)); // still empty
        geMotion_Destroy(&sub);
        geMotion_Destroy(&motion);
    }
    // A text motion older than 0.F0 is an empty leaf; its keys are not read.
    geMotion* old = Load(std::string("MOTN 0.EF\nNameID walk\nrubbish\n"));
    ASSERT_NE(old, nullptr);
    // Nothing after the version line is read, so even the name is lost.
    EXPECT_EQ(geMotion_GetName(old), nullptr);
    EXPECT_EQ(geMotion_GetPathCount(old), 0);
    geMotion* sub = geMotion_Create(0);
    EXPECT_FALSE(geMotion_AppendSubMotion(old, sub, 1, 0, 0, 1, 1, 1, nullptr, nullptr)); // a leaf
    geMotion_Destroy(&sub);
    geMotion_Destroy(&old);
    // Lines the reader does not know are skipped.
    std::string extra = kGoldenText;
    // A line the reader does not know, placed before PathCount, must leave the result unchanged.
    extra.insert(extra.find("PathCount"), "Comment made by hand\n");
    geMotion* withExtra = Load(extra);
    ASSERT_NE(withExtra, nullptr);
    EXPECT_EQ(geMotion_GetPathCount(withExtra), 1);
    geMotion_Destroy(&withExtra);
}

TEST(Motion, EmptyMotionWrittenAsTextReadsBack)
{
    geMotion* empty = geMotion_Create(1);
    geMotion_SetName(empty, "nothing");
    WriteFile text;
    // An empty leaf still writes a text file that loads back.
    ASSERT_TRUE(geMotion_WriteToFile(empty, text.File()));
    geMotion* back = Load(text.Data());
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(geMotion_GetName(back), "nothing");
    EXPECT_EQ(geMotion_GetPathCount(back), 0);
    // The loaded motion is still a leaf that takes paths. The path is destroyed right away because
    // the motion holds it.
    gePath* path = gePath_Create(0, 0, 0);
    EXPECT_TRUE(geMotion_AddPath(back, path, "Hips", nullptr));
    gePath_Destroy(&path);
    geMotion_Destroy(&back);
    geMotion_Destroy(&empty);
}

TEST(Motion, FilesThatDisagreeWithThemselvesFail)
{
    // Each case replaces the first match in the golden text, breaking one agreement between a
    // count, checksum, tag or offset and the data it describes.
    auto replaced = [](const std::string& a_From, const std::string& a_To) {
        std::string text = kGoldenText;
        text.replace(text.find(a_From), a_From.size(), a_To);
        return text;
    };
    const std::string badText[] = {
        replaced("PathCount 1", "PathCount 2"),
        replaced("NameChecksum 1212", "NameChecksum 1213"),
        replaced("NameArray 1\nSBLK 0.F0\nStrings 1\nHips\n", "NameArray 0\n"), // names kept but missing
        replaced("Strings 1\nHips\n", "Strings 2\nHips\nNeck\n"),
        replaced("PathArray 1", "PathArray x"),
        replaced("MOTN", "MOTX"),
        replaced("0.500000 0\nstep", "0.500000 9\nstep"),
        replaced("PathArray 1\n", "PathArray 2\n"),
        std::string(kGoldenText).substr(0, std::strlen(kGoldenText) - 10),
    };
    for (const std::string& text : badText)
        EXPECT_EQ(Load(text), nullptr) << text;
    // Writes a 32-bit value little-endian at a byte offset of the golden file. Offset 4 is the
    // version, 8 the header word, 17 the path count, 21 the name checksum and 25 the word after
    // it.
    auto patched = [](size_t a_At, uint32_t a_Value) {
        Bytes b = kGoldenBinary;
        for (int i = 0; i < 4; ++i)
            b[a_At + i] = static_cast<uint8_t>(a_Value >> (8 * i));
        return b;
    };
    // In the header word, the low 16 bits are the name length including its zero (5 for "walk")
    // and the top byte is the motion type, 2 for this leaf. Putting 1 there asks for a compound,
    // and a length of 4 drops the name's zero.
    const Bytes badBinary[] = {
        patched(4, 241),                                   // version
        patched(8, 5u | (1u << 16) | (1u << 24)),          // compound
        patched(8, 4u | (1u << 16) | (2u << 24)),          // name without its zero
        patched(17, 2),                                    // path count
        patched(21, 1213),                                 // checksum
        patched(25, 1),                                    // names kept but not stored
    };
    for (const Bytes& b : badBinary)
        EXPECT_EQ(Load(b), nullptr);
}

TEST(Motion, TruncatedAndFlippedBinaryFilesFailCleanly)
{
    // The lambda reports whether the load succeeded. When it did, it samples every path, looks one
    // up by name and runs the event iterator, so a damaged file that still loads is exercised too.
    ExpectRobust(kGoldenBinary, kGoldenBinary.size(), [](geVFile* a_File) {
        geMotion* motion = geMotion_CreateFromFile(a_File);
        if (motion == nullptr)
            return false;
        Quat q;
        Vec3d v;
        for (int32_t i = 0; i < geMotion_GetPathCount(motion); ++i)
            geMotion_SampleChannelsByIndex(motion, i, 0.5f, &q, &v);
        geMotion_SampleChannels(motion, "Hips", 0.5f, &q, &v);
        Events(motion, -10.0f, 10.0f);
        geMotion_Destroy(&motion);
        return true;
    });
}

TEST(Motion, LeafRules)
{
    geMotion* motion = Still(0.0f, 1.0f);
    gePath* path = gePath_Create(0, 0, 0);
    // A second path under an existing name is refused.
    EXPECT_FALSE(geMotion_AddPath(motion, path, "Hips", nullptr)); // duplicate name
    int32_t index = -1;
    // A null name is stored as an empty string. The same path object, refused a moment ago, can
    // still be added and gets index 1.
    EXPECT_TRUE(geMotion_AddPath(motion, path, nullptr, &index)); // kept as ""
    EXPECT_EQ(index, 1);
    EXPECT_STREQ(geMotion_GetNameOfPath(motion, 1), "");
    EXPECT_EQ(geMotion_GetPathNamed(motion, "Hips"), geMotion_GetPath(motion, 0));
    // Index 2 is past the two paths, so both lookup and sampling fail.
    EXPECT_EQ(geMotion_GetPath(motion, 2), nullptr);
    Quat q;
    Vec3d v;
    EXPECT_FALSE(geMotion_SampleChannelsByIndex(motion, 2, 0.0f, &q, &v));
    geMotion* sub = geMotion_Create(1);
    // A leaf with paths refuses sub-motions. The sub-motion queries on it return neutral values:
    // scale 1, offset 0 and blend 0, and setting a scale fails.
    EXPECT_FALSE(geMotion_AppendSubMotion(motion, sub, 1, 0, 0, 1, 1, 1, nullptr, nullptr));
    EXPECT_EQ(geMotion_GetSubMotionCount(motion), 0);
    EXPECT_EQ(geMotion_GetTimeScale(motion, 0), 1.0f);
    EXPECT_EQ(geMotion_GetTimeOffset(motion, 0), 0.0f);
    EXPECT_FALSE(geMotion_SetTimeScale(motion, 0, 2.0f));
    EXPECT_EQ(geMotion_GetBlendAmount(motion, 0, 0.0f), 0.0f);
    EXPECT_FALSE(geMotion_SampleBaseTransform(motion, 0.0f, nullptr));
    // Names go only when nobody else holds the motion.
    EXPECT_TRUE(geMotion_AppendSubMotion(sub, motion, 1, 0, 0, 1, 1, 1, nullptr, nullptr));
    // RemoveNames fails while sub still holds the motion. Once sub is destroyed it succeeds, and
    // the paths can still be sampled by index (x is 1).
    EXPECT_FALSE(geMotion_RemoveNames(motion));
    geMotion_Destroy(&sub);
    EXPECT_TRUE(geMotion_RemoveNames(motion));
    EXPECT_EQ(geMotion_GetPathNamed(motion, "Hips"), nullptr);
    EXPECT_EQ(geMotion_GetNameOfPath(motion, 0), nullptr);
    EXPECT_TRUE(geMotion_SampleChannelsByIndex(motion, 0, 0.0f, &q, &v));
    EXPECT_EQ(v.x, 1.0f);
    gePath_Destroy(&path);
    geMotion_Destroy(&motion);
    // Destroying the last holder clears the pointer, unlike base in the blending case, whose
    // pointer stays set.
    EXPECT_EQ(motion, nullptr);
}

TEST(Motion, CompoundWithoutSubMotionsSamplesIdentity)
{
    geMotion* compound = geMotion_Create(1);
    geMotion* leaf = Still(1.0f, 3.0f);
    ASSERT_TRUE(geMotion_AppendSubMotion(compound, leaf, 1, 0, 0, 1, 1, 1, nullptr, nullptr));
    // Appending and then dropping the only sub-motion leaves a compound with none.
    ASSERT_TRUE(geMotion_DropSubMotion(compound, 0));
    Quat q;
    Vec3d v;
    // Any name or index samples as the identity rotation with zero translation.
    EXPECT_TRUE(geMotion_SampleChannels(compound, "Anything", 0.0f, &q, &v));
    ExpectChannels(q, v, Quat{1, 0, 0, 0}, Vec3d{0, 0, 0}, 0.0f, 0.0f);
    EXPECT_TRUE(geMotion_SampleChannelsByIndex(compound, 4, 0.0f, &q, &v));
    ExpectChannels(q, v, Quat{1, 0, 0, 0}, Vec3d{0, 0, 0}, 0.0f, 0.0f);
    // With no paths the checksum is 0, and with no keys there are no extents.
    EXPECT_EQ(geMotion_GetNameChecksum(compound), 0);
    float start, end;
    EXPECT_FALSE(geMotion_GetTimeExtents(compound, &start, &end));
    gePath* path = gePath_Create(0, 0, 0);
    // A compound takes neither paths nor events, and neither writer accepts it.
    EXPECT_FALSE(geMotion_AddPath(compound, path, "Hips", nullptr));
    EXPECT_FALSE(geMotion_InsertEvent(compound, 0.0f, "step"));
    WriteFile text, binary;
    EXPECT_FALSE(geMotion_WriteToFile(compound, text.File()));
    EXPECT_FALSE(geMotion_WriteToBinaryFile(compound, binary.File()));
    gePath_Destroy(&path);
    geMotion_Destroy(&leaf);
    geMotion_Destroy(&compound);
}

TEST(Motion, CompoundBlendsLaterSubMotionsOverEarlierOnes)
{
    geMotion* compound = geMotion_Create(1);
    geMotion* base = Still(0.0f, 0.0f);
    geMotion* over = Still(1.0f, 10.0f);
    // After the motion come the time scale, the time offset, and two blend keys given as time and
    // amount. base stays at 0.3 from time 0 to 1, while over goes from 0 at time 0 to 1 at time 1.
    ASSERT_TRUE(geMotion_AppendSubMotion(compound, base, 1, 0, 0, 0.3f, 1, 0.3f, nullptr, nullptr));
    ASSERT_TRUE(geMotion_AppendSubMotion(compound, over, 1, 0, 0, 0, 1, 1, nullptr, nullptr));
    // Both sub-motions name only Hips, so the compound's checksum equals base's.
    EXPECT_EQ(geMotion_GetNameChecksum(compound), geMotion_GetNameChecksum(base));
    // The blend path eases from 0 to 1 with zero tangents: 3t^2 - 2t^3.
    const struct
    {
        float time, amount;
    } cases[] = {{-1.0f, 0.0f}, {0.0f, 0.0f}, {0.25f, 0.15625f}, {0.5f, 0.5f}, {1.0f, 1.0f}, {3.0f, 1.0f}};
    // At 0.25 the ease gives 3(0.0625) - 2(0.015625) = 0.15625. Outside 0 to 1 the amount clamps
    // to 0 or 1.
    for (const auto& c : cases)
    {
        EXPECT_NEAR(geMotion_GetBlendAmount(compound, 1, c.time), c.amount, 1e-6f);
        Quat q;
        Vec3d v;
        ASSERT_TRUE(geMotion_SampleChannels(compound, "Hips", c.time, &q, &v));
        // base is zero in both channels, so the result is over's 1 radian and x = 10, scaled only
        // by over's amount.
        ExpectChannels(q, v, YRotation(c.amount), Vec3d{10 * c.amount, 0, 0}, 1e-5f, c.time);
        ASSERT_TRUE(geMotion_SampleChannelsByIndex(compound, 0, c.time, &q, &v));
        ExpectChannels(q, v, YRotation(c.amount), Vec3d{10 * c.amount, 0, 0}, 1e-5f, c.time);
    }
    Quat q;
    Vec3d v;
    // A bone that no sub-motion has fails to sample.
    EXPECT_FALSE(geMotion_SampleChannels(compound, "Neck", 0.0f, &q, &v));
    // The sub-motions hold references: the compound frees them.
    geMotion_Destroy(&base);
    geMotion_Destroy(&over);
    // Destroy here only drops the test's hold: the pointer stays set and the compound still
    // returns it.
    EXPECT_NE(base, nullptr);
    EXPECT_EQ(geMotion_GetSubMotion(compound, 0), base);
    geMotion_Destroy(&compound);
}

TEST(Motion, CompoundTimeScaleOffsetExtentsAndNames)
{
    geMotion* walk = geMotion_Create(1);
    geMotion_SetName(walk, "walk");
    // Hips moves x from 0 to 4 over times 0 to 2.
    AddPath(walk, NewPath(0, 2, 0, {{0.0f, Key(0, 0, 0, 0)}, {2.0f, Key(0, 4, 0, 0)}}), "Hips");
    geMotion* compound = geMotion_Create(1);
    int32_t index = -1;
    // Scale 2 and offset 1, with full blend at both keys.
    ASSERT_TRUE(geMotion_AppendSubMotion(compound, walk, 2.0f, 1.0f, 0, 1, 1, 1, nullptr, &index));
    EXPECT_EQ(index, 0);
    Quat q;
    Vec3d v;
    ASSERT_TRUE(geMotion_SampleChannels(compound, "Hips", 1.5f, &q, &v)); // local (1.5 - 1) * 2 = 1
    EXPECT_NEAR(v.x, 2.0f, 1e-6f);
    float start, end;
    // The start is the offset, 1, and the end is 1 + (2 - 0) / 2 = 2.
    ASSERT_TRUE(geMotion_GetTimeExtents(compound, &start, &end));
    EXPECT_EQ(start, 1.0f);
    EXPECT_EQ(end, 2.0f);
    ASSERT_TRUE(geMotion_SetTimeScale(compound, 0, -1.0f));
    ASSERT_TRUE(geMotion_SetTimeOffset(compound, 0, 3.0f));
    ASSERT_TRUE(geMotion_GetTimeExtents(compound, &start, &end));
    EXPECT_EQ(start, 1.0f); // 3 + (2 - 0) / -1 = 1 and 0 + 3 = 3, exchanged
    EXPECT_EQ(end, 3.0f);
    EXPECT_EQ(geMotion_GetTimeScale(compound, 0), -1.0f);
    EXPECT_EQ(geMotion_GetTimeOffset(compound, 0), 3.0f);
    // Sub-motions are found by the motion's own name, case sensitively.
    EXPECT_EQ(geMotion_GetSubMotionNamed(compound, "walk"), walk);
    EXPECT_EQ(geMotion_GetSubMotionNamed(compound, "Walk"), nullptr);
    // A blend path of one's own is copied.
    gePath* blend = gePath_Create(GE_PATH_INTERPOLATE_LINEAR, GE_PATH_INTERPOLATE_LINEAR, 0);
    const Xform half = Key(0, 0.5f, 0, 0);
    ASSERT_TRUE(gePath_AddKey(blend, GE_PATH_TRANSLATION_CHANNEL, 0.0f, &half));
    // SetBlendPath keeps its own copy, so the path can be destroyed next. The amount is read from
    // the translation x, here 0.5 at every time, including 7, which lies past the key.
    ASSERT_TRUE(geMotion_SetBlendPath(compound, 0, blend));
    gePath_Destroy(&blend);
    EXPECT_EQ(geMotion_GetBlendAmount(compound, 0, 7.0f), 0.5f);
    EXPECT_NE(geMotion_GetBlendPath(compound, 0), nullptr);
    geMotion_Destroy(&walk);
    geMotion_Destroy(&compound);
}

TEST(Motion, ChecksumsNamesAndCyclesOfCompounds)
{
    geMotion* hips = Still(0, 0, "Hips");
    geMotion* neck = Still(0, 0, "Neck");
    geMotion* inner = geMotion_Create(1);
    geMotion* outer = geMotion_Create(1);
    ASSERT_TRUE(geMotion_AppendSubMotion(inner, hips, 1, 0, 0, 1, 1, 1, nullptr, nullptr));
    ASSERT_TRUE(geMotion_AppendSubMotion(outer, inner, 1, 0, 0, 1, 1, 1, nullptr, nullptr));
    // A single Hips motion, even reached through a nested compound, gives Hips's checksum. Adding
    // Neck makes the name sets differ, and the checksum becomes 0.
    EXPECT_EQ(geMotion_GetNameChecksum(outer), geMotion_GetNameChecksum(hips));
    ASSERT_TRUE(geMotion_AppendSubMotion(outer, neck, 1, 0, 0, 1, 1, 1, nullptr, nullptr));
    EXPECT_EQ(geMotion_GetNameChecksum(outer), 0);
    // A compound cannot contain itself, either directly or through inner, because outer already
    // holds inner.
    EXPECT_FALSE(geMotion_AppendSubMotion(outer, outer, 1, 0, 0, 1, 1, 1, nullptr, nullptr));
    EXPECT_FALSE(geMotion_AppendSubMotion(inner, outer, 1, 0, 0, 1, 1, 1, nullptr, nullptr));
    // Contains searches nested compounds as well.
    EXPECT_TRUE(geMotion_Contains(outer, hips));
    EXPECT_FALSE(geMotion_Contains(inner, neck));
    geMotion* unnamed = geMotion_Create(0);
    // A motion created without kept names is refused. Blend keys that share the time 0.5 are
    // refused too, so the count stays 2.
    EXPECT_FALSE(geMotion_AppendSubMotion(outer, unnamed, 1, 0, 0, 1, 1, 1, nullptr, nullptr));
    EXPECT_FALSE(geMotion_AppendSubMotion(outer, hips, 1, 0, 0.5f, 1, 0.5f, 1, nullptr, nullptr)); // same key time
    EXPECT_EQ(geMotion_GetSubMotionCount(outer), 2);
    EXPECT_FALSE(geMotion_DropSubMotion(outer, 2));
    geMotion_Destroy(&unnamed);
    geMotion_Destroy(&hips);
    geMotion_Destroy(&neck);
    geMotion_Destroy(&inner);
    geMotion_Destroy(&outer);
}

TEST(Motion, BaseTransformsOfCompounds)
{
    geMotion* a = Still(0, 0);
    geMotion* b = Still(0, 0);
    geMotion* compound = geMotion_Create(1);
    Xform x;
    // A compound with no sub-motions has no base transform.
    EXPECT_FALSE(geMotion_SampleBaseTransform(compound, 0.0f, &x));
    const Xform up = Key(0, 0, 4, 0), turned = Key(1.0f, 0, 0, 8);
    ASSERT_TRUE(geMotion_AppendSubMotion(compound, a, 1, 0, 0, 1, 1, 1, &up, nullptr));
    // a carries up (y 4) at weight 1, and b carries turned (1 radian, z 8) at a constant 0.25.
    ASSERT_TRUE(geMotion_AppendSubMotion(compound, b, 1, 0, 0, 0.25f, 1, 0.25f, &turned, nullptr));
    ASSERT_TRUE(geMotion_SampleBaseTransform(compound, 0.5f, &x));
    Quat q;
    Quat_FromMatrix(&x, &q);
    // Mixing by 0.25 gives 0.25 radian and (0, 4 - 0.25(4), 0.25(8)) = (0, 3, 2).
    ExpectChannels(q, x.Translation, YRotation(0.25f), Vec3d{0, 3, 2}, 1e-5f, 0.5f);
    ASSERT_NE(geMotion_GetBaseTransform(compound, 1), nullptr);
    ASSERT_TRUE(geMotion_SetBaseTransform(compound, 1, nullptr));
    EXPECT_EQ(geMotion_GetBaseTransform(compound, 1), nullptr);
    // With b's base transform removed, y stays 4 instead of moving toward 0, so a sub-motion
    // without one takes no part in the mix.
    ASSERT_TRUE(geMotion_SampleBaseTransform(compound, 0.5f, &x));
    EXPECT_NEAR(x.Translation.y, 4.0f, 1e-6f);
    // A compound inside a compound: its base transform is multiplied on.
    geMotion* outer = geMotion_Create(1);
    ASSERT_TRUE(geMotion_AppendSubMotion(outer, compound, 1, 0, 0, 1, 1, 1, &turned, nullptr));
    ASSERT_TRUE(geMotion_SampleBaseTransform(outer, 0.5f, &x));
    Quat_FromMatrix(&x, &q);
    // The inner compound's (0, 4, 0) combined with turned gives 1 radian and (0, 4, 8).
    ExpectChannels(q, x.Translation, YRotation(1.0f), Vec3d{4 * 0.0f, 4, 8}, 1e-5f, 0.5f);
    geMotion_Destroy(&a);
    geMotion_Destroy(&b);
    geMotion_Destroy(&compound);
    geMotion_Destroy(&outer);
}

TEST(Motion, EventsOfLeavesAndCompounds)
{
    geMotion* leaf = Still(0, 0);
    float first, last;
    // A leaf without events has no extents, and its iterator yields nothing.
    EXPECT_FALSE(geMotion_GetEventExtents(leaf, &first, &last));
    EXPECT_TRUE(Events(leaf, 0.0f, 10.0f).empty());
    ASSERT_TRUE(geMotion_InsertEvent(leaf, 0.5f, "a"));
    ASSERT_TRUE(geMotion_InsertEvent(leaf, 1.5f, "b"));
    ASSERT_TRUE(geMotion_GetEventExtents(leaf, &first, &last));
    EXPECT_EQ(first, 0.5f);
    EXPECT_EQ(last, 1.5f);
    geMotion* other = Still(0, 0);
    ASSERT_TRUE(geMotion_InsertEvent(other, 0.25f, "c"));
    geMotion* compound = geMotion_Create(1);
    // leaf runs at scale 1 with offset 1, and other at scale 2 with offset 0.
    ASSERT_TRUE(geMotion_AppendSubMotion(compound, leaf, 1, 1.0f, 0, 1, 1, 1, nullptr, nullptr));
    ASSERT_TRUE(geMotion_AppendSubMotion(compound, other, 2, 0.0f, 0, 1, 1, 1, nullptr, nullptr));
    // Window 1..2: the leaf sees 0..1, the other 2..4; times come back in local time.
    EXPECT_EQ(Events(compound, 1.0f, 2.0f), (std::vector<Event>{{0.5f, "a"}}));
    // For the window 0 to 3, leaf sees -1 to 2 (a and b) and other sees 0 to 6 (c). Results come
    // in sub-motion order, each in its own local time.
    EXPECT_EQ(Events(compound, 0.0f, 3.0f), (std::vector<Event>{{0.5f, "a"}, {1.5f, "b"}, {0.25f, "c"}}));
    // Events are deleted by exact time, so a second delete finds nothing. The compound has no
    // events of its own and no event extents.
    ASSERT_TRUE(geMotion_DeleteEvent(leaf, 0.5f));
    EXPECT_FALSE(geMotion_DeleteEvent(leaf, 0.5f));
    EXPECT_FALSE(geMotion_DeleteEvent(compound, 0.5f));
    EXPECT_FALSE(geMotion_GetEventExtents(compound, &first, &last));
    geMotion_Destroy(&leaf);
    geMotion_Destroy(&other);
    geMotion_Destroy(&compound);
}
