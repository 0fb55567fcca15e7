// Memory files: reading a given block, writing a growing block of their own.
#include "VFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// The block's size comes from strlen, so the terminating zero is not part of the file.
geVFile* OpenBlock(const char* a_Text, uint32_t a_Flags = VFILE_OPEN_READONLY)
{
    VFile_MemoryBlock block = {const_cast<char*>(a_Text), static_cast<int32_t>(std::strlen(a_Text))};
    return geVFile_OpenNewSystem(nullptr, VFILE_TYPE_MEMORY, nullptr, &block, a_Flags);
}

// Null data with size 0 and the create flag gives a memory file that grows a block of its own.
geVFile* OpenWritable()
{
    VFile_MemoryBlock block = {nullptr, 0};
    return geVFile_OpenNewSystem(nullptr, VFILE_TYPE_MEMORY, nullptr, &block, VFILE_OPEN_CREATE);
}
} // namespace

TEST(VFileMemory, OpenRefusals)
{
    char data[4] = "abc";
    VFile_MemoryBlock block = {data, 3};
    // A given block cannot be opened for update or for create, only for reading.
    EXPECT_EQ(geVFile_OpenNewSystem(nullptr, VFILE_TYPE_MEMORY, nullptr, &block, VFILE_OPEN_UPDATE), nullptr);
    EXPECT_EQ(geVFile_OpenNewSystem(nullptr, VFILE_TYPE_MEMORY, nullptr, &block, VFILE_OPEN_CREATE), nullptr);
    // Unknown flags, a name, a null block and a size without data are each refused.
    EXPECT_EQ(geVFile_OpenNewSystem(nullptr, VFILE_TYPE_MEMORY, nullptr, &block, 9), nullptr);
    EXPECT_EQ(geVFile_OpenNewSystem(nullptr, VFILE_TYPE_MEMORY, "name", &block, 1), nullptr);
    EXPECT_EQ(geVFile_OpenNewSystem(nullptr, VFILE_TYPE_MEMORY, nullptr, nullptr, 1), nullptr);
    VFile_MemoryBlock sizeWithoutData = {nullptr, 16};
    EXPECT_EQ(geVFile_OpenNewSystem(nullptr, VFILE_TYPE_MEMORY, nullptr, &sizeWithoutData, 4), nullptr);
}

TEST(VFileMemory, GivenBlockIsReadOnly)
{
    geVFile* file = OpenBlock("hello");
    ASSERT_NE(file, nullptr);
    // Writing into a given block fails.
    EXPECT_EQ(geVFile_Write(file, "x", 1), 0);
    char buffer[8] = {};
    // Asking for 6 of the 5 bytes fails without reading any of them, and the position stays at 0.
    EXPECT_EQ(geVFile_Read(file, buffer, 6), 0); // all or nothing
    int32_t position = -1;
    geVFile_Tell(file, &position);
    EXPECT_EQ(position, 0);
    EXPECT_EQ(geVFile_Read(file, buffer, 5), 1);
    EXPECT_STREQ(buffer, "hello");
    // After all 5 bytes are read, EOF reports 1.
    EXPECT_EQ(geVFile_EOF(file), 1);

    // Origins: 0 current, 1 end (counting backwards), 2 start.
    struct Case
    {
        // Offset and Origin are passed to geVFile_Seek; Ok is its expected result and Position the
        // expected position afterwards.
        int32_t Offset;
        int Origin;
        int Ok;
        int32_t Position;
    } cases[] = {{0, VFILE_SEEK_END, 1, 5},   {6, VFILE_SEEK_END, 0, 5},   {2, VFILE_SEEK_END, 1, 3},
                 {-1, VFILE_SEEK_CURRENT, 1, 2}, {4, VFILE_SEEK_CURRENT, 0, 2}, {5, VFILE_SEEK_START, 1, 5},
                 {6, VFILE_SEEK_START, 0, 5}, {-1, VFILE_SEEK_START, 0, 5}, {-1, VFILE_SEEK_END, 0, 5}};
    // The cases are chained: each seek starts where the last case left off. Worked: end 0 gives 5;
    // end 2 gives 3; current -1 gives 2; current 4 would give 6, past the size 5, so it is refused
    // and the position stays at 2.
    for (const Case& c : cases)
    {
        EXPECT_EQ(geVFile_Seek(file, c.Offset, c.Origin), c.Ok) << c.Offset << "/" << c.Origin;
        geVFile_Tell(file, &position);
        EXPECT_EQ(position, c.Position) << c.Offset << "/" << c.Origin;
    }
    int32_t size = 0;
    EXPECT_EQ(geVFile_Size(file, &size), 1);
    EXPECT_EQ(size, 5);
    VFile_FileInfo info;
    // A memory file has no properties, so the call returns 0.
    EXPECT_EQ(geVFile_GetProperties(file, &info), 0);
    geVFile_Close(file);
}

