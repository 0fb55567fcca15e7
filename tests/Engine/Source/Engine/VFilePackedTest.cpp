// Packed files: a directory tree of files inside another file.
#include "DirTree.h"
#include "VFile.h"

#include "TempFolder.h"

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
using Bytes = std::vector<uint8_t>;

// Little-endian: the lowest byte goes first, so 124 becomes 7C 00 00 00.
void Put32(Bytes& a_Out, uint32_t a_Value)
{
    for (int i = 0; i < 4; ++i)
        a_Out.push_back(static_cast<uint8_t>(a_Value >> (8 * i)));
}

// Appends exactly a_Length bytes, so a length of 5 for "Data" takes in its terminating zero.
void PutText(Bytes& a_Out, const char* a_Text, size_t a_Length)
{
    a_Out.insert(a_Out.end(), a_Text, a_Text + a_Length);
}

// Written by hand from the format: one 10-byte file "Data" at S = 0.
// Header 24 bytes, data at 24..33 (L = 34), the directory block at 34:
// "DT01", block size, the root record (33 bytes), its child "Data" (37
// bytes), and the markers for Data's child, Data's sibling and the root's
// sibling; 8 + 33 + 37 + 12 = 90 bytes, so the file ends at 124.
Bytes GoldenPackedFile()
{
    Bytes b;
    PutText(b, "VF00", 4);
    b.push_back(0), b.push_back(0); // version
    b.push_back(0), b.push_back(0); // reserved
    Put32(b, 0);
    Put32(b, 34);  // directory position
    Put32(b, 34);  // data length L
    Put32(b, 124); // end
    PutText(b, "0123456789", 10);
    PutText(b, "DT01", 4);
    Put32(b, 90);
    // At offset 42: the marker at 42, the name length at 46 and the single zero of the empty name
    // at 50.
    Put32(b, 0), Put32(b, 1), b.push_back(0);      // root: marker, name length, ""
    Put32(b, 0), Put32(b, 0);                      // time
    Put32(b, 2), Put32(b, 0), Put32(b, 0), Put32(b, 0); // directory, size, position, hints
    // The child's record starts at 75: its name length at 79, its size at 100, its position 24 at
    // 104 and its hints at 108.
    Put32(b, 0), Put32(b, 5), PutText(b, "Data", 5);
    Put32(b, 0), Put32(b, 0);
    Put32(b, 0), Put32(b, 10), Put32(b, 24), Put32(b, 0);
    // The first of the three end markers sits at 112.
    Put32(b, 0xFFFFFFFFu); // Data has no child
    Put32(b, 0xFFFFFFFFu); // nor a sibling
    Put32(b, 0xFFFFFFFFu); // the root has no sibling
    return b;
}

geVFile* OpenBytes(const Bytes& a_Bytes)
{
    VFile_MemoryBlock block = {const_cast<uint8_t*>(a_Bytes.data()), static_cast<int32_t>(a_Bytes.size())};
    return geVFile_OpenNewSystem(nullptr, VFILE_TYPE_MEMORY, nullptr, &block, VFILE_OPEN_READONLY);
}

geVFile* NewMemoryFile()
{
    VFile_MemoryBlock block = {nullptr, 0};
    return geVFile_OpenNewSystem(nullptr, VFILE_TYPE_MEMORY, nullptr, &block, VFILE_OPEN_CREATE);
}

// Copies the memory file's current bytes out through UpdateContext, so the result does not depend
// on the file staying open.
Bytes ContentsOf(geVFile* a_MemoryFile)
{
    VFile_MemoryBlock block = {nullptr, 0};
    EXPECT_EQ(geVFile_UpdateContext(a_MemoryFile, &block, sizeof block), 1);
    const uint8_t* data = static_cast<const uint8_t*>(block.Data);
    return Bytes(data, data + block.Size);
}

// Opens the packed system over a read-only memory block; null when refused.
geVFile* OpenPacked(geVFile* a_Base)
{
    // The packed system reads from a_Base starting at a_Base's current position.
    return geVFile_OpenNewSystem(a_Base, VFILE_TYPE_PACKED, nullptr, nullptr,
                                 VFILE_OPEN_READONLY | VFILE_OPEN_DIRECTORY);
}

