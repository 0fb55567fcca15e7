// String blocks: appending and deleting, the checksum, and both file forms
// including hand-written and damaged files.
#include "ActorTestFiles.h"
#include "StrBlock.h"

#include <gtest/gtest.h>

using namespace ActorTest;

namespace
{
// Append takes the block's address because it may replace the block; each name is expected to fit.
StrBlock* Block(std::initializer_list<const char*> a_Strings)
{
    StrBlock* block = StrBlock_Create();
    for (const char* s : a_Strings)
        EXPECT_TRUE(StrBlock_Append(&block, s));
    return block;
}

// The names are copied out as std::string so whole blocks can be compared with one EXPECT_EQ.
std::vector<std::string> Strings(const StrBlock* a_Block)
{
    std::vector<std::string> out;
    for (int32_t i = 0; i < StrBlock_GetCount(a_Block); ++i)
        out.emplace_back(StrBlock_GetString(a_Block, i));
    return out;
}

const FileWriter<StrBlock> Binary{StrBlock_WriteToBinaryFile};

const FileLoader<StrBlock> Load{StrBlock_CreateFromFile};

// "SBKB", count 2, data: offsets 8 and 13, "Hips\0", "Neck\0".
const Bytes kGoldenBinary = Builder().Tag("SBKB").I32(2).I32(18).I32(8).I32(13).Zero("Hips").Zero("Neck").Data();
} // namespace

TEST(StrBlock, ChecksumAndFind)
{
    StrBlock* block = Block({"A", "B"});
    // A fixed value for this block. The -23 below is byte 0xE9 read as a signed char.
    EXPECT_EQ(StrBlock_Checksum(block), 783);
    int32_t index = -1;
    EXPECT_TRUE(StrBlock_Find(block, "B", &index));
    EXPECT_EQ(index, 1);
    // Lookup is case-sensitive.
    EXPECT_FALSE(StrBlock_Find(block, "b", &index));
    StrBlock* empty = StrBlock_Create();
    EXPECT_EQ(StrBlock_Checksum(empty), 0);
    // Characters count as signed bytes.
    StrBlock* high = Block({"\xE9"});
    EXPECT_EQ(StrBlock_Checksum(high), -23 * 3);
    StrBlock_Destroy(&block);
    StrBlock_Destroy(&empty);
    StrBlock_Destroy(&high);
}

TEST(StrBlock, AppendRefusesTooLongNamesAndLeavesTheBlock)
{
    StrBlock* block = Block({"root"});
    // A 254-character name is the longest accepted. The refused 255-character one leaves the block
    // exactly as it was.
    const std::string fits(254, 'x'), tooLong(255, 'y');
    EXPECT_TRUE(StrBlock_Append(&block, fits.c_str()));
    EXPECT_FALSE(StrBlock_Append(&block, tooLong.c_str()));
    EXPECT_EQ(Strings(block), (std::vector<std::string>{"root", fits}));
    StrBlock_Destroy(&block);
}

TEST(StrBlock, DeleteKeepsTheLayoutOfTheRest)
{
    StrBlock* block = Block({"Hips", "Spine", "Neck"});
    // Delete returns the new count. An index at or past the count returns -1 and leaves the block
    // unchanged.
    EXPECT_EQ(StrBlock_Delete(&block, 1), 2);
    EXPECT_EQ(Strings(block), (std::vector<std::string>{"Hips", "Neck"}));
    // The same bytes as a block built with the two names alone.
    EXPECT_EQ(Binary(block), kGoldenBinary);
    EXPECT_EQ(StrBlock_Delete(&block, 2), -1);
    EXPECT_EQ(StrBlock_Delete(&block, 0), 1);
    EXPECT_EQ(StrBlock_Delete(&block, 0), 0);
    // An empty block still writes its tag, with a count of 0 and a data size of 0.
    EXPECT_EQ(Binary(block), Builder().Tag("SBKB").I32(0).I32(0).Data());
    StrBlock_Destroy(&block);
}