TEST(VFileMemory, WritableFileGrowsAndKeepsItsBytes)
{
    geVFile* file = OpenWritable();
    ASSERT_NE(file, nullptr);
    std::string expected;
    // Writes "0,1,...,2999,", which is 10*2 + 90*3 + 900*4 + 2000*5 = 13890 bytes, enough to need
    // the block to grow many times.
    for (int i = 0; i < 3000; ++i)
    {
        const std::string piece = std::to_string(i) + ",";
        ASSERT_EQ(geVFile_Write(file, piece.data(), static_cast<int32_t>(piece.size())), 1);
        expected += piece;
    }
    VFile_MemoryBlock block = {nullptr, 0};
    // The context size must equal sizeof(VFile_MemoryBlock); 3 is refused.
    EXPECT_EQ(geVFile_UpdateContext(file, &block, 3), 0); // wrong context size
    // Fills block with the file's current data pointer and size.
    ASSERT_EQ(geVFile_UpdateContext(file, &block, sizeof block), 1);
    ASSERT_EQ(block.Size, static_cast<int32_t>(expected.size()));
    EXPECT_EQ(std::string(static_cast<char*>(block.Data), block.Size), expected);

    // Seeking past the end lengthens the file with zero bytes.
    ASSERT_EQ(geVFile_Seek(file, 20000, VFILE_SEEK_START), 1);
    EXPECT_EQ(geVFile_Write(file, "!", 1), 1);
    int32_t size = 0;
    geVFile_Size(file, &size);
    EXPECT_EQ(size, 20001);
    // 2 back from the end of 20001 bytes is 19999, a byte inside the zero-filled gap.
    ASSERT_EQ(geVFile_Seek(file, 2, VFILE_SEEK_END), 1);
    char zero = 'x';
    EXPECT_EQ(geVFile_Read(file, &zero, 1), 1);
    EXPECT_EQ(zero, 0);
    // After that read the position is 20000; 5 more gives 20005, and the seek alone raises the
    // size with no write.
    EXPECT_EQ(geVFile_Seek(file, 5, VFILE_SEEK_CURRENT), 1);
    geVFile_Size(file, &size);
    EXPECT_EQ(size, 20005);
    geVFile_Close(file);
}