std::string ReadAll(geVFile* a_Folder, const char* a_Name)
{
    // "<missing>" and "<unreadable>" make failures show up in the compared string instead of
    // ending the test.
    geVFile* file = geVFile_Open(a_Folder, a_Name, VFILE_OPEN_READONLY);
    if (file == nullptr)
        return "<missing>";
    int32_t size = 0;
    geVFile_Size(file, &size);
    std::string text(static_cast<size_t>(size), '\0');
    // Read is all or nothing, so a short file gives "<unreadable>" and not a partial string.
    if (!geVFile_Read(file, text.data(), size))
        text = "<unreadable>";
    geVFile_Close(file);
    return text;
}

std::set<std::string> Find(geVFile* a_Folder, const char* a_Pattern)
{
    std::set<std::string> names;
    VFile_Finder* finder = geVFile_CreateFinder(a_Folder, a_Pattern);
    if (finder == nullptr)
        return {"<no finder>"};
    VFile_FileInfo info;
    while (geVFile_FinderGetNextFile(finder))
        if (geVFile_FinderGetProperties(finder, &info))
            names.insert(info.Name);
    geVFile_DestroyFinder(finder);
    return names;
}

bool WriteText(geVFile* a_Folder, const char* a_Name, const std::string& a_Text)
{
    geVFile* file = geVFile_Open(a_Folder, a_Name, VFILE_OPEN_CREATE);
    if (file == nullptr)
        return false;
    const int ok = geVFile_Write(file, a_Text.data(), static_cast<int32_t>(a_Text.size()));
    // The file is closed whether or not the write succeeded.
    geVFile_Close(file);
    return ok != 0;
}
} // namespace

TEST(VFilePacked, WriterMatchesTheGoldenFile)
{
    geVFile* base = NewMemoryFile();
    geVFile* packed = geVFile_OpenNewSystem(base, VFILE_TYPE_PACKED, nullptr, nullptr,
                                            VFILE_OPEN_CREATE | VFILE_OPEN_DIRECTORY);
    ASSERT_NE(packed, nullptr);
    // Must produce exactly the bytes built by hand in GoldenPackedFile.
    ASSERT_TRUE(WriteText(packed, "Data", "0123456789"));
    geVFile_Close(packed);
    EXPECT_EQ(ContentsOf(base), GoldenPackedFile());
    int32_t position = 0;
    geVFile_Tell(base, &position);
    // Closing the packed system leaves the base just after the packed file, at byte 124.
    EXPECT_EQ(position, 124); // left just after the packed file
    geVFile_Close(base);
}

TEST(VFilePacked, EmptyPackedFileIsHeaderAndRootOnly)
{
    geVFile* base = NewMemoryFile();
    geVFile* packed = geVFile_OpenNewSystem(base, VFILE_TYPE_PACKED, nullptr, nullptr,
                                            VFILE_OPEN_CREATE | VFILE_OPEN_DIRECTORY);
    ASSERT_NE(packed, nullptr);
    geVFile_Close(packed);
    // 24 header bytes, the 8-byte block head, the 33-byte root record and
    // the two markers for its child and sibling.
    const Bytes bytes = ContentsOf(base);
    // Worked: 24 + 8 + 33 + 8 = 73.
    ASSERT_EQ(bytes.size(), 73u);
    // Bytes 12..23 hold the directory position 24, the data length 24 and the end 73: with no data
    // the directory follows the header at once.
    EXPECT_EQ(Bytes(bytes.begin() + 12, bytes.begin() + 24),
              (Bytes{24, 0, 0, 0, 24, 0, 0, 0, 73, 0, 0, 0}));
    geVFile_Close(base);
    geVFile* reader = OpenBytes(bytes);
    packed = OpenPacked(reader);
    ASSERT_NE(packed, nullptr);
    // The root itself is not reported, so an empty system finds nothing.
    EXPECT_EQ(Find(packed, "*.*"), std::set<std::string>{});
    geVFile_Close(packed);
    geVFile_Close(reader);
}

