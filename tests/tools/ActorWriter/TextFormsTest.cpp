// Text forms of string blocks, events, key blocks, paths and motions compared
// with hand-written texts, and the rules the builders enforce.
#include "ActorWriter/ActorFile.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ActorWriter;

namespace
{

template <typename T>
std::string Text(const T& a_Item)
{
    // Writes the item's text form and returns its bytes as a string.
    ByteWriter out;
    a_Item.WriteText(out);
    return std::string(out.Data().begin(), out.Data().end());
}

Path TwoKeyPath()
{
    Path path(TranslationInterpolation::Linear, RotationInterpolation::Slerp, false);
    path.AddKey(0.0f, Quat{1, 0, 0, 0}, {0, 0, 0});
    path.AddKey(1.0f, Quat{0.5f, 0.5f, 0.5f, 0.5f}, {0, 1, 0});
    return path;
}

// Rotation keys print the time, then the four quaternion components in the order given to AddKey.
// Translation keys print the time, then x, y, z.
const char* const kTwoKeyPathText = "PATH 0.F2\n"
                                    "Rotation 1 4\n"
                                    "Keys 2 1 0 0\n"
                                    "0.000000 1.000000 0.000000 0.000000 0.000000\n"
                                    "1.000000 0.500000 0.500000 0.500000 0.500000\n"
                                    "Translation 1 0\n"
                                    "Keys 2 0 0 0\n"
                                    "0.000000 0.000000 0.000000 0.000000\n"
                                    "1.000000 0.000000 1.000000 0.000000\n";

} // namespace

TEST(ActorWriterText, StringBlock)
{
    StringBlock block;
    block.Append("Root");
    block.Append("Body");
    // Each string gets its own line after the count. An empty block still writes its header and
    // "Strings 0".
    EXPECT_EQ(Text(block), "SBLK 0.F0\nStrings 2\nRoot\nBody\n");
    EXPECT_EQ(Text(StringBlock()), "SBLK 0.F0\nStrings 0\n");
}

TEST(ActorWriterText, StringBlockChecksumAndLimits)
{
    StringBlock block;
    block.Append("A");
    block.Append("B");
    EXPECT_EQ(block.Checksum(), 783);
    EXPECT_EQ(StringBlock().Checksum(), 0);
    StringBlock high;
    high.Append("\xE9"); // signed byte -23
    // The byte 0xE9 counts as -23, so the checksum can go negative.
    EXPECT_EQ(high.Checksum(), -69);

    StringBlock names;
    // 254 characters pass and 255 are refused, as is a string holding a newline.
    EXPECT_NO_THROW(names.Append(std::string(254, 'x')));
    EXPECT_THROW(names.Append(std::string(255, 'x')), WriteError);
    EXPECT_THROW(names.Append("two\nlines"), WriteError);
    // Refused strings leave the block unchanged, so only the first one counts.
    EXPECT_EQ(names.Count(), 1u);
}

TEST(ActorWriterText, Events)
{
    Events events;
    events.Insert(0.75f, "FootRight");
    events.Insert(0.25f, "FootLeft"); // inserted before: offsets follow time order
    // Offsets count each text with its zero. FootLeft plus zero is 9 bytes, so FootRight starts at
    // 9 and DataSize is 9 + 10 = 19.
    EXPECT_EQ(Text(events), "TKEV 0.F0\n"
                            "DataSize 19\n"
                            "TimeKeys 2\n"
                            "0.250000 0\n"
                            "FootLeft\n"
                            "0.750000 9\n"
                            "FootRight\n");

    Events large;
    large.Insert(0.0f, std::string(200, 'a'));
    large.Insert(1.0f, std::string(55, 'b')); // 256 bytes with the zeros
    // The text form refuses this event data, while the binary form writes it.
    EXPECT_THROW(Text(large), WriteError);
    ByteWriter binary;
    EXPECT_NO_THROW(large.WriteBinary(binary));
}

TEST(ActorWriterText, KeyTimesMustBeMoreThanATenThousandthApart)
{
    Path path;
    path.AddTranslationKey(0.0f, {});
    // 5e-6 after the key at 0 is refused; 2e-5 is accepted.
    EXPECT_THROW(path.AddTranslationKey(0.000005f, {}), WriteError);
    EXPECT_NO_THROW(path.AddTranslationKey(0.00002f, {}));
    // Also against the key after the new one.
    EXPECT_THROW(path.AddTranslationKey(-0.000005f, {}), WriteError);
    // A zero quaternion is refused.
    EXPECT_THROW(path.AddRotationKey(0.0f, Quat{0, 0, 0, 0}), WriteError);

    Events events;
    events.Insert(0.1f, "a");
    // Two events at the same time are refused.
    EXPECT_THROW(events.Insert(0.1f, "b"), WriteError);
}

