// The entity cache over a world compiled by the level writer: one read per
// class and world, empty sets for absent classes, names compared with case,
// records of another shape left out.
#include "KovoEntityList.h"

#include "AssertTestSupport.h"
#include "TestLevel.h"

#include "NaloReportError.h"

#include "Engine/Vec3d.h"
#include "Entities/EntitySet.h"
#include "World/World.h"

#include <gtest/gtest.h>

namespace
{
struct Probe
{
    Vec3d Origin;
    int32_t Weight;
};

// Each entry ties a member of Probe to a field kind. Order matters: Twisted declares the same two
// fields the other way round, and its records are left out.
const geEntity_FieldLayout c_ProbeFields[] = {
    GE_ENTITY_FIELD(Probe, Origin, ENTITY_KIND_POINT),
    GE_ENTITY_FIELD(Probe, Weight, ENTITY_KIND_INT),
};
// The 2 is the number of entries in c_ProbeFields and must change with it.
const CEntityLayout c_ProbeLayout = {c_ProbeFields, 2, sizeof(Probe)};

// Probe has two records and Twisted has one. Sun is never declared, so a lookup of it finds no
// records.
const char* const c_Level = R"(
room 0 0 0 256 128 256
class Probe Origin:point Weight:int
class Twisted Weight:int Origin:point
entity Probe Origin="10 20 30" Weight=1
entity Probe Origin="40 50 60" Weight=2
entity Twisted Weight=3 Origin="1 2 3"
)";

class KovoEntityList : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The hooks go in before the level is loaded. A report raised while loading then lands in
        // g_Reports and fails the first test's last check.
        SetNaloAssertHandler(kovotest::RecordingHandler);
        kovotest::g_Reports.clear();
        SetNaloReportErrorAtHook(kovotest::CollectReport);
        m_World = LoadTestLevel(c_Level);
        ASSERT_NE(m_World, nullptr);
    }
    void TearDown() override
    {
        // The list drops its sets before the world they were read from is freed.
        m_List.SetWorld(nullptr);
        if (m_World != nullptr)
            geWorld_Free(m_World);
        // Both hooks go back to their defaults so that no later test reports into this fixture.
        SetNaloReportErrorAtHook(nullptr);
        SetNaloAssertHandler(DefaultNaloAssertHandler);
    }
    geWorld* m_World = nullptr;
    CKovoEntityList m_List;
};
} // namespace

TEST_F(KovoEntityList, ReadsEachClassOnceInSetOrderAndKeepsAbsentClassesEmpty)
{
    const CEntityName probe("Probe", &c_ProbeLayout);
    const CEntityName missing("Sun");
    // Before SetWorld there is no world to read from, so the lookup asserts.
    EXPECT_ASSERTION(m_List.GetEntityList(probe), "m_World != 0");

    m_List.SetWorld(m_World);
    CKovoEntitySet* set = m_List.GetEntityList(probe);
    ASSERT_EQ(set->GetCount(), 2);
    EXPECT_EQ(set->GetName(), "Probe");
    // Origin="10 20 30" gives y 20 for the first record, so records come in the order the level
    // lists them.
    EXPECT_FLOAT_EQ(static_cast<Probe*>(set->GetEntity(0))->Origin.y, 20.0f);
    EXPECT_EQ(static_cast<Probe*>(set->GetEntity(1))->Weight, 2);
    EXPECT_ASSERTION(set->GetEntity(2), "a_Index>=0 && a_Index<Count()");
    // A second lookup returns the cached set rather than reading the world again.
    EXPECT_EQ(m_List.GetEntityList(probe), set);

    // A class the world lacks still yields a set, empty and cached, which GetSetCount counts along
    // with Probe.
    CKovoEntitySet* none = m_List.GetEntityList(missing);
    EXPECT_EQ(none->GetCount(), 0);
    EXPECT_EQ(m_List.GetEntityList(missing), none);
    EXPECT_EQ(m_List.GetSetCount(), 2);

    // The cache keys with case; the engine's lookup ignores it.
    const CEntityName lower("probe");
    CKovoEntitySet* other = m_List.GetEntityList(lower);
    EXPECT_NE(other, set);
    EXPECT_EQ(other->GetCount(), 2);
    // Both sets hand out the same record address for the first Probe.
    EXPECT_EQ(other->GetEntity(0), set->GetEntity(0));

    // The same world keeps the sets; another drops them.
    m_List.SetWorld(m_World);
    // SetWorld with the world already held keeps the cache; nullptr clears it.
    EXPECT_EQ(m_List.FindEntityList(probe), set);
    m_List.SetWorld(nullptr);
    EXPECT_EQ(m_List.FindEntityList(probe), nullptr);
    EXPECT_TRUE(kovotest::g_Reports.empty());
}

TEST_F(KovoEntityList, RecordsOfAnotherShapeAreReportedAndLeftOut)
{
    m_List.SetWorld(m_World);
    const CEntityName twisted("Twisted", &c_ProbeLayout);
    // Twisted's fields differ in order from c_ProbeLayout, so its record is reported and not
    // added.
    EXPECT_EQ(m_List.GetEntityList(twisted)->GetCount(), 0);
    ASSERT_EQ(kovotest::g_Reports.size(), 1u);
    EXPECT_NE(kovotest::g_Reports[0].find("class Twisted do not have the fields"), std::string::npos);
    EXPECT_NE(kovotest::g_Reports[0].find("(field Origin differs)"), std::string::npos);
    // Checked once: the empty set stays cached.
    m_List.GetEntityList(twisted);
    // The empty set stays cached, so the second lookup raises no new report.
    EXPECT_EQ(kovotest::g_Reports.size(), 1u);
}
