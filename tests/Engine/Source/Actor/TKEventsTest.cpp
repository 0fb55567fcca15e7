// Time-keyed events: insertion and deletion, the time-window iterator and
// both file forms including hand-written and damaged files.
#include "ActorTestFiles.h"
#include "TKEvents.h"

#include <gtest/gtest.h>

#include <utility>

using namespace ActorTest;

namespace
{
using Event = std::pair<float, std::string>;

// Collects, in order, every event the iterator reports for one window, copying each text into a
// std::string so that whole results can be compared with EXPECT_EQ. The window is half-open: the
// first test shows that an event at the start time is reported and an event at the end time is
// not.
std::vector<Event> Window(TKEvents* a_Events, float a_Start, float a_End)
{
    std::vector<Event> out;
    // GetNextEvent reports nothing until the iterator is prepared, so this call must come first.
    // Any Insert made after it cancels the prepared window again.
    TKEvents_SetupIterator(a_Events, a_Start, a_End);
    float time;
    const char* text;
    while (TKEvents_GetNextEvent(a_Events, &time, &text))
        out.emplace_back(time, text);
    return out;
}

// Turns an event set into the bytes of its binary form, so the tests can compare files byte for
// byte.
const FileWriter<TKEvents> Binary{TKEvents_WriteToBinaryFile};

// Loads an event set from bytes or from text; a refused file gives a null pointer.
const FileLoader<TKEvents> Load{TKEvents_CreateFromFile};

// Two events: "step" at 0.1 and "roar" at 0.5.
const Bytes kGoldenBinary = Builder()
                                .Tag("TKEB")
                                .I32(240)
                                .I32(10)
                                .Zero("step")
                                .Zero("roar")
                                .I32(2)
                                .I32(8)
                                .F32(0.1f)
                                .I32(0)
                                .F32(0.5f)
                                .I32(5)
                                .Data();
// DataSize 10 is "step" and "roar" with a zero byte after each, 5 + 5 bytes. Each key line holds a
// time with six decimals and the offset of its text in that data, so "roar" sits at offset 5, just
// past the zero after "step". The binary golden holds the same data size, texts, key count, times
// and offsets.
const char* const kGoldenText = "TKEV 0.F0\nDataSize 10\nTimeKeys 2\n0.100000 0\nstep\n0.500000 5\nroar\n";
} // namespace

TEST(TKEvents, WindowReportsEventsFromStartUpToEnd)
{
    TKEvents* events = TKEvents_Create();
    // These are inserted out of time order, but the iterator still reports them by time.
    ASSERT_TRUE(TKEvents_Insert(events, 0.5f, "roar"));
    ASSERT_TRUE(TKEvents_Insert(events, 0.1f, "step"));
    // "roar" at 0.5 lies exactly on the end, so only "step" is reported.
    EXPECT_EQ(Window(events, 0.0f, 0.5f), (std::vector<Event>{{0.1f, "step"}}));
    EXPECT_EQ(Window(events, 0.1f, 0.6f), (std::vector<Event>{{0.1f, "step"}, {0.5f, "roar"}}));
    // A start only 0.00002 after "step" already leaves it out.
    EXPECT_EQ(Window(events, 0.10002f, 0.6f), (std::vector<Event>{{0.5f, "roar"}}));
    EXPECT_TRUE(Window(events, 0.6f, 9.0f).empty());
    // A window ending exactly at 0.1 excludes "step", and no event lies before it.
    EXPECT_TRUE(Window(events, -1.0f, 0.1f).empty());
    float first, last;
    // Extents are the earliest and latest event times. With no events the call fails, as the next
    // test shows.
    ASSERT_TRUE(TKEvents_GetExtents(events, &first, &last));
    EXPECT_EQ(first, 0.1f);
    EXPECT_EQ(last, 0.5f);
    // Destroy takes the pointer's address and sets the pointer to null.
    TKEvents_Destroy(&events);
    EXPECT_EQ(events, nullptr);
}

