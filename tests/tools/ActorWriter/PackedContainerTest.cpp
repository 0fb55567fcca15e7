// The packed container parsed back by a small parser of the test's own:
// header, directory tree, names, attributes and the data ranges of files.
#include "ActorWriter/DemoActors.h"
#include "ActorWriter/PackedFileWriter.h"
#include "TestPacked.h"

#include <gtest/gtest.h>
#include <unistd.h>

using namespace ActorWriter;
using namespace TestPacked;

namespace
{

// Checks a whole actor file down to the nested body and every motion entry.
void CheckActor(const std::vector<uint8_t>& a_File, size_t a_Motions, const char* a_MotionTag)
{
    // Parse already checks the header words, the directory block size, and that file data lies
    // back to back.
    const Packed actor = Parse(a_File);
    // Entries are listed newest first, the reverse of the order they were created.
    EXPECT_EQ(Names(actor.root), (std::vector<std::string>{"Motions", "Body", "Header"}));

    const Node* header = Child(actor.root, "Header");
    ASSERT_NE(header, nullptr);
    const std::vector<uint8_t> h = Data(a_File, *header);
    TestBytes::Reader hr(h);
    EXPECT_EQ(hr.chars(4), "ACTR");
    // 241, then 1 for the body, then the motion count.
    EXPECT_EQ(hr.i32(), 241);
    EXPECT_EQ(hr.i32(), 1);
    EXPECT_EQ(hr.i32(), static_cast<int32_t>(a_Motions));
    EXPECT_EQ(hr.Left(), 0u);

    const Node* motions = Child(actor.root, "Motions");
    ASSERT_NE(motions, nullptr);
    ASSERT_EQ(motions->children.size(), a_Motions);
    for (size_t i = 0; i < a_Motions; ++i)
    {
        // Newest first: entry i stands at the mirrored place.
        const Node& m = motions->children[a_Motions - 1 - i];
        EXPECT_EQ(m.name, std::to_string(i));
        // Only the first four bytes are compared, which tells binary motions from text motions by
        // a_MotionTag.
        EXPECT_EQ(std::string(a_File.begin() + m.position, a_File.begin() + m.position + 4), a_MotionTag);
    }

    const Node* bodyEntry = Child(actor.root, "Body");
    ASSERT_NE(bodyEntry, nullptr);
    const std::vector<uint8_t> bodyFile = Data(a_File, *bodyEntry);
    // The Body entry holds a whole packed file of its own, checked by the same Parse.
    const Packed body = Parse(bodyFile);
    EXPECT_EQ(Names(body.root), (std::vector<std::string>{"Bitmaps", "Geometry"}));
    const Node* geometry = Child(body.root, "Geometry");
    ASSERT_NE(geometry, nullptr);
    EXPECT_EQ(std::string(bodyFile.begin() + geometry->position, bodyFile.begin() + geometry->position + 4),
              "BOD^");
    const Node* bitmaps = Child(body.root, "Bitmaps");
    ASSERT_NE(bitmaps, nullptr);
    ASSERT_EQ(bitmaps->children.size(), 1u); // each demo has one textured material
    const Node& bitmap = bitmaps->children[0];
    EXPECT_EQ(std::string(bodyFile.begin() + bitmap.position, bodyFile.begin() + bitmap.position + 4), "GeBm");
    // position + size - 1 is the bitmap's last byte, the closing 15.
    EXPECT_EQ(bodyFile[bitmap.position + bitmap.size - 1], 15) << "end of levels";
}

} // namespace