TEST(StrBlock, BinaryFormMatchesTheHandWrittenFile)
{
    StrBlock* block = Block({"Hips", "Neck"});
    EXPECT_EQ(Binary(block), kGoldenBinary);
    StrBlock* back = Load(kGoldenBinary);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Strings(back), (std::vector<std::string>{"Hips", "Neck"}));
    // The block may be replaced by the append, hence its address is passed.
    EXPECT_TRUE(StrBlock_Append(&back, "Head")); // a loaded block takes further names
    EXPECT_EQ(Strings(back).back(), "Head");
    StrBlock_Destroy(&block);
    StrBlock_Destroy(&back);
}

TEST(StrBlock, TextForm)
{
    StrBlock* block = Block({"Hips", "Left Arm"});
    WriteFile out;
    ASSERT_TRUE(StrBlock_WriteToFile(block, out.File()));
    EXPECT_EQ(out.Text(), "SBLK 0.F0\nStrings 2\nHips\nLeft Arm\n");
    StrBlock_Destroy(&block);

    // An older version loads as an empty block rather than failing. Lines before the count key are
    // skipped, and the key's case does not matter. A file that ends early keeps the names it has.
    const struct
    {
        const char* text;
        std::vector<std::string> strings;
    } cases[] = {
        {"SBLK 0.F0\nStrings 2\nHips\nLeft Arm\n", {"Hips", "Left Arm"}},
        {"SBLK 0.EF\nStrings 2\nHips\nNeck\n", {}},                      // old version: empty
        {"SBLK 0.F0\n// bones\nnote\nstrings 1\nHips\n", {"Hips"}},      // lines before the key
        {"SBLK 0.F0\nStrings 3\nHips\nNeck\n", {"Hips", "Neck"}},        // ends early
        {"SBLK 0.F0\r\nStrings 2\r\nHips\r\nNeck", {"Hips", "Neck"}},    // CR LF, no last line end
        {"SBLK 0.F0\nStrings 0\n", {}},
    };
    for (const auto& c : cases)
    {
        StrBlock* loaded = Load(std::string(c.text));
        ASSERT_NE(loaded, nullptr) << c.text;
        EXPECT_EQ(Strings(loaded), c.strings) << c.text;
        StrBlock_Destroy(&loaded);
    }
    const char* bad[] = {
        "SBLX 0.F0\nStrings 1\nHips\n", // unknown tag
        "SBLK zero\nStrings 1\nHips\n", // no version
        "SBLK 0.F0\nHips\n",            // no "Strings" line
        "SBLK 0.F0\nStrings many\n",    // a count that is no number
        "SBL",
    };
    for (const char* text : bad)
        EXPECT_EQ(Load(std::string(text)), nullptr) << text;
}

TEST(StrBlock, BinaryFilesWithBadOffsetsOrSizesFail)
{
    // The golden layout is: tag, count, data size, then data that begins with the offset table. So
    // 18 = two 4-byte offsets plus "Hips" and "Neck" with their terminating zeros, and offsets 8
    // and 13 count from the table's start. Each case breaks one of these rules.
    const Bytes bad[] = {
        Builder().Tag("SBKB").I32(2).I32(18).I32(8).I32(14).Zero("Hips").Zero("Neck").Data(), // offset off by one
        Builder().Tag("SBKB").I32(1).I32(8).I32(4).Text("Hips").Data(),                        // no terminating zero
        Builder().Tag("SBKB").I32(1).I32(4).I32(4).Data(),                                     // offset at the end
        Builder().Tag("SBKB").I32(3).I32(8).I32(12).Zero("abc").Data(),                        // table past the data
        Builder().Tag("SBKB").I32(-1).I32(0).Data(),
        Builder().Tag("SBKB").I32(0).I32(5).Zero("junk").Data(),                               // data without strings
        Builder().Tag("SBKB").I32(1).I32(0x7FFFFFFF).I32(4).Data(),                           // size past the file
    };
    for (const Bytes& b : bad)
        EXPECT_EQ(Load(b), nullptr);
}

TEST(StrBlock, TruncatedAndFlippedBinaryFilesFailCleanly)
{
    // The lambda reports whether a damaged copy still loaded, and destroys whatever block was
    // returned.
    ExpectRobust(kGoldenBinary, 20, [](geVFile* a_File) {
        StrBlock* block = StrBlock_CreateFromFile(a_File);
        const bool loaded = block != nullptr;
        StrBlock_Destroy(&block);
        return loaded;
    });
}