TEST(TKEvents, NothingBeforeTheIteratorIsPreparedOrAfterAChange)
{
    TKEvents* events = TKEvents_Create();
    float time, first, last;
    // The pointer starts non-null so that the check below proves a failed GetNextEvent clears it.
    const char* text = "x";
    EXPECT_FALSE(TKEvents_GetExtents(events, &first, &last));
    ASSERT_TRUE(TKEvents_Insert(events, 0.1f, "step"));
    // SetupIterator has not been called yet, so nothing is reported.
    EXPECT_FALSE(TKEvents_GetNextEvent(events, &time, &text));
    EXPECT_EQ(text, nullptr);
    TKEvents_SetupIterator(events, 0.0f, 1.0f);
    ASSERT_TRUE(TKEvents_Insert(events, 0.2f, "hop")); // cancels the prepared window
    EXPECT_FALSE(TKEvents_GetNextEvent(events, &time, &text));
    TKEvents_Destroy(&events);
}

TEST(TKEvents, InsertBeforeMovesTextsAndDeleteRestoresThem)
{
    TKEvents* events = TKEvents_Create();
    ASSERT_TRUE(TKEvents_Insert(events, 0.1f, "step"));
    ASSERT_TRUE(TKEvents_Insert(events, 0.5f, "roar"));
    // This snapshot of the two-event set must equal the golden file. It is compared again after
    // the later inserts are deleted, so Delete must take texts out of the data and move the
    // remaining offsets back.
    const Bytes before = Binary(events);
    EXPECT_EQ(before, kGoldenBinary);
    // This event goes before every other event, so the texts of "step" and "roar" move further
    // into the data.
    ASSERT_TRUE(TKEvents_Insert(events, 0.05f, "go"));
    ASSERT_TRUE(TKEvents_Insert(events, 0.3f, "mid"));
    EXPECT_EQ(Window(events, 0.0f, 1.0f),
              (std::vector<Event>{{0.05f, "go"}, {0.1f, "step"}, {0.3f, "mid"}, {0.5f, "roar"}}));
    // 0.300005 is only 0.000005 after the event at 0.3, close enough to count as the same time, so
    // the insert is refused.
    EXPECT_FALSE(TKEvents_Insert(events, 0.300005f, "close"));
    // No event lies near 0.2, and 0.0 is 0.05 before the first event, so both deletes fail.
    EXPECT_FALSE(TKEvents_Delete(events, 0.2f));
    EXPECT_FALSE(TKEvents_Delete(events, 0.0f));
    ASSERT_TRUE(TKEvents_Delete(events, 0.05f));
    ASSERT_TRUE(TKEvents_Delete(events, 0.300005f)); // within 0.00001 after the event
    EXPECT_EQ(Binary(events), before);
    ASSERT_TRUE(TKEvents_Delete(events, 0.1f));
    ASSERT_TRUE(TKEvents_Delete(events, 0.5f));
    // With every event gone, the data size and the key count are both 0, while the 8 before the
    // keys is still written.
    EXPECT_EQ(Binary(events), Builder().Tag("TKEB").I32(240).I32(0).I32(0).I32(8).Data());
    TKEvents_Destroy(&events);
}

TEST(TKEvents, HandWrittenFilesLoadInBothForms)
{
    // The text form is built from its characters without the trailing zero byte.
    for (const Bytes& file : {kGoldenBinary, Bytes(kGoldenText, kGoldenText + std::strlen(kGoldenText))})
    {
        TKEvents* events = Load(file);
        ASSERT_NE(events, nullptr);
        EXPECT_EQ(Window(events, 0.0f, 1.0f), (std::vector<Event>{{0.1f, "step"}, {0.5f, "roar"}}));
        // Whichever form was read, writing binary gives the golden bytes and writing text gives
        // the golden text.
        EXPECT_EQ(Binary(events), kGoldenBinary);
        WriteFile text;
        ASSERT_TRUE(TKEvents_WriteToFile(events, text.File()));
        EXPECT_EQ(text.Text(), kGoldenText);
        TKEvents_Destroy(&events);
    }
    // A carriage return before each newline and a time without six decimals are both accepted.
    TKEvents* crlf = Load(std::string("TKEV 0.F0\r\nDataSize 5\r\nTimeKeys 1\r\n0.25 0\r\nstep\r\n"));
    ASSERT_NE(crlf, nullptr);
    EXPECT_EQ(Window(crlf, 0.0f, 1.0f), (std::vector<Event>{{0.25f, "step"}}));
    TKEvents_Destroy(&crlf);
}