TEST(ActorWriterText, PathWithBothChannels)
{
    EXPECT_EQ(Text(TwoKeyPath()), kTwoKeyPathText);
}

TEST(ActorWriterText, CompressedKeyBlocks)
{
    // Uniform Hermite translation, looped.
    Path bob(TranslationInterpolation::Hermite, RotationInterpolation::Slerp, true);
    bob.AddTranslationKey(0.0f, {0, 0, 0});
    bob.AddTranslationKey(0.5f, {0, 2, 0});
    bob.AddTranslationKey(1.0f, {0, 0, 0});
    // Even times print once as start and step, marked "Start T,Delta T", followed by the values
    // alone. "Rotation 0 4" shows an empty rotation channel that still keeps its slerp setting.
    EXPECT_EQ(Text(bob), "PATH 0.F2\n"
                         "Rotation 0 4\n"
                         "Translation 1 1\n"
                         "Keys 3 1 2 1\n"
                         "0.000000 0.500000 Start T,Delta T\n"
                         "0.000000 0.000000 0.000000\n"
                         "0.000000 2.000000 0.000000\n"
                         "0.000000 0.000000 0.000000\n");

    // Four rotations about +y: axis line and angles; uneven times stay.
    Path turn(TranslationInterpolation::Linear, RotationInterpolation::Squad, false);
    const float times[] = {0.0f, 0.5f, 1.0f, 2.0f};
    const float angles[] = {1.0f, 1.5f, 2.0f, 2.5f};
    for (int i = 0; i < 4; ++i)
    {
        turn.AddRotationKey(times[i], QuatFromAxisAngle({0, 1, 0}, angles[i]));
    }
    // The shared axis prints once, marked "Axis". Because the times 0, 0.5, 1 and 2 are uneven,
    // each line keeps its own time beside the angle.
    EXPECT_EQ(Text(turn), "PATH 0.F2\n"
                          "Rotation 1 5\n"
                          "Keys 4 2 1 0\n"
                          "0.000000 1.000000 0.000000 Axis\n"
                          "0.000000 1.000000\n"
                          "0.500000 1.500000\n"
                          "1.000000 2.000000\n"
                          "2.000000 2.500000\n"
                          "Translation 0 0\n");
}

TEST(ActorWriterText, HemispherePassOnlyForSphericalKinds)
{
    // The second key lies on the far side of the first: spherical and spline
    // paths store it negated, linear ones as given.
    const Quat far{-0.6f, 0.0f, 0.8f, 0.0f};
    for (RotationInterpolation kind :
         {RotationInterpolation::Linear, RotationInterpolation::Slerp, RotationInterpolation::Squad})
    {
        Path path(TranslationInterpolation::Linear, kind, false);
        path.AddRotationKey(0.0f, Quat{1, 0, 0, 0});
        path.AddRotationKey(1.0f, far);
        // WrittenRotationKeys gives the keys as they will be written, after this pass.
        const std::vector<QuatKey> keys = path.WrittenRotationKeys();
        const float sign = kind == RotationInterpolation::Linear ? 1.0f : -1.0f;
        EXPECT_NEAR(keys[1].value.w, sign * far.w, 1e-6) << static_cast<int>(kind);
        EXPECT_NEAR(keys[1].value.y, sign * far.y, 1e-6) << static_cast<int>(kind);
    }
}

TEST(ActorWriterText, Motion)
{
    Motion motion("Go");
    motion.AddPath("B", TwoKeyPath());
    motion.AddEvent(0.5f, "Hit");
    // NameChecksum 198 is for the single name B, and DataSize 4 is "Hit" with its zero.
    EXPECT_EQ(Text(motion), std::string("MOTN 0.F0\n"
                                        "NameID Go\n"
                                        "MaintainNames 1\n"
                                        "PathCount 1\n"
                                        "NameChecksum 198\n"
                                        "Events 1\n"
                                        "TKEV 0.F0\n"
                                        "DataSize 4\n"
                                        "TimeKeys 1\n"
                                        "0.500000 0\n"
                                        "Hit\n"
                                        "NameArray 1\n"
                                        "SBLK 0.F0\n"
                                        "Strings 1\n"
                                        "B\n"
                                        "PathArray 1\n") +
                                kTwoKeyPathText);

    // With false and no name, the name block count is 0 and the checksum is 0, but the path still
    // follows.
    Motion plain("", false);
    plain.AddPath("B", TwoKeyPath());
    EXPECT_EQ(Text(plain), std::string("MOTN 0.F0\n"
                                       "NameID \n"
                                       "MaintainNames 0\n"
                                       "PathCount 1\n"
                                       "NameChecksum 0\n"
                                       "Events 0\n"
                                       "NameArray 0\n"
                                       "PathArray 1\n") +
                               kTwoKeyPathText);
}