TEST(ActorWriterPacked, OneFileOfTenBytes)
{
    PackedFileWriter packed;
    packed.AddFile("Data", std::vector<uint8_t>(10, 0xAB));
    const std::vector<uint8_t> file = packed.Finish();
    const Packed p = Parse(file);
    // 34 = the 24-byte header plus the ten data bytes.
    EXPECT_EQ(p.dataLength, 34u);
    ASSERT_EQ(p.root.children.size(), 1u);
    EXPECT_EQ(p.root.children[0].name, "Data");
    EXPECT_EQ(p.root.children[0].position, 24u);
    EXPECT_EQ(p.root.children[0].size, 10u);
    EXPECT_EQ(file[24], 0xAB);
    EXPECT_EQ(file[33], 0xAB);
}

TEST(ActorWriterPacked, EmptyTreeIsSeventyThreeBytes)
{
    const std::vector<uint8_t> file = PackedFileWriter().Finish();
    // 73 = 24 header + 8 for DT01 and the block size + 33 for the root entry (4 marker, 4 length,
    // 1 for the empty name's zero, six words) + 4 to end the root's list + 4 for the root sibling.
    EXPECT_EQ(file.size(), 73u);
    EXPECT_TRUE(Parse(file).root.children.empty());
}

TEST(ActorWriterPacked, NestedDirectoriesListNewestFirst)
{
    PackedFileWriter packed;
    packed.AddDirectory("D");
    packed.AddFile("D\\a", {1});
    packed.AddDirectory("d\\Sub"); // directory names match without regard to case
    packed.AddFile("D\\SUB\\b", {2, 3});
    packed.AddFile("c", {4, 5, 6});
    const std::vector<uint8_t> file = packed.Finish();
    const Packed p = Parse(file);
    EXPECT_EQ(Names(p.root), (std::vector<std::string>{"c", "D"}));
    const Node* d = Child(p.root, "D");
    ASSERT_NE(d, nullptr);
    // Sub was created after a, so it is listed before it.
    EXPECT_EQ(Names(*d), (std::vector<std::string>{"Sub", "a"}));
    const Node* b = Child(*Child(*d, "Sub"), "b");
    ASSERT_NE(b, nullptr);
    // Data follows creation order: a at 24 (1 byte), b at 25 (2 bytes), then c at 27.
    EXPECT_EQ(b->position, 25u);
    EXPECT_EQ(Child(p.root, "c")->position, 27u);
}

TEST(ActorWriterPacked, RefusesPathsTheEngineCannotCreate)
{
    PackedFileWriter packed;
    packed.AddFile("Header", {});
    EXPECT_THROW(packed.AddFile("HEADER", {}), WriteError);        // exists (any case)
    EXPECT_THROW(packed.AddFile("Missing\\x", {}), WriteError);    // no such directory
    EXPECT_THROW(packed.AddFile("Header\\x", {}), WriteError);     // a file is no directory
    EXPECT_THROW(packed.AddFile("\\x", {}), WriteError);           // leading backslash
    EXPECT_THROW(packed.AddDirectory("a\\\\b"), WriteError);       // empty component
    EXPECT_THROW(packed.AddFile(std::string(260, 'n'), {}), WriteError);
}

TEST(ActorWriterPacked, DemoActorsParseDownToTheirEntries)
{
    CheckActor(BuildBoxActor().Write(), 3, "MTNB");
    CheckActor(BuildWalkerActor().Write(), 2, "MTNB");
    CheckActor(BuildBoxActor().Write(MotionForm::Text), 3, "MOTN");
}

TEST(ActorWriterPacked, WriteToPathStoresTheSameBytes)
{
    // The process id in the name gives each test process its own file.
    const std::string path = ::testing::TempDir() + "kovo_actorwriter_test_" + std::to_string(::getpid()) + ".act";
    BuildWalkerActor().WriteToPath(path);
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::vector<uint8_t> bytes;
    int c;
    while ((c = std::fgetc(f)) != EOF)
    {
        bytes.push_back(static_cast<uint8_t>(c));
    }
    std::fclose(f);
    std::remove(path.c_str());
    // This compares against a second build, so it also requires two builds of the walker to give
    // equal bytes.
    EXPECT_EQ(bytes, BuildWalkerActor().Write());
}
