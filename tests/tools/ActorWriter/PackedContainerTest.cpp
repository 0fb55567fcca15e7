// The packed container parsed back by a small parser of the test's own:
// header, directory tree, names, attributes and the data ranges of files.
#include "ActorWriter/DemoActors.h"
#include "ActorWriter/PackedFileWriter.h"
#include "TestBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace ActorWriter;

namespace
{

struct Node
{
    std::string name;
    uint32_t attributes = 0;
    uint32_t size = 0;
    uint32_t position = 0;
    std::vector<Node> children; // in stored order
};

void ReadList(TestBytes::Reader& a_R, std::vector<Node>& a_Out, int a_Depth);

// An entry record or the marker -1; returns false for the marker.
bool ReadEntry(TestBytes::Reader& a_R, Node& a_Node, int a_Depth)
{
    if (a_R.i32() == -1)
    {
        return false;
    }
    const int32_t n = a_R.i32();
    if (n < 1 || n > 1024)
    {
        throw std::runtime_error("bad name length");
    }
    a_Node.name = a_R.chars(static_cast<size_t>(n));
    if (a_Node.name.back() != '\0')
    {
        throw std::runtime_error("name without its zero");
    }
    a_Node.name.pop_back();
    EXPECT_EQ(a_R.u32(), 0u) << "time low";
    EXPECT_EQ(a_R.u32(), 0u) << "time high";
    a_Node.attributes = a_R.u32();
    a_Node.size = a_R.u32();
    a_Node.position = a_R.u32();
    EXPECT_EQ(a_R.u32(), 0u) << "hints";
    ReadList(a_R, a_Node.children, a_Depth + 1);
    return true;
}

void ReadList(TestBytes::Reader& a_R, std::vector<Node>& a_Out, int a_Depth)
{
    if (a_Depth > 16)
    {
        throw std::runtime_error("tree too deep");
    }
    for (;;)
    {
        Node node;
        if (!ReadEntry(a_R, node, a_Depth))
        {
            return;
        }
        a_Out.push_back(std::move(node));
    }
}

struct Packed
{
    uint32_t dataLength = 0;
    Node root;
};

// Parses a packed file and checks what every reader relies on: header words,
// a directory block of the stated size ending the file, files inside the
// data area, back to back in some order, directories without data.
Packed Parse(const std::vector<uint8_t>& a_File)
{
    TestBytes::Reader r(a_File);
    EXPECT_EQ(r.chars(4), "VF00");
    EXPECT_EQ(r.u16(), 0) << "version";
    EXPECT_EQ(r.u16(), 0) << "reserved";
    EXPECT_EQ(r.u32(), 0u);
    const uint32_t directory = r.u32();
    Packed p;
    p.dataLength = r.u32();
    const uint32_t end = r.u32();
    EXPECT_EQ(directory, p.dataLength);
    EXPECT_EQ(end, a_File.size());

    TestBytes::Reader t(a_File, directory);
    EXPECT_EQ(t.chars(4), "DT01");
    EXPECT_EQ(t.u32(), end - directory) << "directory block size";
    EXPECT_TRUE(ReadEntry(t, p.root, 0));
    EXPECT_EQ(t.i32(), -1) << "root sibling";
    EXPECT_EQ(t.Left(), 0u);
    EXPECT_EQ(p.root.name, "");
    EXPECT_EQ(p.root.attributes, 2u);

    std::vector<std::pair<uint32_t, uint32_t>> ranges;
    std::vector<const Node*> stack{&p.root};
    while (!stack.empty())
    {
        const Node* n = stack.back();
        stack.pop_back();
        for (const Node& c : n->children)
        {
            if (c.attributes & 2)
            {
                EXPECT_EQ(c.size, 0u) << c.name;
                EXPECT_EQ(c.position, 0u) << c.name;
                stack.push_back(&c);
            }
            else
            {
                EXPECT_TRUE(c.children.empty()) << c.name;
                ranges.emplace_back(c.position, c.size);
            }
        }
    }
    std::sort(ranges.begin(), ranges.end());
    uint32_t next = 24;
    for (const auto& [position, size] : ranges)
    {
        EXPECT_EQ(position, next) << "file data not back to back";
        next = position + size;
    }
    EXPECT_EQ(next, p.dataLength);
    return p;
}

const Node* Child(const Node& a_Dir, const std::string& a_Name)
{
    for (const Node& c : a_Dir.children)
    {
        if (c.name == a_Name)
        {
            return &c;
        }
    }
    return nullptr;
}

std::vector<uint8_t> Data(const std::vector<uint8_t>& a_File, const Node& a_Node)
{
    return {a_File.begin() + a_Node.position, a_File.begin() + a_Node.position + a_Node.size};
}

std::vector<std::string> Names(const Node& a_Dir)
{
    std::vector<std::string> names;
    for (const Node& c : a_Dir.children)
    {
        names.push_back(c.name);
    }
    return names;
}

// Checks a whole actor file down to the nested body and every motion entry.
void CheckActor(const std::vector<uint8_t>& a_File, size_t a_Motions, const char* a_MotionTag)
{
    const Packed actor = Parse(a_File);
    EXPECT_EQ(Names(actor.root), (std::vector<std::string>{"Motions", "Body", "Header"}));

    const Node* header = Child(actor.root, "Header");
    ASSERT_NE(header, nullptr);
    const std::vector<uint8_t> h = Data(a_File, *header);
    TestBytes::Reader hr(h);
    EXPECT_EQ(hr.chars(4), "ACTR");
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
        EXPECT_EQ(std::string(a_File.begin() + m.position, a_File.begin() + m.position + 4), a_MotionTag);
    }

    const Node* bodyEntry = Child(actor.root, "Body");
    ASSERT_NE(bodyEntry, nullptr);
    const std::vector<uint8_t> bodyFile = Data(a_File, *bodyEntry);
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
    EXPECT_EQ(bodyFile[bitmap.position + bitmap.size - 1], 15) << "end of levels";
}

} // namespace

TEST(ActorWriterPacked, OneFileOfTenBytes)
{
    PackedFileWriter packed;
    packed.AddFile("Data", std::vector<uint8_t>(10, 0xAB));
    const std::vector<uint8_t> file = packed.Finish();
    const Packed p = Parse(file);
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
    EXPECT_EQ(Names(*d), (std::vector<std::string>{"Sub", "a"}));
    const Node* b = Child(*Child(*d, "Sub"), "b");
    ASSERT_NE(b, nullptr);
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
    const std::string path = ::testing::TempDir() + "kovo_actorwriter_test.act";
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
    EXPECT_EQ(bytes, BuildWalkerActor().Write());
}