TEST(VFilePacked, ReaderReadsTheGoldenFile)
{
    const Bytes golden = GoldenPackedFile();
    geVFile* base = OpenBytes(golden);
    geVFile* packed = OpenPacked(base);
    ASSERT_NE(packed, nullptr);
    EXPECT_EQ(geVFile_FileExists(packed, "DATA"), 1);
    geVFile* file = geVFile_Open(packed, "data", VFILE_OPEN_READONLY);
    ASSERT_NE(file, nullptr);
    char buffer[11] = {};
    EXPECT_EQ(geVFile_Read(file, buffer, 9), 1);
    EXPECT_EQ(geVFile_Read(file, buffer, 2), 0); // 1 left: all or nothing
    int32_t position = 0;
    geVFile_Tell(file, &position);
    EXPECT_EQ(position, 9);
    EXPECT_EQ(geVFile_Seek(file, 0, VFILE_SEEK_START), 1);
    EXPECT_EQ(geVFile_Read(file, buffer, 10), 1);
    EXPECT_STREQ(buffer, "0123456789");
    EXPECT_EQ(geVFile_EOF(file), 1);
    EXPECT_EQ(geVFile_Write(file, "x", 1), 0);
    EXPECT_EQ(geVFile_Seek(file, 3, VFILE_SEEK_END), 1); // counts backwards from the end
    EXPECT_EQ(geVFile_Read(file, buffer, 3), 1);
    EXPECT_EQ(std::string(buffer, 3), "789");
    EXPECT_EQ(geVFile_Seek(file, 1, VFILE_SEEK_START), 1);
    EXPECT_EQ(geVFile_Seek(file, -2, VFILE_SEEK_CURRENT), 0); // before the start
    geVFile_Close(file);
    geVFile_Close(packed);
    geVFile_Close(base);
}

TEST(VFilePacked, EveryHeaderByteIsCheckedOrHarmless)
{
    const Bytes golden = GoldenPackedFile();
    // The reserved word (6, 7) is not checked, and the word at 8 is refused
    // only when it is 1.
    const std::set<int> harmless = {6, 7, 8, 9, 10, 11};
    // Each of the 24 header bytes is flipped in three ways, with the masks 0x01, 0x80 and 0xFF.
    for (int i = 0; i < 24; ++i)
    {
        for (uint8_t flip : {0x01, 0x80, 0xFF})
        {
            Bytes bytes = golden;
            bytes[i] ^= flip;
            geVFile* base = OpenBytes(bytes);
            geVFile* packed = OpenPacked(base);
            const bool accepted = packed != nullptr;
            // Only bytes 6..11 may be changed, and byte 8 flipped by 0x01 makes the word at 8
            // equal to 1, which is refused; 0x80 there makes 128, which is accepted.
            const bool expected = harmless.count(i) != 0 && !(i == 8 && flip == 0x01);
            EXPECT_EQ(accepted, expected) << "byte " << i << " flip " << int(flip);
            if (packed != nullptr)
            {
                // When a flip is accepted, the data must still read back unchanged.
                EXPECT_EQ(ReadAll(packed, "Data"), "0123456789");
                geVFile_Close(packed);
            }
            geVFile_Close(base);
        }
    }
}

TEST(VFilePacked, EveryTruncatedPrefixIsRefused)
{
    const Bytes golden = GoldenPackedFile();
    // Every prefix from 0 to 123 bytes must be refused; only the full 124 bytes form a packed
    // file.
    for (size_t length = 0; length < golden.size(); ++length)
    {
        const Bytes prefix(golden.begin(), golden.begin() + static_cast<long>(length));
        // An empty vector's data() may be null, so length 0 uses the golden pointer and keeps the
        // data pointer non-null with size 0.
        VFile_MemoryBlock block = {length ? const_cast<uint8_t*>(prefix.data()) : const_cast<uint8_t*>(golden.data()),
                                   static_cast<int32_t>(length)};
        geVFile* base = geVFile_OpenNewSystem(nullptr, VFILE_TYPE_MEMORY, nullptr, &block, VFILE_OPEN_READONLY);
        ASSERT_NE(base, nullptr);
        geVFile* packed = OpenPacked(base);
        EXPECT_EQ(packed, nullptr) << "length " << length;
        geVFile_Close(packed);
        geVFile_Close(base);
    }
}