TEST(TKEvents, TextFormHoldsAtMost255BytesTheBinaryFormMore)
{
    TKEvents* events = TKEvents_Create();
    const std::string long1(200, 'a'), long2(54, 'b'); // 201 + 55 = 256 bytes
    ASSERT_TRUE(TKEvents_Insert(events, 0.0f, long1.c_str()));
    ASSERT_TRUE(TKEvents_Insert(events, 1.0f, long2.c_str()));
    WriteFile text;
    // The two texts with their zero bytes need 256 bytes of data, one more than the text form
    // allows, so writing it fails.
    EXPECT_FALSE(TKEvents_WriteToFile(events, text.File()));
    // The binary form stores and reloads the same 256 bytes.
    TKEvents* back = Load(Binary(events));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Window(back, 0.0f, 2.0f).size(), 2u);
    TKEvents_Destroy(&back);
    TKEvents_Destroy(&events);
    // A text file that declares 256 bytes of data is refused even when it has no keys.
    EXPECT_EQ(Load(std::string("TKEV 0.F0\nDataSize 256\nTimeKeys 0\n")), nullptr);
}

TEST(TKEvents, FilesWithBadVersionsOffsetsOrTimesFail)
{
    // Besides the marked cases, the first entry has version 0.F1, the second a negative data size,
    // the third "Size" in place of "DataSize", and the last the tag TKEX.
    const char* badText[] = {
        "TKEV 0.F1\nDataSize 5\nTimeKeys 1\n0 0\nstep\n",
        "TKEV 0.F0\nDataSize -1\nTimeKeys 0\n",
        "TKEV 0.F0\nSize 5\nTimeKeys 1\n0 0\nstep\n",
        "TKEV 0.F0\nDataSize 5\nTimeKeys 1\n0 200\nstep\n",         // offset past the data
        "TKEV 0.F0\nDataSize 5\nTimeKeys 1\n0 -3\nstep\n",          // negative offset
        "TKEV 0.F0\nDataSize 10\nTimeKeys 2\n0 0\nstep\n0 5\nroar\n", // equal times
        "TKEV 0.F0\nDataSize 10\nTimeKeys 2\n0 5\nstep\n1 0\nroar\n", // offsets out of order
        "TKEV 0.F0\nDataSize 5\nTimeKeys 2\n0 0\nstep\n",            // a key missing
        "TKEV 0.F0\nDataSize 6\nTimeKeys 1\n0 0\nstep\n",            // data longer than its texts
        "TKEX 0.F0\nDataSize 5\nTimeKeys 1\n0 0\nstep\n",
    };
    for (const char* text : badText)
        EXPECT_EQ(Load(std::string(text)), nullptr) << text;
    // The unmarked binary cases are version 241, a 12 where the valid files hold 8 followed by an
    // extra word, and a negative data size.
    const Bytes badBinary[] = {
        Builder().Tag("TKEB").I32(241).I32(0).I32(0).I32(8).Data(),
        Builder().Tag("TKEB").I32(240).I32(5).Zero("step").I32(1).I32(8).F32(0).I32(6).Data(),  // offset past
        Builder().Tag("TKEB").I32(240).I32(5).Text("steps").I32(1).I32(8).F32(0).I32(0).Data(), // no zero
        Builder().Tag("TKEB").I32(240).I32(5).Zero("step").I32(1).I32(12).F32(0).I32(0).I32(0).Data(),
        Builder().Tag("TKEB").I32(240).I32(-5).Data(),
        Builder().Tag("TKEB").I32(240).I32(0).I32(1).I32(8).F32(0).I32(0).Data(), // key without text
    };
    for (const Bytes& b : badBinary)
        EXPECT_EQ(Load(b), nullptr);
}

TEST(TKEvents, TruncatedAndFlippedBinaryFilesFailCleanly)
{
    // The callback loads from each damaged file it is given and reports whether that load worked.
    // When a damaged file does load, the result is iterated, changed and destroyed, so the object
    // must still behave.
    ExpectRobust(kGoldenBinary, kGoldenBinary.size(), [](geVFile* a_File) {
        TKEvents* events = TKEvents_CreateFromFile(a_File);
        if (events == nullptr)
            return false;
        // Walks every event between -100 and 100 through the iterator.
        Window(events, -100.0f, 100.0f);
        TKEvents_Insert(events, 0.3f, "more");
        TKEvents_Delete(events, 0.1f);
        TKEvents_Destroy(&events);
        return true;
    });
}