TEST(ActorWriterText, MotionRefusals)
{
    // Without paths the text would end before the keys its reader counts.
    EXPECT_THROW(Text(Motion("Rest")), WriteError);
    // A motion with events but no paths is refused in binary form too.
    Motion events("Events");
    events.AddEvent(0.0f, "x");
    ByteWriter out;
    EXPECT_THROW(events.WriteBinary(out), WriteError);
    Motion twice("Twice");
    twice.AddPath("B", Path());
    // A second path for the same bone is refused.
    EXPECT_THROW(twice.AddPath("B", Path()), WriteError);
    // A name of 248 characters is refused.
    EXPECT_THROW(Text(Motion(std::string(248, 'n'))), WriteError);
}

TEST(ActorWriterText, BodyBuilderRules)
{
    Body body;
    EXPECT_THROW(body.AddBone("A", 0, XformIdentity()), WriteError); // parent not earlier
    body.AddBone("A", -1, XformIdentity());
    body.AddBone("B", 0, XformIdentity());
    // An empty material name is refused.
    EXPECT_THROW(body.AddMaterial("", 0, 0, 0), WriteError);
    const int red = body.AddMaterial("Red", 255, 0, 0);
    const int blue = body.AddMaterial("Blue", 0, 0, 255);
    // A repeated material name is refused.
    EXPECT_THROW(body.AddMaterial("Red", 0, 0, 0), WriteError);

    Body::Corner a{{0, 0, 0}, {0, 0, 1}, 0, 0, 0};
    Body::Corner b{{1, 0, 0}, {0, 0, 1}, 1, 0, 0};
    Body::Corner c{{0, 1, 0}, {0, 0, 1}, 0, 1, 0};
    // Material 2 does not exist; only 0 and 1 do.
    EXPECT_THROW(body.AddFace(a, b, c, 2), WriteError);
    Body::Corner noNormal = c;
    noNormal.normal = {0, 0, 0};
    EXPECT_THROW(body.AddFace(a, b, noNormal, red), WriteError);
    Body::Corner badBone = c;
    badBone.bone = 2;
    EXPECT_THROW(body.AddFace(a, b, badBone, red), WriteError);
    // After the three refusals nothing was kept: no face and no vertex.
    EXPECT_EQ(body.FaceCount(), 0u);
    EXPECT_EQ(body.VertexCount(), 0u);

    // The same triangle twice shares its vertices and normals; a u within
    // 0.001 is welded, 0.002 is not; a second bone gets vertices of its own.
    body.AddFace(a, b, c, blue);
    // The same triangle with another material reuses all three vertices, and all three corners
    // share one normal record.
    body.AddFace(a, b, c, red);
    EXPECT_EQ(body.VertexCount(), 3u);
    EXPECT_EQ(body.NormalCount(), 1u);
    Body::Corner nearA = a;
    nearA.u = 0.0005f;
    // A u of 0.0005 against a's 0 is welded into a's vertex.
    body.AddFace(nearA, b, c, red);
    EXPECT_EQ(body.VertexCount(), 3u);
    nearA.u = 0.002f;
    // A u of 0.002 is too far to weld and makes a fourth vertex.
    body.AddFace(nearA, b, c, red);
    EXPECT_EQ(body.VertexCount(), 4u);
    Body::Corner onB = a;
    onB.bone = 1;
    // The same position on bone 1 makes a fifth vertex and a second normal, since vertices and
    // normals are kept per bone.
    body.AddFace(onB, b, c, red);
    EXPECT_EQ(body.VertexCount(), 5u);
    EXPECT_EQ(body.NormalCount(), 2u);

    // Faces stay sorted by material: the blue face (material 1) added first
    // ends last; the face count closes the record, faces follow it.
    const std::vector<uint8_t> g = body.WriteGeometry();
    // Faces are 14 bytes each and end the record, so the five faces are the last 70 bytes.
    const size_t faces = g.size() - 5 * 14;
    for (int i = 0; i < 5; ++i)
    {
        // Byte 12 of a face is its material, after three vertex and three normal indices.
        const size_t at = faces + static_cast<size_t>(i) * 14 + 12;
        const int material = g[at] | (g[at + 1] << 8);
        EXPECT_EQ(material, i < 4 ? red : blue) << "face " << i;
    }
    // The 32-bit face count sits just before the faces; its low byte is 5.
    EXPECT_EQ(g[faces - 4], 5);
}
