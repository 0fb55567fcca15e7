// Engine memory and the in-memory error log.
#include "ErrorLog.h"
#include "Mem.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace
{
// Counts calls to Refuse, so the test can show the callback never ran.
int s_Calls = 0;
int Refuse()
{
    ++s_Calls;
    return 0;
}

std::string EntryText(int a_Index)
{
    int32_t number = 0;
    const char* text = nullptr;
    if (!ErrorLog_Report(a_Index, &number, &text))
        return "<none>";
    return text;
}
} // namespace

TEST(Mem, AllocateClearRoundsUpAndZeroes)
{
    // Asks for 5 bytes but reads 8, relying on the size being rounded up to 8 and cleared.
    uint8_t* block = static_cast<uint8_t*>(Mem_AllocateClear(5));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 8; ++i) // the rounded size is ours: ASan checks the 8 bytes exist
        EXPECT_EQ(block[i], 0);
    Mem_Free(block);
}

TEST(Mem, ReallocEdges)
{
    // Reallocating null acts as a plain allocation.
    char* block = static_cast<char*>(Mem_Realloc(nullptr, 4));
    ASSERT_NE(block, nullptr);
    std::memcpy(block, "abc", 4);
    // Growing the block keeps its old bytes.
    block = static_cast<char*>(Mem_Realloc(block, 100));
    ASSERT_NE(block, nullptr);
    EXPECT_STREQ(block, "abc");
    EXPECT_EQ(Mem_Realloc(block, 0), nullptr); // freed: ASan reports a leak otherwise
}

TEST(Mem, CriticalCallbackOnlyWhileCountIsSet)
{
    EXPECT_EQ(Mem_SetCriticalCallback(Refuse), nullptr);
    // The count is a running total: +2 gives 2, then -2 brings it back to 0.
    EXPECT_EQ(Mem_AdjustCriticalCount(2), 2);
    EXPECT_EQ(Mem_AdjustCriticalCount(-2), 0);
    // Setting a callback returns the one it replaces.
    EXPECT_EQ(Mem_SetCriticalCallback(nullptr), &Refuse);
    EXPECT_EQ(s_Calls, 0); // no allocation failed, so it was never asked
}

TEST(ErrorLog, EntryTextAndRing)
{
    ErrorLog_Clear();
    // Only the base name after the last backslash is kept, and the empty context leaves a leading
    // space. Add returns the new entry count.
    EXPECT_EQ(ErrorLog_Add(3, "", "C:\\src\\Engine\\VFile.c", 120, "", nullptr), 1);
    EXPECT_EQ(EntryText(0), " VFile.c 120");
    // Pieces are joined by single spaces; the entry number does not appear in the text.
    EXPECT_EQ(ErrorLog_Add(-1, "ctx", "NoFolder.c", 7, "bad header", "!"), 2);
    EXPECT_EQ(EntryText(1), "ctx NoFolder.c 7 bad header !");
    // The extra text stands apart from the line number when there is no message.
    EXPECT_EQ(ErrorLog_Add(21, "", "Engine/DriverSystem.cpp", 52, "", "SoftDrv.dll"), 3);
    EXPECT_EQ(EntryText(2), " DriverSystem.cpp 52 SoftDrv.dll");
    // A null file, message and extra are left out, leaving only the line number.
    EXPECT_EQ(ErrorLog_Add(1, "", nullptr, 9, nullptr, nullptr), 4);
    EXPECT_EQ(EntryText(3), " 9");
    EXPECT_EQ(ErrorLog_AppendToLast(" more"), 1);
    EXPECT_EQ(EntryText(3), " 9 more");
    // Appending null fails and leaves the last entry as it was.
    EXPECT_EQ(ErrorLog_AppendToLast(nullptr), 0);

    ErrorLog_Clear();
    // Appending to an empty log fails.
    EXPECT_EQ(ErrorLog_AppendToLast("x"), 0);
    int result = 0;
    // Adds 31 entries to a log that holds 30, so the oldest (number 0) is dropped and the count
    // stays at 30.
    for (int i = 0; i < 31; ++i)
        result = ErrorLog_Add(i, "", "f.c", i, "", nullptr);
    EXPECT_EQ(result, 30);
    EXPECT_EQ(ErrorLog_Count(), 30);
    int32_t number = -5;
    const char* text = nullptr;
    ASSERT_EQ(ErrorLog_Report(0, &number, &text), 1);
    EXPECT_EQ(number, 1); // the first entry is gone
    EXPECT_EQ(ErrorLog_Report(29, &number, &text), 1);
    EXPECT_EQ(number, 30);
    EXPECT_EQ(ErrorLog_Report(30, &number, &text), 0);
    // Indexes outside 0..29 are refused.
    EXPECT_EQ(ErrorLog_Report(-1, &number, &text), 0);
    ErrorLog_Clear();
    EXPECT_EQ(ErrorLog_Count(), 0);
}

TEST(ErrorLog, LongPiecesAreCut)
{
    ErrorLog_Clear();
    const std::string longText(400, 'a');
    ErrorLog_Add(1, longText.c_str(), longText.c_str(), 1, longText.c_str(), longText.c_str());
    const std::string text = EntryText(0);
    // Four 400-character pieces come out as one 258-character entry that starts with 128 a's
    // followed by two spaces.
    EXPECT_EQ(text.size(), 129u + 1u + 128u);
    EXPECT_EQ(text.substr(0, 128), std::string(128, 'a'));
    EXPECT_EQ(text[128], ' ');
    EXPECT_EQ(text[129], ' ');
    for (int i = 0; i < 10; ++i)
        ErrorLog_AppendToLast(longText.c_str());
    // Appending never grows the entry past 259 characters.
    EXPECT_EQ(EntryText(0).size(), 259u);
    ErrorLog_Clear();
}

TEST(ErrorLog, WriteToFileTruncatesOnFirstCallThenAppends)
{
    namespace fs = std::filesystem;
    const fs::path old = fs::current_path();
    // A per-process folder, so parallel runs never share the same engine.log.
    const fs::path dir = fs::temp_directory_path() / ("kovo_errlog_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::current_path(dir);
    // Leftover content that the first write of this run must wipe.
    std::ofstream("engine.log") << "old run";
    EXPECT_EQ(ErrorLog_WriteToFile("one\n"), 1);
    EXPECT_EQ(ErrorLog_WriteToFile("two"), 1);
    std::stringstream content;
    content << std::ifstream("engine.log").rdbuf();
    // The first write truncated the file and the second appended to it, with no separator added.
    EXPECT_EQ(content.str(), "one\ntwo");
    // Restores the old working folder before removing the one in use.
    fs::current_path(old);
    fs::remove_all(dir);
}
