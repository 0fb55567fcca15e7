// The way-point cache file: written after a build and read back as the same
// graph; stale, damaged and cut files are refused and the graph is built
// again, never read half.
#include "NavigationTestSupport.h"

#include "KovoDebugSwitches.h"
#include "KovoWayPointCacheFile.h"
#include "KovoWayPointCheckSumCalculator.h"
#include "KovoWayPointSystem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

using namespace navtest;

namespace
{
// Reads the whole file as bytes; a file that cannot be opened gives an empty vector, so the size
// checks below fail instead of reading garbage.
std::vector<uint8_t> ReadBytes(const std::filesystem::path& a_Path)
{
    std::ifstream in(a_Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncates first, so a shorter byte vector replaces the file whole rather than leaving the tail
// of the old one; the cut-file test depends on this.
void WriteBytes(const std::filesystem::path& a_Path, const std::vector<uint8_t>& a_Bytes)
{
    std::ofstream out(a_Path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(a_Bytes.data()), static_cast<std::streamsize>(a_Bytes.size()));
}

// Written by hand from the file layout, sharing nothing with the writer.
void PutInt(std::vector<uint8_t>& a_Bytes, size_t a_Offset, int32_t a_Value)
{
    // Stores the value lowest byte first: 0x42c80000 lands as 00 00 c8 42 at a_Offset to a_Offset
    // + 3. The caller must leave four bytes of room, as nothing checks the bounds.
    for (int i = 0; i < 4; ++i)
        a_Bytes[a_Offset + i] = static_cast<uint8_t>(static_cast<uint32_t>(a_Value) >> (8 * i));
}

// Each Load starts a new system on the same sub-level and folder, so a second Load sees the cache
// file the first one wrote.
class WayPointCacheTest : public NavigationTest
{
protected:
    void SetUp() override
    {
        NavigationTest::SetUp();
        // The cache path below lies in this folder; without it the first build would have nowhere
        // to write the file.
        std::filesystem::create_directory("Levels");
        // Five way points in two partitions; entity 0 names 1 and 2 as
        // neighbours, entity 3 names 4.
        KovoGrobberPathPointEntity& a = m_SubLevel.AddPathPoint(50, 10, 50, "Alpha", 0, 1);
        KovoGrobberPathPointEntity& b = m_SubLevel.AddPathPoint(150, 10, 50, "Beta");
        KovoGrobberPathPointEntity& c = m_SubLevel.AddPathPoint(150, 10, 150, "Gamma");
        KovoGrobberPathPointEntity& d = m_SubLevel.AddPathPoint(400, 10, 400, "Delta", 1);
        KovoGrobberPathPointEntity& e = m_SubLevel.AddPathPoint(450, 10, 450, "Epsilon", 1);
        // Alpha gets neighbours in its first and third fields and Delta one in its second; the
        // change cases below rely on exactly these fields.
        a.Neighbour1 = &b;
        a.Neighbour3 = &c;
        d.Neighbour2 = &e;
        // One sun, so a stored sun index of 0 can be associated and any larger index cannot, as
        // the hand-written file test shows.
        m_SubLevel.m_Suns.push_back(KovoSunEntity{});
        SetSwitch(GET_GLOBAL_SETTING_DebugWayPoint(), true);
    }

    // A fresh system filled from the sub-level, as a load does.
    std::unique_ptr<CKovoWayPointSystem> Load()
    {
        // The same m_Builder serves every load, so m_CreateCalls counts builds across all loads in
        // a test; a count that does not grow means the graph came from the cache.
        auto system = std::make_unique<CKovoWayPointSystem>();
        system->SetBuilder(&m_Builder);
        system->Initialize(&m_SubLevel);
        return system;
    }

    static void ExpectSameGraph(const CKovoWayPointSystem& a_Expected, const CKovoWayPointSystem& a_Actual)
    {
        // The counts are asserted first so the loop's GetWayPoint calls on the actual system never
        // run past its end.
        ASSERT_EQ(a_Expected.GetNrWayPoints(), a_Actual.GetNrWayPoints());
        for (int i = 0; i < a_Expected.GetNrWayPoints(); ++i)
        {
            SCOPED_TRACE(i);
            const CKovoWayPoint* e = a_Expected.GetWayPoint(CKovoWayPointId(i));
            const CKovoWayPoint* w = a_Actual.GetWayPoint(CKovoWayPointId(i));
            EXPECT_EQ(w->GetName(), e->GetName());
            // memcmp compares the stored bits, so a position changed in its last bit, or 0.0
            // turned into -0.0, fails where a float comparison might pass.
            EXPECT_EQ(std::memcmp(&w->GetPosition(), &e->GetPosition(), sizeof(Vec3d)), 0);
            EXPECT_EQ(w->GetWayPointId(), e->GetWayPointId());
            EXPECT_EQ(w->GetSubSystemId(), e->GetSubSystemId());
            EXPECT_EQ(w->GetKind(), e->GetKind());
            for (int slot = 0; slot < MAX_WAYPOINT_LINKS; ++slot)
                EXPECT_EQ(w->GetLink(slot), e->GetLink(slot)) << "link " << slot;
            for (int slot = 0; slot < MAX_WAYPOINT_REFERENCES; ++slot)
                EXPECT_EQ(w->GetReference(slot), e->GetReference(slot)) << "reference " << slot;
        }
    }

    const std::filesystem::path m_CacheFile = "Levels/Level1_2.WPS";
    CRecordingBuilder m_Builder;
};

// Both calculators end at 256 after the same single byte, so what the zero entity and the null
// entry feed in leaves no trace in the result.
TEST(WayPointCheckSum, KnownValues)
{
    CKovoWayPointCheckSumCalculator calculator;
    char empty[] = "";
    KovoGrobberPathPointEntity atOrigin{};
    atOrigin.Name = empty;
    calculator.AddEntity(&atOrigin, true);
    calculator.AddEntity(nullptr, true);
    EXPECT_EQ(calculator.GetCheckSum(), 0);
    const uint8_t one = 1;
    calculator.AddBytes(&one, 1);
    EXPECT_EQ(calculator.GetCheckSum(), 256) << "after 16 zero bytes the next goes to sum 1";

    CKovoWayPointCheckSumCalculator fresh;
    fresh.AddBytes(&one, 1);
    EXPECT_EQ(fresh.GetCheckSum(), 256);
}

TEST_F(WayPointCacheTest, TheCacheIsWrittenAfterABuildAndReadBackAsTheSameGraph)
{
    // No file exists yet: this load builds once, links once and writes the cache.
    std::unique_ptr<CKovoWayPointSystem> built = Load();
    EXPECT_EQ(m_Builder.m_CreateCalls, 1);
    EXPECT_EQ(m_Builder.m_LinkCalls, 1);
    EXPECT_FLOAT_EQ(m_Builder.m_ConnectionDistance, 300.0f);
    EXPECT_FLOAT_EQ(m_Builder.m_WayPointDistance, 100.0f);
    EXPECT_EQ(built->GetCacheFileName(&m_SubLevel), "Levels\\Level1_2.WPS");
    // 768 bytes: a 48-byte header and one 144-byte record per way point, with nothing else in the
    // file.
    ASSERT_EQ(ReadBytes(m_CacheFile).size(), 48u + 5u * 144u);
    EXPECT_TRUE(Traced("Created 5 waypoints from 5 entities"));

    // Cleared so the trace check below shows that the read path also reports its count.
    TraceLines().clear();
    std::unique_ptr<CKovoWayPointSystem> read = Load();
    EXPECT_EQ(m_Builder.m_CreateCalls, 1) << "read from the cache, not built";
    ExpectSameGraph(*built, *read);
    EXPECT_EQ(read->GetWayPoint(CKovoWayPointId(3))->GetSubSystemId(), 1);
    EXPECT_TRUE(Traced("Created 5 waypoints from 5 entities"));
}

// A level lying outside the data folder (named on the command line) has its
// cache in the data folder: a file of the cache's name beside the level is
// none of the program's.
TEST_F(WayPointCacheTest, ALevelOutsideTheDataFolderHasItsCacheInIt)
{
    // A sibling of the current folder, so the level lies outside the data folder; it is removed at
    // the end of the test.
    const std::filesystem::path outside = std::filesystem::current_path().string() + "-outside";
    std::filesystem::create_directories(outside);
    // Lies beside the level under the cache's name; the last check shows it was neither read as
    // the cache nor overwritten.
    kovotest::WriteFile(outside / "Level1_2.WPS", "the user's own");
    m_SubLevel.m_WorldFilePath = (outside / "Level1_2.bsp").string();
    std::unique_ptr<CKovoWayPointSystem> built = Load();
    // The cache goes to OutsideLevels under the current folder, and the next Load reads it back
    // from there.
    EXPECT_EQ(built->GetCacheFileName(&m_SubLevel), ".\\OutsideLevels\\Level1_2.WPS");
    EXPECT_EQ(ReadBytes("OutsideLevels/Level1_2.WPS").size(), 48u + 5u * 144u);
    std::unique_ptr<CKovoWayPointSystem> read = Load();
    EXPECT_EQ(m_Builder.m_CreateCalls, 1) << "read from the cache, not built";
    ExpectSameGraph(*built, *read);
    EXPECT_EQ(kovotest::ReadFile(outside / "Level1_2.WPS"), "the user's own");
    std::filesystem::remove_all(outside);
}

TEST_F(WayPointCacheTest, AHandWrittenFileIsRead)
{
    // One entity at the origin without name, partition or neighbours sums to 0.
    m_SubLevel.m_PathPoints.clear();
    // The 1 and 0 written at offsets 8 and 12 match this one entity and its zero sum; the change
    // test shows that both the entity count and the checksum are checked.
    m_SubLevel.AddPathPoint(0, 0, 0, "");
    // Two records for one entity: the second is a way point with no entity behind it, which the
    // kind and sun checks below tell apart.
    std::vector<uint8_t> bytes(48 + 2 * 144, 0);
    // Offset 0 holds the record count, 2 here; offset 4 is one of the header bytes the flip test
    // shows unchecked.
    PutInt(bytes, 0, 2);
    PutInt(bytes, 4, 7);
    PutInt(bytes, 8, 1);
    PutInt(bytes, 12, 0);
    // 30 bytes copy the 29 characters and their terminating zero into offsets 16 to 45; the last
    // two header bytes stay zero.
    std::memcpy(&bytes[16], "Helvaragon WPS file version 7", 30);
    for (int r = 0; r < 2; ++r)
    {
        // Record r starts at 48 + 144 * r, that is at 48 and 192.
        const size_t at = 48 + 144 * r;
        PutInt(bytes, at + 0, 0x42c80000); // 100.0f
        PutInt(bytes, at + 4, 0x41200000); // 10.0f
        PutInt(bytes, at + 8, static_cast<int32_t>(0xc1a00000)); // -20.0f
        // Each record's id must equal its place in the file, as a refusal case below checks.
        PutInt(bytes, at + 12, r);
        // A sub-system of 9 is stored, yet the graph ends with 0: the reader renumbers sub-systems
        // after reading.
        PutInt(bytes, at + 16, 9);
        // One-character names; the zeros already in the buffer terminate them.
        bytes[at + 20] = r == 0 ? 'A' : '-';
        // The twelve ints from offset 88 hold link and reference ids, with -1 for an empty slot;
        // link slot 2 sits at 96 and reference slot 0 at 120.
        for (int slot = 0; slot < 12; ++slot)
            PutInt(bytes, at + 88 + 4 * slot, -1);
        // Link slot 2 of each record names the other, so the link is held on both ends, which the
        // reader requires.
        PutInt(bytes, at + 88 + 4 * 2, 1 - r);
        // Only record 0 has a reference, to record 1.
        PutInt(bytes, at + 120, r == 0 ? 1 : -1);
        // Sun index 0 names the one sun; 5 lies beyond it and associates none.
        PutInt(bytes, at + 136, r == 0 ? 0 : 5);
        // Both records store kind 1; record 0 ends with its entity's kind 0 instead.
        PutInt(bytes, at + 140, 1);
    }
    WriteBytes(m_CacheFile, bytes);

    std::unique_ptr<CKovoWayPointSystem> system = Load();
    // No build: the file was accepted as it stands.
    EXPECT_EQ(m_Builder.m_CreateCalls, 0);
    ASSERT_EQ(system->GetNrWayPoints(), 2);
    const CKovoWayPoint* a = system->GetWayPoint(CKovoWayPointId(0));
    const CKovoWayPoint* b = system->GetWayPoint(CKovoWayPointId(1));
    EXPECT_EQ(a->GetName(), "A");
    EXPECT_EQ(b->GetName(), "-");
    EXPECT_FLOAT_EQ(a->GetPosition().x, 100.0f);
    EXPECT_FLOAT_EQ(a->GetPosition().z, -20.0f);
    EXPECT_EQ(a->GetLink(2), CKovoWayPointId(1));
    EXPECT_EQ(b->GetLink(2), CKovoWayPointId(0));
    EXPECT_EQ(a->GetReference(0), CKovoWayPointId(1));
    EXPECT_EQ(a->GetSubSystemId(), 0) << "renumbered after reading";
    EXPECT_EQ(a->GetKind(), 0) << "a way point made from an entity takes the entity's kind";
    EXPECT_EQ(b->GetKind(), 1) << "an inserted way point keeps the stored kind";
    EXPECT_EQ(a->GetSunEntity(), &m_SubLevel.m_Suns[0]);
    EXPECT_EQ(b->GetSunEntity(), nullptr) << "an index beyond the suns associates none";
}

TEST_F(WayPointCacheTest, ChangedEntitiesMakeTheCacheOutOfDateUnlessOnlyKindOrDoorChanged)
{
    // Each case changes the restored entities in one way; report names the refusal trace expected,
    // "checksum" or "count".
    struct Case
    {
        const char* what;
        std::function<void(CTestSubLevel&)> change;
        const char* report; // null: the cache stays valid
    };
    // Static so Name still points at live storage when the cache is read after the lambda has
    // returned.
    static char renamed[] = "Alphb";
    const Case cases[] = {
        {"moved a little", [](CTestSubLevel& s) { s.m_PathPoints[1].Origin.x += 0.001f; }, "checksum"},
        {"renamed", [](CTestSubLevel& s) { s.m_PathPoints[0].Name = renamed; }, "checksum"},
        {"partition changed", [](CTestSubLevel& s) { s.m_PathPoints[4].SubSystem = 2; }, "checksum"},
        {"neighbour dropped", [](CTestSubLevel& s) { s.m_PathPoints[0].Neighbour3 = nullptr; }, "checksum"},
        {"neighbour moved to another field",
         [](CTestSubLevel& s) {
             // Moving Delta's only neighbour from its second field to its first keeps the cache
             // valid, so the checksum does not depend on which field holds the pointer.
             s.m_PathPoints[3].Neighbour1 = s.m_PathPoints[3].Neighbour2;
             s.m_PathPoints[3].Neighbour2 = nullptr;
         },
         nullptr},
        {"kind changed", [](CTestSubLevel& s) { s.m_PathPoints[2].Kind = 1; }, nullptr},
        {"door set", [](CTestSubLevel& s) { s.m_PathPoints[2].Door = reinterpret_cast<World_Model*>(&s); }, nullptr},
        {"entity added", [](CTestSubLevel& s) { s.AddPathPoint(300, 10, 300, "Zeta"); }, "count"},
        {"entity removed",
         [](CTestSubLevel& s) {
             // Delta's pointer is cleared first so no entity is left pointing at the element
             // pop_back destroys.
             s.m_PathPoints[3].Neighbour2 = nullptr;
             s.m_PathPoints.pop_back();
         },
         "count"},
    };
    // Builds once and writes the file every case starts from.
    Load();
    const std::vector<uint8_t> original = ReadBytes(m_CacheFile);
    // The entities as built; each case restores them before making its change.
    const std::deque<KovoGrobberPathPointEntity> entities = m_SubLevel.m_PathPoints;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_SubLevel.m_PathPoints = entities;
        // Neighbour pointers must point into the copy.
        m_SubLevel.m_PathPoints[0].Neighbour1 = &m_SubLevel.m_PathPoints[1];
        m_SubLevel.m_PathPoints[0].Neighbour3 = &m_SubLevel.m_PathPoints[2];
        m_SubLevel.m_PathPoints[3].Neighbour2 = &m_SubLevel.m_PathPoints[4];
        // Restores the file, since the previous case's rebuild rewrote it from changed entities.
        WriteBytes(m_CacheFile, original);
        c.change(m_SubLevel);
        const int before = m_Builder.m_CreateCalls;
        TraceLines().clear();
        // A system without a builder reading the file directly, so nothing is built or written
        // here.
        CKovoWayPointSystem probe;
        const bool read = probe.ReadCache(&m_SubLevel);
        EXPECT_EQ(read, c.report == nullptr);
        if (c.report == nullptr)
        {
            // The kind is taken from the entity even though the cache stays.
            EXPECT_EQ(probe.GetWayPoint(CKovoWayPointId(2))->GetKind(), m_SubLevel.m_PathPoints[2].Kind);
            continue;
        }
        // A refused file leaves the system empty, never part-filled.
        EXPECT_EQ(probe.GetNrWayPoints(), 0);
        if (std::string(c.report) == "count")
        {
            EXPECT_TRUE(Traced("WPS out of date: nr of waypoints changed."));
        }
        else
        {
            bool found = false;
            for (const std::string& line : TraceLines())
                found = found || line.rfind("WPS out of date: checksum fails (", 0) == 0;
            EXPECT_TRUE(found);
        }
        // A load builds again and rewrites the file whole.
        std::unique_ptr<CKovoWayPointSystem> rebuilt = Load();
        EXPECT_EQ(m_Builder.m_CreateCalls, before + 1);
        EXPECT_EQ(ReadBytes(m_CacheFile).size(), 48u + 144u * m_SubLevel.m_PathPoints.size());
    }
}

TEST_F(WayPointCacheTest, EveryFlippedHeaderByteIsReadOrRefusedAndNeverHalfRead)
{
    std::unique_ptr<CKovoWayPointSystem> built = Load();
    const std::vector<uint8_t> valid = ReadBytes(m_CacheFile);
    for (size_t offset = 0; offset < CKovoWayPointCacheFile::HEADER_SIZE; ++offset)
    {
        SCOPED_TRACE(offset);
        std::vector<uint8_t> bytes = valid;
        // XOR with 0xFF changes all eight bits of the one byte, so each header offset is tried
        // with a value that differs from the valid one.
        bytes[offset] ^= 0xFF;
        TraceLines().clear();
        CKovoWayPointSystem system;
        const bool read = system.ReadCacheBytes(&m_SubLevel, bytes.data(), bytes.size());
        // The sun count and the padding are not checked; everything else is.
        const bool unchecked = (offset >= 4 && offset < 8) || offset >= 46;
        EXPECT_EQ(read, unchecked);
        if (read)
        {
            ExpectSameGraph(*built, system);
        }
        else
        {
            EXPECT_EQ(system.GetNrWayPoints(), 0);
        }
        // Offsets 16 to 45 hold the header text; damage there must also leave the "Invalid WPS
        // File" trace.
        if (offset >= 16 && offset < 46)
        {
            EXPECT_TRUE(Traced("Invalid WPS File"));
        }
    }
}

TEST_F(WayPointCacheTest, EveryTruncatedPrefixIsRefusedAndLeavesNoWayPoints)
{
    Load();
    const std::vector<uint8_t> valid = ReadBytes(m_CacheFile);
    // Every length from 0 to one byte short of the whole file is refused and leaves no way points.
    for (size_t size = 0; size < valid.size(); ++size)
    {
        CKovoWayPointSystem system;
        EXPECT_FALSE(system.ReadCacheBytes(&m_SubLevel, valid.data(), size)) << size;
        EXPECT_EQ(system.GetNrWayPoints(), 0) << size;
    }
    // Cut inside the third record on disk: the load builds again and the
    // file is rewritten whole.
    WriteBytes(m_CacheFile, std::vector<uint8_t>(valid.begin(), valid.begin() + 48 + 2 * 144 + 70));
    std::unique_ptr<CKovoWayPointSystem> rebuilt = Load();
    // Two builds: the fixture's first load and this one after the cut file was refused.
    EXPECT_EQ(m_Builder.m_CreateCalls, 2);
    EXPECT_EQ(rebuilt->GetNrWayPoints(), 5);
    EXPECT_EQ(rebuilt->GetWayPoint(CKovoWayPointId(4))->GetWayPointId(), CKovoWayPointId(4));
    // The rewritten file equals the first byte for byte, so building the same entities writes the
    // same file.
    EXPECT_EQ(ReadBytes(m_CacheFile), valid);
}

TEST_F(WayPointCacheTest, RecordsWithIdsOrNamesOutsideTheFileAreRefused)
{
    Load();
    const std::vector<uint8_t> valid = ReadBytes(m_CacheFile);
    struct Case
    {
        const char* what;
        size_t offset;
        int32_t value;
    };
    // 192, the start of record 1; each case damages it or the header with one write.
    const size_t second = 48 + 144;
    const Case cases[] = {
        {"an id other than the record's place", second + 12, 0},
        {"a link beyond the last record", second + 88, 5},
        {"a link below -1", second + 92, -2},
        {"a link to the record itself", second + 96, 1},
        {"a link kept on one end only", second + 100, 3},
        {"the same link twice", second + 92, 0},
        {"a reference beyond the last record", second + 124, 77},
        {"a negative record count", 0, -5},
        {"a version other than 7", 16 + 27, static_cast<int32_t>(0x00000038)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = valid;
        // The header-text case writes a single character at offset 43 rather than an int.
        if (c.offset == 16 + 27)
            bytes[c.offset] = '8';
        else
            PutInt(bytes, c.offset, c.value);
        TraceLines().clear();
        CKovoWayPointSystem system;
        // Every damaged file is refused with no way points and the "Invalid WPS File" trace.
        EXPECT_FALSE(system.ReadCacheBytes(&m_SubLevel, bytes.data(), bytes.size()));
        EXPECT_EQ(system.GetNrWayPoints(), 0);
        EXPECT_TRUE(Traced("Invalid WPS File"));
    }
    std::vector<uint8_t> unterminated = valid;
    // Fills record 1's 64-byte name field with 'x', leaving no terminating zero inside it.
    std::memset(&unterminated[second + 20], 'x', 64);
    CKovoWayPointSystem system;
    EXPECT_FALSE(system.ReadCacheBytes(&m_SubLevel, unterminated.data(), unterminated.size()));
    EXPECT_EQ(system.GetNrWayPoints(), 0);
}

TEST_F(WayPointCacheTest, AFileOfNoRecordsGivesAnEmptyGraph)
{
    Load();
    std::vector<uint8_t> bytes = ReadBytes(m_CacheFile);
    // A header alone with a record count of 0 is accepted and gives no way points, although the
    // sub-level still holds five entities.
    bytes.resize(48);
    PutInt(bytes, 0, 0);
    CKovoWayPointSystem system;
    EXPECT_TRUE(system.ReadCacheBytes(&m_SubLevel, bytes.data(), bytes.size()));
    EXPECT_EQ(system.GetNrWayPoints(), 0);
}

TEST_F(WayPointCacheTest, ALevelWithoutWayPointEntitiesNeitherReadsNorWritesACache)
{
    m_SubLevel.m_PathPoints.clear();
    // With no entities the load neither calls the builder nor writes a file, and still reports 0
    // created.
    std::unique_ptr<CKovoWayPointSystem> system = Load();
    EXPECT_EQ(system->GetNrWayPoints(), 0);
    EXPECT_EQ(m_Builder.m_CreateCalls, 0);
    EXPECT_FALSE(std::filesystem::exists(m_CacheFile));
    EXPECT_TRUE(Traced("Created 0 waypoints from 0 entities"));
}

TEST_F(WayPointCacheTest, AnUnwritableCacheLeavesTheLevelWithoutOne)
{
    // A folder that does not exist, so the cache cannot be written; the load still builds all five
    // way points.
    m_SubLevel.m_WorldFilePath = "Missing\\Folder\\Level1_2.bsp";
    std::unique_ptr<CKovoWayPointSystem> system = Load();
    EXPECT_EQ(system->GetNrWayPoints(), 5);
    // WriteCache reports the failure, and since nothing was cached the next load builds again.
    EXPECT_FALSE(system->WriteCache(&m_SubLevel));
    Load();
    EXPECT_EQ(m_Builder.m_CreateCalls, 2);
}

TEST_F(WayPointCacheTest, ANameTooLongForItsRecordFailsBeforeTheFileIsTouched)
{
    std::unique_ptr<CKovoWayPointSystem> system = Load();
    const std::vector<uint8_t> before = ReadBytes(m_CacheFile);
    // A 64-character name fails the check, which asks for fewer than 64 so the name fits its field
    // with a terminating zero.
    AddWayPoint(*system, 10, 10, 10, std::string(64, 'n'));
    EXPECT_EQ(gametest::FailedCheck([&] { system->WriteCache(&m_SubLevel); }), "m_Name.length() < 64");
    // The check fails before the file is opened for writing: its bytes are unchanged.
    EXPECT_EQ(ReadBytes(m_CacheFile), before);
}

TEST_F(WayPointCacheTest, WithoutABuilderAMissingCacheFailsTheBuildCheck)
{
    CKovoWayPointSystem system;
    // No builder and no cache file in Levels, so the check on the build's result fails.
    EXPECT_EQ(gametest::FailedCheck([&] { system.Initialize(&m_SubLevel); }), "result");
}
} // namespace