TEST(VFilePacked, DirectoryBlockFaultsAreRefused)
{
    struct Case
    {
        // Offset in the golden bytes where Value is written as a 32-bit little-endian word.
        size_t Offset;
        uint32_t Value;
        const char* What;
    } cases[] = {
        {38, 89, "block size one short"},
        {38, 91, "block size one long"},
        {38, 0xFFFFFFF0u, "absurd block size"},
        {46, 0x7FFFFFFFu, "absurd root name length"},
        {46, 0, "name length 0"},
        {79, 4, "child name without its zero"},
        {100, 0x80000000u, "size beyond 31 bits"},
        {104, 0x80000000u, "position beyond 31 bits"},
        {108, 1000, "hints longer than the block"},
        {112, 0, "a child where the block ends"},
    };
    for (const Case& c : cases)
    {
        Bytes bytes = GoldenPackedFile();
        for (int i = 0; i < 4; ++i)
            bytes[c.Offset + i] = static_cast<uint8_t>(c.Value >> (8 * i));
        geVFile* base = OpenBytes(bytes);
        geVFile* packed = OpenPacked(base);
        EXPECT_EQ(packed, nullptr) << c.What;
        geVFile_Close(packed);
        geVFile_Close(base);
    }
    // A version of 1 is refused, and so is the word at offset 8 being 1.
    for (size_t offset : {size_t(4), size_t(8)})
    {
        Bytes bytes = GoldenPackedFile();
        bytes[offset] = 1;
        geVFile* base = OpenBytes(bytes);
        EXPECT_EQ(OpenPacked(base), nullptr) << offset;
        geVFile_Close(base);
    }
}

// Packed systems over a real file inside the fixture's temporary folder.
class VFilePackedPlainTest : public TempFolderTest
{
};