// Growth by doubling must keep every byte written so far in place and fill
// the gaps of forward seeks with zeros, across many reallocations and with
// writes that straddle the old end of the block.
TEST(VFileMemory, GrowingKeepsContentsAcrossManySeeksAndWrites)
{
    geVFile* file = OpenWritable();
    ASSERT_NE(file, nullptr);
    std::string model;
    // Kept in 64 bits so the model's arithmetic cannot overflow where the file's 32-bit offsets
    // would.
    int64_t position = 0;
    for (int i = 0; i < 400; ++i)
    {
        // Gaps spread over 0..29999; for example i = 1 gives 7919 and i = 4 gives 31676 % 30000 =
        // 1676.
        const int32_t gap = (i * 7919) % 30000;
        // Every third step seeks from the start with the absolute target, the rest seek relative
        // to the current position.
        const int origin = i % 3 == 0 ? VFILE_SEEK_START : VFILE_SEEK_CURRENT;
        const int32_t offset = origin == VFILE_SEEK_START ? static_cast<int32_t>(position + gap) : gap;
        ASSERT_EQ(geVFile_Seek(file, offset, origin), 1) << i;
        position += gap;
        if (position > static_cast<int64_t>(model.size()))
            model.resize(static_cast<size_t>(position), '\0');
        // Pieces run 1 to 400 bytes here, since i stays below 400, and their letters cycle through
        // a..z.
        const std::string piece(static_cast<size_t>(1 + i % 9000), static_cast<char>('a' + i % 26));
        ASSERT_EQ(geVFile_Write(file, piece.data(), static_cast<int32_t>(piece.size())), 1);
        // The model grows only when the piece runs past its end; otherwise replace overwrites
        // bytes in place, as the file must.
        if (position + static_cast<int64_t>(piece.size()) > static_cast<int64_t>(model.size()))
            model.resize(static_cast<size_t>(position) + piece.size());
        model.replace(static_cast<size_t>(position), piece.size(), piece);
        position += static_cast<int64_t>(piece.size());
        // Now and then back into the middle, overwriting.
        if (i % 5 == 4)
        {
            // Halving sends later writes back over earlier data, and some of them run past the old
            // end.
            position /= 2;
            ASSERT_EQ(geVFile_Seek(file, static_cast<int32_t>(position), VFILE_SEEK_START), 1);
        }
    }
    VFile_MemoryBlock block = {nullptr, 0};
    ASSERT_EQ(geVFile_UpdateContext(file, &block, sizeof block), 1);
    ASSERT_EQ(block.Size, static_cast<int32_t>(model.size()));
    EXPECT_TRUE(std::memcmp(block.Data, model.data(), model.size()) == 0);
    // A seek beyond what a 32-bit size can hold is refused and leaves the file as it was.
    ASSERT_EQ(geVFile_Seek(file, 0, VFILE_SEEK_END), 1);
    // INT32_MAX from the end would need a size beyond 32 bits, so the seek is refused and the size
    // stays as the model says.
    EXPECT_EQ(geVFile_Seek(file, INT32_MAX, VFILE_SEEK_CURRENT), 0);
    int32_t size = 0;
    geVFile_Size(file, &size);
    EXPECT_EQ(size, static_cast<int32_t>(model.size()));
    geVFile_Close(file);
}

TEST(VFileMemory, ReadLineTable)
{
    struct Case
    {
        const char* Text;
        int32_t BufferSize;
        // A null-ended list of the strings that successive ReadLine calls must return.
        const char* Lines[4];
    } cases[] = {
        {"ab\ncd", 10, {"ab\n", "cd", nullptr}},  // the last line needs no line end
        {"ab\n", 10, {"ab\n", nullptr}},
        {"\n\nx", 10, {"\n", "\n", "x", nullptr}},
        {"abcdef\n", 4, {"abc", "def", "\n", nullptr}}, // a long line comes in pieces
        {"ab\r\ncd", 10, {"ab\r\n", "cd", nullptr}}, // a carriage return is text here
        {"", 10, {nullptr}},
    };
    for (const Case& c : cases)
    {
        geVFile* file = OpenBlock(c.Text);
        char buffer[16];
        for (const char* const* line = c.Lines; *line != nullptr; ++line)
        {
            ASSERT_EQ(geVFile_ReadLine(file, buffer, c.BufferSize), 1) << c.Text;
            EXPECT_STREQ(buffer, *line) << c.Text;
        }
        // Once every line is read, ReadLine returns 0.
        EXPECT_EQ(geVFile_ReadLine(file, buffer, c.BufferSize), 0) << c.Text;
        // A buffer size of 0 is refused.
        EXPECT_EQ(geVFile_ReadLine(file, buffer, 0), 0);
        geVFile_Close(file);
    }
}

TEST(VFileMemory, ReadLineLeavesPositionAfterTheLine)
{
    geVFile* file = OpenBlock("ab\ncd");
    char buffer[10];
    ASSERT_EQ(geVFile_ReadLine(file, buffer, 10), 1);
    char c = 0;
    // The first line took "ab\n" exactly, so the next byte read is 'c'.
    ASSERT_EQ(geVFile_Read(file, &c, 1), 1);
    EXPECT_EQ(c, 'c');
    geVFile_Close(file);
}