TEST_F(VFilePackedPlainTest, NestedTreeInAPlainFileSurvivesCloseAndReopen)
{
    // Without a base the path is opened as a plain file first.
    geVFile* packed = geVFile_OpenNewSystem(nullptr, VFILE_TYPE_PACKED, Path("Hero.act").c_str(),
                                            nullptr, VFILE_OPEN_CREATE | VFILE_OPEN_DIRECTORY);
    ASSERT_NE(packed, nullptr);
    // Each name keeps the case it was created with, and Find reports it so, while lookups ignore
    // case.
    ASSERT_TRUE(WriteText(packed, "Header", "header text"));
    geVFile* bitmaps = geVFile_Open(packed, "Bitmaps", VFILE_OPEN_CREATE | VFILE_OPEN_DIRECTORY);
    ASSERT_NE(bitmaps, nullptr);
    ASSERT_TRUE(WriteText(bitmaps, "0", "bitmap zero"));
    ASSERT_TRUE(WriteText(bitmaps, "1.bmp", "bitmap one"));
    geVFile* deeper = geVFile_Open(bitmaps, "Alpha", VFILE_OPEN_CREATE | VFILE_OPEN_DIRECTORY);
    ASSERT_NE(deeper, nullptr);
    ASSERT_TRUE(WriteText(deeper, "mask.BMP", "mask"));
    VFile_Time time = {123, 456};
    // The time is stored on the directory entry and reads back after reopening.
    EXPECT_EQ(geVFile_SetTime(deeper, &time), 1);
    geVFile_Close(deeper);
    geVFile_Close(bitmaps);
    // A path with separators reaches into nested directories from the root of the system.
    ASSERT_TRUE(WriteText(packed, "Bitmaps\\Alpha\\Second", "second"));
    geVFile* hinted = geVFile_Open(packed, "Hinted", VFILE_OPEN_CREATE);
    const char hints[] = "hint!";
    VFile_Hints hintBlock = {const_cast<char*>(hints), 5};
    EXPECT_EQ(geVFile_SetHints(hinted, &hintBlock), 1);
    // 1 is accepted and reads back as VFILE_ATTRIB_READONLY after reopening; 2 is refused.
    EXPECT_EQ(geVFile_SetAttributes(hinted, 1), 1);
    EXPECT_EQ(geVFile_SetAttributes(hinted, 2), 0);
    geVFile_Close(hinted);
    geVFile_Close(packed); // closes the plain file too
    ASSERT_TRUE(fs::exists(m_Root / "Hero.act"));

    // Opened again under a differently cased name.
    packed = geVFile_OpenNewSystem(nullptr, VFILE_TYPE_PACKED, Path("HERO.ACT").c_str(), nullptr,
                                   VFILE_OPEN_READONLY | VFILE_OPEN_DIRECTORY);
    ASSERT_NE(packed, nullptr);
    using Names = std::set<std::string>;
    EXPECT_EQ(ReadAll(packed, "header"), "header text");
    // Lookups ignore case and take both backslash and slash as separators.
    EXPECT_EQ(ReadAll(packed, "bitmaps\\ALPHA\\mask.bmp"), "mask");
    EXPECT_EQ(ReadAll(packed, "Bitmaps/Alpha/Second"), "second");
    EXPECT_EQ(Find(packed, "*"), (Names{"Header", "Bitmaps", "Hinted"}));
    // "*" and "*.*" both match names without a dot.
    EXPECT_EQ(Find(packed, "*.*"), (Names{"Header", "Bitmaps", "Hinted"}));
    EXPECT_EQ(Find(packed, "Bitmaps\\*.*"), (Names{"0", "1.bmp", "Alpha"}));
    // Pattern matching keeps case, though lookups do not.
    EXPECT_EQ(Find(packed, "Bitmaps\\Alpha\\*.bmp"), Names{}); // matching keeps case
    EXPECT_EQ(Find(packed, "Bitmaps\\Alpha\\*.BMP"), (Names{"mask.BMP"}));
    // A pattern starting with a separator gets no finder.
    EXPECT_EQ(Find(packed, "\\Bitmaps\\*.*"), Names{"<no finder>"});

    bitmaps = geVFile_Open(packed, "BITMAPS", VFILE_OPEN_READONLY | VFILE_OPEN_DIRECTORY);
    ASSERT_NE(bitmaps, nullptr);
    EXPECT_EQ(ReadAll(bitmaps, "1.bmp"), "bitmap one");
    // "?" matches exactly one character, so only "0" is found.
    EXPECT_EQ(Find(bitmaps, "?"), Names{"0"});
    VFile_FileInfo info;
    ASSERT_EQ(geVFile_GetProperties(bitmaps, &info), 1);
    EXPECT_STREQ(info.Name, "Bitmaps");
    EXPECT_EQ(info.Attributes, VFILE_ATTRIB_DIRECTORY);
    char byte;
    // A directory cannot be read as a file.
    EXPECT_EQ(geVFile_Read(bitmaps, &byte, 1), 0); // a directory is no file
    geVFile* alpha = geVFile_Open(bitmaps, "Alpha", VFILE_OPEN_DIRECTORY);
    ASSERT_EQ(geVFile_GetProperties(alpha, &info), 1);
    EXPECT_EQ(info.Time.Low, 123u);
    EXPECT_EQ(info.Time.High, 456u);
    geVFile_Close(alpha);
    geVFile_Close(bitmaps);

    hinted = geVFile_Open(packed, "hinted", VFILE_OPEN_READONLY);
    ASSERT_EQ(geVFile_GetProperties(hinted, &info), 1);
    EXPECT_EQ(info.Attributes, VFILE_ATTRIB_READONLY);
    ASSERT_EQ(info.Hints.Size, 5);
    EXPECT_EQ(std::memcmp(info.Hints.Data, "hint!", 5), 0);
    // Hinted got hints but no data, so its size is 0.
    EXPECT_EQ(info.Size, 0);
    geVFile_Close(hinted);

    // A system opened for reading refuses to create files.
    EXPECT_EQ(geVFile_Open(packed, "New", VFILE_OPEN_CREATE), nullptr); // opened for reading
    geVFile_Close(packed);
}

TEST_F(VFilePackedPlainTest, ReadingInAnUpdatedSystemKeepsTheLayout)
{
    geVFile* packed = geVFile_OpenNewSystem(nullptr, VFILE_TYPE_PACKED, Path("p.pak").c_str(),
                                            nullptr, VFILE_OPEN_CREATE | VFILE_OPEN_DIRECTORY);
    ASSERT_TRUE(WriteText(packed, "A", "aaaa"));
    ASSERT_TRUE(WriteText(packed, "B", "bbbbbb"));
    geVFile_Close(packed);
    // Kept so the file can later be shown unchanged by a pass that only reads.
    const std::string before = ReadFile("p.pak");

    packed = geVFile_OpenNewSystem(nullptr, VFILE_TYPE_PACKED, Path("p.pak").c_str(), nullptr,
                                   VFILE_OPEN_UPDATE | VFILE_OPEN_DIRECTORY);
    ASSERT_NE(packed, nullptr);
    EXPECT_EQ(ReadAll(packed, "A"), "aaaa");
    EXPECT_EQ(ReadAll(packed, "B"), "bbbbbb");
    geVFile_Close(packed);
    EXPECT_EQ(ReadFile("p.pak"), before); // closing files only read moved nothing

    // A file opened for update cannot pass its end: the next file's data lies there.
    packed = geVFile_OpenNewSystem(nullptr, VFILE_TYPE_PACKED, Path("p.pak").c_str(), nullptr,
                                   VFILE_OPEN_UPDATE | VFILE_OPEN_DIRECTORY);
    geVFile* a = geVFile_Open(packed, "A", VFILE_OPEN_UPDATE);
    // Opening with update alone fails when the system was opened with update, not create.
    EXPECT_EQ(a, nullptr); // update alone needs a system opened with create
    geVFile_Close(packed);

    packed = geVFile_OpenNewSystem(nullptr, VFILE_TYPE_PACKED, Path("p.pak").c_str(), nullptr,
                                   VFILE_OPEN_UPDATE | VFILE_OPEN_DIRECTORY);
    // New data goes after the old files, and A and B read back unchanged after reopening.
    ASSERT_TRUE(WriteText(packed, "C", "cc")); // appended after the old data
    // Names compare without case, so "c" clashes with "C" and is refused.
    EXPECT_FALSE(WriteText(packed, "c", "again")); // the name exists
    geVFile_Close(packed);
    packed = geVFile_OpenNewSystem(nullptr, VFILE_TYPE_PACKED, Path("p.pak").c_str(), nullptr,
                                   VFILE_OPEN_READONLY | VFILE_OPEN_DIRECTORY);
    EXPECT_EQ(ReadAll(packed, "A"), "aaaa");
    EXPECT_EQ(ReadAll(packed, "B"), "bbbbbb");
    EXPECT_EQ(ReadAll(packed, "C"), "cc");
    geVFile_Close(packed);
}

TEST(VFilePacked, CreatedFilesGrowOneAtATime)
{
    geVFile* base = NewMemoryFile();
    geVFile* packed = geVFile_OpenNewSystem(base, VFILE_TYPE_PACKED, nullptr, nullptr,
                                            VFILE_OPEN_CREATE | VFILE_OPEN_DIRECTORY);
    geVFile* first = geVFile_Open(packed, "First", VFILE_OPEN_CREATE);
    ASSERT_NE(first, nullptr);
    // Only one created file may be open in a system at a time.
    EXPECT_EQ(geVFile_Open(packed, "Second", VFILE_OPEN_CREATE), nullptr); // first still open
    EXPECT_EQ(geVFile_Write(first, "abc", 3), 1);
    // Seeking 5 past the 3-byte end is allowed and lengthens the file to 8.
    EXPECT_EQ(geVFile_Seek(first, 8, VFILE_SEEK_START), 1); // 5 past the end
    int32_t size = 0;
    geVFile_Size(first, &size);
    EXPECT_EQ(size, 8);
    geVFile_Close(first);
    EXPECT_TRUE(WriteText(packed, "Second", "2"));

    // Update works here because this system was opened with create.
    geVFile* file = geVFile_Open(packed, "First", VFILE_OPEN_UPDATE);
    ASSERT_NE(file, nullptr); // the system was opened with create
    EXPECT_EQ(geVFile_Write(file, "XYZ", 3), 1);
    EXPECT_EQ(geVFile_Seek(file, 6, VFILE_SEEK_START), 1);
    // Bytes 6..8 would pass First's end at 8, where Second's data begins, so the write is refused.
    EXPECT_EQ(geVFile_Write(file, "123", 3), 0); // would run into "Second"
    // Seeking past the size of 8 is refused for a file opened for update.
    EXPECT_EQ(geVFile_Seek(file, 9, VFILE_SEEK_START), 0);
    geVFile_Close(file);
    geVFile_Close(packed);

    int32_t end = 0;
    geVFile_Tell(base, &end);
    const Bytes bytes = ContentsOf(base);
    geVFile_Close(base);
    geVFile* reader = OpenBytes(bytes);
    packed = OpenPacked(reader);
    ASSERT_NE(packed, nullptr);
    // "XYZ" overwrote "abc", and the five bytes left by the seek are zeros.
    EXPECT_EQ(ReadAll(packed, "First"), std::string("XYZ\0\0\0\0\0", 8));
    EXPECT_EQ(ReadAll(packed, "Second"), "2");
    geVFile_Close(packed);
    geVFile_Close(reader);
    // Closing left the base at its end, which equals the byte count.
    EXPECT_EQ(end, static_cast<int32_t>(bytes.size()));
}

TEST(VFilePacked, PackedFileInsideAPackedFileAtAnOffset)
{
    geVFile* base = NewMemoryFile();
    // The packed file starts at offset 6, after the prefix.
    ASSERT_EQ(geVFile_Write(base, "prefix", 6), 1); // S = 6
    geVFile* outer = geVFile_OpenNewSystem(base, VFILE_TYPE_PACKED, nullptr, nullptr,
                                           VFILE_OPEN_CREATE | VFILE_OPEN_DIRECTORY);
    geVFile* body = geVFile_Open(outer, "Body", VFILE_OPEN_CREATE);
    // An inner packed system is written into a file of the outer one.
    geVFile* inner = geVFile_OpenNewSystem(body, VFILE_TYPE_PACKED, nullptr, nullptr,
                                           VFILE_OPEN_CREATE | VFILE_OPEN_DIRECTORY);
    ASSERT_NE(inner, nullptr);
    ASSERT_TRUE(WriteText(inner, "Geometry", "triangles"));
    geVFile_Close(inner);
    geVFile_Close(body);
    ASSERT_TRUE(WriteText(outer, "Header", "hdr"));
    geVFile_Close(outer);
    // The base is left just after the outer packed file, so the suffix goes after it.
    ASSERT_EQ(geVFile_Write(base, "suffix", 6), 1);
    const Bytes bytes = ContentsOf(base);
    geVFile_Close(base);

    geVFile* reader = OpenBytes(bytes);
    // Opening reads from the base's current position, so the reader is first moved past the
    // prefix.
    ASSERT_EQ(geVFile_Seek(reader, 6, VFILE_SEEK_START), 1);
    outer = OpenPacked(reader);
    ASSERT_NE(outer, nullptr);
    body = geVFile_Open(outer, "body", VFILE_OPEN_READONLY);
    inner = OpenPacked(body);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(ReadAll(inner, "GEOMETRY"), "triangles");
    geVFile_Close(inner);
    geVFile_Close(body);
    EXPECT_EQ(ReadAll(outer, "Header"), "hdr");
    geVFile_Close(outer);
    // The base is left just after the packed file.
    char after[7] = {};
    ASSERT_EQ(geVFile_Read(reader, after, 6), 1);
    EXPECT_STREQ(after, "suffix");
    geVFile_Close(reader);
}

TEST(VFilePacked, ReadLineStopsAtTheFileEnd)
{
    geVFile* base = NewMemoryFile();
    geVFile* packed = geVFile_OpenNewSystem(base, VFILE_TYPE_PACKED, nullptr, nullptr,
                                            VFILE_OPEN_CREATE | VFILE_OPEN_DIRECTORY);
    ASSERT_TRUE(WriteText(packed, "Text", "one\r\ntwo\r"));
    ASSERT_TRUE(WriteText(packed, "Next", "\nnext file"));
    geVFile_Close(packed);
    const Bytes bytes = ContentsOf(base);
    geVFile_Close(base);
    geVFile* reader = OpenBytes(bytes);
    packed = OpenPacked(reader);
    geVFile* text = geVFile_Open(packed, "Text", VFILE_OPEN_READONLY);
    char line[32];
    // In a packed file a carriage return before a line feed is dropped: "one\r\n" comes back as
    // "one\n".
    ASSERT_EQ(geVFile_ReadLine(text, line, sizeof line), 1);
    EXPECT_STREQ(line, "one\n");
    ASSERT_EQ(geVFile_ReadLine(text, line, sizeof line), 1);
    // A carriage return at the file's end also ends the line as "\n", without taking the next
    // file's line feed.
    EXPECT_STREQ(line, "two\n");
    EXPECT_EQ(geVFile_EOF(text), 1); // the next file's line feed was not taken
    EXPECT_EQ(geVFile_ReadLine(text, line, sizeof line), 0);
    geVFile_Close(text);
    geVFile_Close(packed);
    geVFile_Close(reader);
}

TEST(DirTree, PathLookupAndAdding)
{
    DirTree* tree = DirTree_Create();
    // A third argument of 1 makes an entry that can hold children; 0 makes a file, which cannot,
    // as the Deeper case shows.
    DirTree* motions = DirTree_AddFile(tree, "Motions", 1);
    ASSERT_NE(motions, nullptr);
    // Adding under a parent that does not exist is refused.
    EXPECT_EQ(DirTree_AddFile(tree, "Missing\\Walk", 0), nullptr);
    DirTree* walk = DirTree_AddFile(tree, "motions\\Walk", 0);
    ASSERT_NE(walk, nullptr);
    // Each new child goes in front of its siblings, so Run later replaces Walk as the first child.
    EXPECT_EQ(motions->Children, walk); // added as the first child
    DirTree* run = DirTree_AddFile(tree, "Motions\\Run", 0);
    EXPECT_EQ(motions->Children, run);
    // Doubled separators and a leading separator are refused.
    EXPECT_EQ(DirTree_AddFile(tree, "Motions\\\\Jump", 0), nullptr);
    EXPECT_EQ(DirTree_AddFile(tree, "\\Jump", 0), nullptr);
    EXPECT_EQ(DirTree_AddFile(tree, "Motions\\Walk\\Deeper", 0), nullptr); // Walk is a file

    struct Case
    {
        const char* Path;
        DirTree* Expected;
    } cases[] = {
        {"", tree},           {"MOTIONS\\", motions}, {"\\Motions", nullptr},
        {"motions\\walk", walk}, {"Motions\\\\Walk", nullptr}, {"Motions\\Walk\\", walk},
        {"Motions\\Swim", nullptr}, {"Motions/Run", run},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DirTree_FindExact(tree, c.Path), c.Expected) << c.Path;

    EXPECT_EQ(DirTree_Remove(tree, walk), 1);
    EXPECT_EQ(DirTree_FindExact(tree, "Motions\\Walk"), nullptr);
    EXPECT_EQ(DirTree_FindExact(tree, "Motions\\Run"), run);
    DirTree* other = DirTree_Create();
    // A node is removed only from the tree it belongs to.
    EXPECT_EQ(DirTree_Remove(other, run), 0); // not part of that tree
    // The root cannot be removed from itself.
    EXPECT_EQ(DirTree_Remove(tree, tree), 0);
    // Removing Motions while it still holds Run succeeds and leaves the root with no children.
    EXPECT_EQ(DirTree_Remove(tree, motions), 1);
    EXPECT_EQ(tree->Children, nullptr);
    DirTree_Destroy(other);
    DirTree_Destroy(tree);
}

TEST(DirTree, DeepAndWideTreesRoundTripWithoutRecursion)
{
    DirTree* tree = DirTree_Create();
    DirTree* parent = tree;
    for (int i = 0; i < 20000; ++i)
    {
        // Each "d" goes under the one before it, making a chain 20000 deep.
        parent = DirTree_AddFile(parent, "d", 1);
        ASSERT_NE(parent, nullptr);
    }
    for (int i = 0; i < 20000; ++i)
        ASSERT_NE(DirTree_AddFile(tree, ("f" + std::to_string(i)).c_str(), 0), nullptr);
    int32_t expectedSize = 0;
    // The size is computed beforehand and must match what DirTree_WriteToFile writes.
    ASSERT_EQ(DirTree_GetWrittenSize(tree, &expectedSize), 1);

    geVFile* file = NewMemoryFile();
    ASSERT_EQ(DirTree_WriteToFile(tree, file), 1);
    DirTree_Destroy(tree);
    int32_t size = 0;
    geVFile_Size(file, &size);
    EXPECT_EQ(size, expectedSize);
    const Bytes bytes = ContentsOf(file);
    geVFile_Close(file);

    geVFile* reader = OpenBytes(bytes);
    DirTree* loaded = DirTree_CreateFromFile(reader);
    ASSERT_NE(loaded, nullptr);
    EXPECT_NE(DirTree_FindExact(loaded, "f19999"), nullptr);
    const DirTree* deep = loaded;
    int depth = 0;
    // Follows first-child links down the chain; each node's Parent must point back to the node
    // above it.
    for (const DirTree* d = DirTree_FindExact(loaded, "d"); d != nullptr; d = d->Children)
    {
        EXPECT_EQ(d->Parent, deep);
        deep = d;
        ++depth;
    }
    EXPECT_EQ(depth, 20000);
    DirTree_Destroy(loaded);
    geVFile_Close(reader);
}
