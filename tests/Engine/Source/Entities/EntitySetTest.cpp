// Entity sets: entity data laid out in the test, the class types and record
// layouts the typedefs give, field values of every kind, references between
// entities and to models, the sets by class, and damaged data.
#include "Entities/Entity.h"
#include "Entities/EntitySet.h"
#include "Engine/ErrorLog.h"
#include "Engine/Vec3d.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Appends a_Value as four little-endian bytes, lowest first. Going through uint32_t gives
// negatives their two's-complement bytes, so -1 becomes FF FF FF FF.
void PutI32(std::vector<uint8_t>& a_Out, int32_t a_Value)
{
    for (int i = 0; i < 4; ++i)
        a_Out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(a_Value) >> (8 * i)));
}

// A text is its length counting the terminating zero, then the characters, then the zero. "ab"
// gives 03 00 00 00 'a' 'b' 00.
void PutText(std::vector<uint8_t>& a_Out, const std::string& a_Text)
{
    PutI32(a_Out, static_cast<int32_t>(a_Text.size() + 1));
    a_Out.insert(a_Out.end(), a_Text.begin(), a_Text.end());
    a_Out.push_back(0);
}

// Writes the entity count, then for each entity its pair count and each key and value text. Pairs
// keep their order, and duplicates are kept.
std::vector<uint8_t> Encode(const std::vector<Pairs>& a_Entities)
{
    std::vector<uint8_t> out;
    PutI32(out, static_cast<int32_t>(a_Entities.size()));
    for (const Pairs& entity : a_Entities)
    {
        PutI32(out, static_cast<int32_t>(entity.size()));
        for (const auto& [key, value] : entity)
        {
            PutText(out, key);
            PutText(out, value);
        }
    }
    return out;
}

// A class definition; each field is followed by the pair that is passed over.
Pairs Typedef(const std::string& a_Name, const Pairs& a_Fields)
{
    // A class definition is an entity with classname "%typedef%" and the class name under
    // "%typename%". Each field pair maps a field name to its type name.
    Pairs pairs = {{"classname", "%typedef%"}, {"%typename%", a_Name}};
    for (const auto& field : a_Fields)
    {
        pairs.push_back(field);
        pairs.emplace_back("%defaultvalue%", "");
    }
    return pairs;
}

// Lists every log entry as a "number: text" line for failure messages. A null text prints as
// empty.
std::string ErrorTexts()
{
    std::string all;
    for (int i = 0; i < ErrorLog_Count(); ++i)
    {
        int32_t number = 0;
        const char* text = nullptr;
        ErrorLog_Report(i, &number, &text);
        all += std::to_string(number) + ": " + (text ? text : "") + "\n";
    }
    return all;
}

// True when any log entry carries a_Number, wherever it stands in the log.
bool Logged(int32_t a_Number)
{
    for (int i = 0; i < ErrorLog_Count(); ++i)
    {
        int32_t number = 0;
        const char* text = nullptr;
        ErrorLog_Report(i, &number, &text);
        if (number == a_Number)
            return true;
    }
    return false;
}

// Record type for the model table. Index tells a test which record a pointer reached, and the
// doubles make a record wider than Index alone.
struct FakeModel
{
    int32_t Index;
    double Padding[3];
};

class EntitySetTest : public ::testing::Test
{
protected:
    // The log is cleared and each model record numbered 0 to 4 by its slot, so pointer checks name
    // a slot.
    void SetUp() override
    {
        ErrorLog_Clear();
        for (int32_t i = 0; i < 5; ++i)
            m_ModelRecords[i].Index = i;
    }
    // Frees whatever the last build left in m_Table.
    void TearDown() override { EntitySet_DestroyTable(&m_Table); }

    bool Build(const std::vector<Pairs>& a_Entities) { return BuildBytes(Encode(a_Entities)); }
    bool BuildBytes(const std::vector<uint8_t>& a_Data)
    {
        // Each build first frees the previous table and clears the log, so the entries checked
        // afterwards belong to this build only.
        EntitySet_DestroyTable(&m_Table);
        ErrorLog_Clear();
        // The bytes are kept in m_Data until the next build, because the table is built from that
        // buffer.
        m_Data = a_Data;
        return EntitySet_CreateTable(m_Data.data(), static_cast<int32_t>(m_Data.size()), &m_Models, &m_Table);
    }
    // The build fails with error 45 last and a_Cause among the entries.
    void ExpectFailure(const std::vector<Pairs>& a_Entities, int32_t a_Cause, const char* a_What)
    {
        EXPECT_FALSE(Build(a_Entities)) << a_What;
        EXPECT_TRUE(Logged(a_Cause)) << a_What << "\n" << ErrorTexts();
        EXPECT_TRUE(Logged(ENTITY_ERR_BUILD)) << a_What;
        // A failed build leaves no sets in the table.
        EXPECT_EQ(m_Table.Count, 0);
    }
    // A null class gives the set of all entities. Class names are matched without regard to case.
    geEntitySet* Set(const char* a_Class) { return EntitySet_FindInTable(&m_Table, a_Class); }
    // Gives the first entity of that class's set.
    geEntity* First(const char* a_Class) { return geEntitySet_GetNextEntity(Set(a_Class), nullptr); }
    template <typename T>
    const T* Record(const char* a_Class)
    {
        // Reads the first entity's record as T, which must match the layout its typedef built.
        return static_cast<const T*>(geEntity_GetUserData(First(a_Class)));
    }

    FakeModel m_ModelRecords[5] = {};
    // Base pointer, stride sizeof(FakeModel) and five records: this is how model numbers find
    // m_ModelRecords.
    EntitySet_Models m_Models = {m_ModelRecords, sizeof(FakeModel), 5};
    std::vector<uint8_t> m_Data;
    EntitySet_Table m_Table = {};
};

} // namespace

TEST_F(EntitySetTest, HandWrittenBytes)
{
    // A typedef "Spot" { Pos point } and one Spot, byte by byte.
    const uint8_t data[] = {
        2, 0, 0, 0,                                                  // two entities
        4, 0, 0, 0,                                                  // typedef: four pairs
        10, 0, 0, 0, 'c', 'l', 'a', 's', 's', 'n', 'a', 'm', 'e', 0, //
        10, 0, 0, 0, '%', 't', 'y', 'p', 'e', 'd', 'e', 'f', '%', 0, //
        11, 0, 0, 0, '%', 't', 'y', 'p', 'e', 'n', 'a', 'm', 'e', '%', 0,
        5, 0, 0, 0, 'S', 'p', 'o', 't', 0,                           //
        4, 0, 0, 0, 'P', 'o', 's', 0,                                //
        6, 0, 0, 0, 'p', 'o', 'i', 'n', 't', 0,                      //
        2, 0, 0, 0, '-', 0,                                          // passed over
        1, 0, 0, 0, 0,                                               //
        2, 0, 0, 0,                                                  // the spot: two pairs
        10, 0, 0, 0, 'c', 'l', 'a', 's', 's', 'n', 'a', 'm', 'e', 0, //
        5, 0, 0, 0, 's', 'p', 'o', 't', 0,                           // class names ignore case
        4, 0, 0, 0, 'p', 'o', 's', 0,                                //
        8, 0, 0, 0, '1', ' ', '2', ' ', '-', '3', '.', 0,            //
    };
    ASSERT_TRUE(BuildBytes(std::vector<uint8_t>(data, data + sizeof data))) << ErrorTexts();
    // Slot 0 is the unnamed set of all entities, so the single class is at slot 1, spelled as in
    // its typedef.
    ASSERT_EQ(m_Table.Count, 2);
    EXPECT_STREQ(m_Table.Names[1], "Spot");
    // Looked up in capitals, the record still holds the point's three numbers in Vec3d form.
    const auto* pos = Record<Vec3d>("SPOT");
    ASSERT_NE(pos, nullptr);
    EXPECT_EQ(pos->x, 1.0f);
    EXPECT_EQ(pos->y, 2.0f);
    EXPECT_EQ(pos->z, -3.0f);
    // Keys are matched without regard to case, and values come back as stored.
    EXPECT_STREQ(geEntity_GetValue(First("Spot"), "CLASSNAME"), "spot");
}

TEST_F(EntitySetTest, RecordsFollowTheHostLayout)
{
    struct RGBA
    {
        float r, g, b, a;
    };
    // One field of each kind; the offsets are checked below.
    struct Every
    {
        int32_t Count;
        Vec3d Where;
        char* Label;
        RGBA Tint;
        float Speed;
        FakeModel* Body;
        Every* Next;
        void* Spare;
    };
    // Next names "second", which comes later in the data. Body names BspModel entities by their
    // %Name%, and their Model values pick the record.
    ASSERT_TRUE(Build({
        Typedef("Every", {{"Count", "int"},
                          {"Where", "point"},
                          {"Label", "string"},
                          {"Tint", "color"},
                          {"Speed", "float"},
                          {"Body", "model"},
                          {"Next", "Every"},
                          {"Spare", "ptr"}}),
        {{"classname", "Every"},
         {"%Name%", "first"},
         {"Count", " -42"},
         {"Where", "1.5 -2 3e2"},
         {"Label", "hello"},
         {"Tint", "255 128 0"},
         {"Speed", "0.25"},
         {"Body", "holder"},
         {"Next", "second"}, // named before it is read
         {"Spare", "anything"}},
        {{"classname", "BspModel"}, {"%Name%", "holder"}, {"Model", "*3"}},
        {{"classname", "Every"}, {"%Name%", "second"}, {"Body", "plain"}},
        {{"classname", "BspModel"}, {"%Name%", "plain"}, {"Model", "4"}},
    })) << ErrorTexts();

    // Each entry names a member of Every and its kind. CheckClassLayout compares all 8 and the
    // struct size against the class the typedef built.
    const geEntity_FieldLayout fields[] = {
        GE_ENTITY_FIELD(Every, Count, ENTITY_KIND_INT),     GE_ENTITY_FIELD(Every, Where, ENTITY_KIND_POINT),
        GE_ENTITY_FIELD(Every, Label, ENTITY_KIND_STRING),  GE_ENTITY_FIELD(Every, Tint, ENTITY_KIND_COLOR),
        GE_ENTITY_FIELD(Every, Speed, ENTITY_KIND_FLOAT),   GE_ENTITY_FIELD(Every, Body, ENTITY_KIND_MODEL),
        GE_ENTITY_FIELD(Every, Next, ENTITY_KIND_CLASS),    GE_ENTITY_FIELD(Every, Spare, ENTITY_KIND_PTR),
    };
    EXPECT_TRUE(geEntitySet_CheckClassLayout(Set("Every"), "Every", fields, 8, sizeof(Every))) << ErrorTexts();
    // The layout itself, as the porting rule gives it.
    EXPECT_EQ(offsetof(Every, Label), 16u);
    EXPECT_EQ(offsetof(Every, Tint), 24u);
    EXPECT_EQ(offsetof(Every, Body), 48u);
    EXPECT_EQ(sizeof(Every), 72u);

    geEntitySet* set = Set("Every");
    geEntity* firstEntity = geEntitySet_GetNextEntity(set, nullptr);
    geEntity* secondEntity = geEntitySet_GetNextEntity(set, firstEntity);
    const auto* first = static_cast<const Every*>(geEntity_GetUserData(firstEntity));
    const auto* second = static_cast<const Every*>(geEntity_GetUserData(secondEntity));
    // The leading space in " -42" is skipped.
    EXPECT_EQ(first->Count, -42);
    EXPECT_EQ(first->Where.x, 1.5f);
    // "3e2" parses as 300.
    EXPECT_EQ(first->Where.z, 300.0f);
    EXPECT_STREQ(first->Label, "hello");
    EXPECT_EQ(first->Label, geEntity_GetValue(firstEntity, "Label")); // the value text itself
    // "255 128 0" fills r, g and b as given, with no scaling to 0 to 1, and alpha stays 0.
    EXPECT_EQ(first->Tint.r, 255.0f);
    EXPECT_EQ(first->Tint.g, 128.0f);
    EXPECT_EQ(first->Tint.a, 0.0f);
    EXPECT_EQ(first->Speed, 0.25f);
    EXPECT_EQ(first->Body, &m_ModelRecords[3]); // "*3"
    // Next points at the second entity's record, although that entity comes later in the data.
    EXPECT_EQ(first->Next, second);
    // A ptr field is left null whatever its text.
    EXPECT_EQ(first->Spare, nullptr);
    EXPECT_EQ(second->Body, &m_ModelRecords[4]); // "4"
    EXPECT_EQ(second->Count, 0);                 // no pair: zero
    // A string field with no pair is null.
    EXPECT_EQ(second->Label, nullptr);
}

TEST_F(EntitySetTest, TypedefQuirks)
{
    struct Two
    {
        int32_t Early;
        int32_t Late;
    };
    // The pair after a field is passed over, even when it would be a field;
    // a field named twice gets two slots and the entity fills the later one.
    ASSERT_TRUE(Build({
        {{"classname", "%typedef%"},
         {"%typename%", "Pair"},
         {"A", "int"},
         {"Skipped", "no such type"},
         {"A", "int"},
         {"filler", ""}},
        {{"classname", "Pair"}, {"a", "7"}, {"%whatever%", "ignored"}},
    })) << ErrorTexts();
    const auto* pair = Record<Two>("Pair");
    // The entity's "a" fills only the later A slot. The key "%whatever%" does not fail the build.
    EXPECT_EQ(pair->Early, 0);
    EXPECT_EQ(pair->Late, 7);
    // With no filler, B is the pair passed over after A. The entity's B then names no field, and
    // the build fails.
    ExpectFailure({{{"classname", "%typedef%"}, {"%typename%", "Pair"}, {"A", "int"}, {"B", "int"}},
                   {{"classname", "Pair"}, {"B", "1"}}},
                  ENTITY_ERR_BUILD, "B was passed over");
}

TEST_F(EntitySetTest, EntitiesWithoutTypedef)
{
    ASSERT_TRUE(Build({
        {{"classname", "Loose"}, {"Anything", "goes"}},
        {{"classname", "int"}, {"Anything", "goes"}}, // built-in type names are no classes
        {{"NoClass", "at all"}},
    })) << ErrorTexts();
    // Only the all-entities set exists: no entity here has a typedef, and "int" names a built-in
    // type, not a class.
    ASSERT_EQ(m_Table.Count, 1);
    EXPECT_EQ(Set("Loose"), nullptr);
    EXPECT_EQ(Set("int"), nullptr);
    int count = 0;
    // None of the three entities has a record; the count includes the one with no classname at
    // all.
    for (geEntity* e = geEntitySet_GetNextEntity(Set(nullptr), nullptr); e != nullptr;
         e = geEntitySet_GetNextEntity(Set(nullptr), e), ++count)
        EXPECT_EQ(geEntity_GetUserData(e), nullptr);
    EXPECT_EQ(count, 3);
}

TEST_F(EntitySetTest, BuildFailures)
{
    // Door has a model field, a class field of its own class, and an int.
    const Pairs door = Typedef("Door", {{"Model", "model"}, {"Next", "Door"}, {"Size", "int"}});
    // A field name the class does not have.
    ExpectFailure({door, {{"classname", "Door"}, {"Colour", "red"}}}, ENTITY_ERR_BUILD, "no such field");
    // A model field naming no entity.
    ExpectFailure({door, {{"classname", "Door"}, {"Model", "nobody"}}}, ENTITY_ERR_MODEL_TARGET, "model target");
    // The named target has no Model key.
    ExpectFailure({door, {{"classname", "Door"}, {"Model", "holder"}}, {{"%Name%", "holder"}}},
                  ENTITY_ERR_MODEL_VALUE, "no Model key");
    // Refused model values: an index past the five records, a negative one, a star alone, a
    // non-number and an overflowing number.
    for (const char* number : {"*5", "-1", "*", "x", "99999999999"})
        ExpectFailure({door, {{"classname", "Door"}, {"Model", "holder"}}, {{"%Name%", "holder"}, {"Model", number}}},
                      ENTITY_ERR_MODEL_VALUE, number);
    // A class field naming no entity.
    ExpectFailure({door, {{"classname", "Door"}, {"Next", "nobody"}}}, ENTITY_ERR_BUILD, "class target");
    // A class field must name an entity of its class, or its record would be
    // read through the wrong layout.
    ExpectFailure({door, Typedef("Lamp", {{"On", "int"}}), {{"classname", "Door"}, {"Next", "lamp"}},
                   {{"classname", "Lamp"}, {"%Name%", "lamp"}}},
                  ENTITY_ERR_BUILD, "wrong class");
    ExpectFailure({door, {{"classname", "Door"}, {"Next", "loose"}}, {{"classname", "Loose"}, {"%Name%", "loose"}}},
                  ENTITY_ERR_BUILD, "untyped target");
    // A typedef without "%typename%".
    ExpectFailure({{{"classname", "%typedef%"}, {"Field", "int"}}}, ENTITY_ERR_BUILD, "no typename");
    ExpectFailure({Typedef("Odd", {{"Field", "vector"}})}, ENTITY_ERR_BUILD, "unknown type");
    // Two class names that differ only in case.
    ExpectFailure({door, Typedef("DOOR", {{"X", "int"}})}, ENTITY_ERR_BUILD, "class twice");
    // A typedef named after a built-in type.
    ExpectFailure({Typedef("float", {{"X", "int"}})}, ENTITY_ERR_BUILD, "built-in name");

    // Models need the world's records.
    EntitySet_Models none = {nullptr, 0, 0};
    // Model 0 would exist in m_Models, but "none" holds no records, so the model value fails.
    const std::vector<uint8_t> data =
        Encode({door, {{"classname", "Door"}, {"Model", "holder"}}, {{"%Name%", "holder"}, {"Model", "0"}}});
    EntitySet_Table table;
    ErrorLog_Clear();
    EXPECT_FALSE(EntitySet_CreateTable(data.data(), static_cast<int32_t>(data.size()), &none, &table));
    EXPECT_TRUE(Logged(ENTITY_ERR_MODEL_VALUE));
    // A null models pointer fails too; the log is not checked here.
    EXPECT_FALSE(EntitySet_CreateTable(data.data(), static_cast<int32_t>(data.size()), nullptr, &table));
}

TEST_F(EntitySetTest, ValuesParseAsTheScanFormatsDo)
{
    struct Values
    {
        int32_t Int;
        float Float;
        Vec3d Point;
    };
    const Pairs values = Typedef("Values", {{"Int", "int"}, {"Float", "float"}, {"Point", "point"}});
    // Leading white space, signs and exponents are accepted. Point numbers may be split by tabs
    // and newlines, and an int past the range comes back as INT32_MAX.
    struct Case
    {
        const char* Int;
        const char* Float;
        const char* Point;
        Values Expected;
    } cases[] = {
        {"12abc", "2.5x", "1 2", {12, 2.5f, {1, 2, 0}}}, // what parses is kept, the rest stays zero
        {"", "", "", {0, 0, {0, 0, 0}}},
        {"  +7", "-1e3", "\t4\n5 6", {7, -1000.0f, {4, 5, 6}}},
        {"99999999999", "1", "0 0 0", {INT32_MAX, 1, {0, 0, 0}}},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(Build({values, {{"classname", "Values"}, {"Int", c.Int}, {"Float", c.Float}, {"Point", c.Point}}}))
            << ErrorTexts();
        const auto* v = Record<Values>("Values");
        EXPECT_EQ(v->Int, c.Expected.Int) << c.Int;
        EXPECT_EQ(v->Float, c.Expected.Float) << c.Float;
        EXPECT_EQ(v->Point.x, c.Expected.Point.x) << c.Point;
        EXPECT_EQ(v->Point.y, c.Expected.Point.y) << c.Point;
        EXPECT_EQ(v->Point.z, c.Expected.Point.z) << c.Point;
    }
}

TEST_F(EntitySetTest, WalkingASet)
{
    // Three entities with no class. They are only in the all-entities set, in data order.
    ASSERT_TRUE(Build({{{"n", "0"}}, {{"n", "1"}}, {{"n", "2"}}})) << ErrorTexts();
    geEntitySet* all = Set(nullptr);
    geEntity* e0 = geEntitySet_GetNextEntity(all, nullptr);
    geEntity* e1 = geEntitySet_GetNextEntity(all, e0);
    geEntity* e2 = geEntitySet_GetNextEntity(all, e1);
    // The key "N" finds "n": case is ignored.
    EXPECT_STREQ(geEntity_GetValue(e2, "N"), "2");
    EXPECT_EQ(geEntitySet_GetNextEntity(all, e2), nullptr);
    EXPECT_EQ(geEntitySet_GetNextEntity(all, nullptr), e0); // null restarts
    EXPECT_EQ(geEntitySet_GetNextEntity(all, e1), e2);      // out of order: looked up
    // A pointer that is no entity of the set gives null.
    EXPECT_EQ(geEntitySet_GetNextEntity(all, reinterpret_cast<geEntity*>(&m_Data)), nullptr);
    // A null set gives null.
    EXPECT_EQ(geEntitySet_GetNextEntity(nullptr, nullptr), nullptr);
    EXPECT_EQ(geEntity_GetValue(e0, "missing"), nullptr);
}

TEST_F(EntitySetTest, TableOfSets)
{
    // No entity data: no sets at all.
    EntitySet_Table table;
    // Null data of length 0 succeeds with Count 0, so even the all-entities set is absent.
    ASSERT_TRUE(EntitySet_CreateTable(nullptr, 0, &m_Models, &table));
    EXPECT_EQ(table.Count, 0);
    EXPECT_EQ(EntitySet_FindInTable(&table, nullptr), nullptr);
    EXPECT_EQ(EntitySet_FindInTable(&table, "light"), nullptr);
    EntitySet_DestroyTable(&table);

    // Sets in the order their classes first occur; 256 entries at most.
    std::vector<Pairs> entities;
    // First 300 typedefs, C0 to C299, then their entities in reverse from c299 down, then one more
    // C299.
    for (int i = 0; i < 300; ++i)
        entities.push_back(Typedef("C" + std::to_string(i), {{"V", "int"}}));
    for (int i = 299; i >= 0; --i)
        entities.push_back({{"classname", "c" + std::to_string(i)}, {"V", std::to_string(i)}});
    entities.push_back({{"classname", "C299"}, {"V", "-1"}});
    ASSERT_TRUE(Build(entities)) << ErrorTexts();
    // Slot 0 is the all-entities set with a null name. The remaining 255 slots go to classes in
    // the order their first entity appears, from C299 down to C45 (299 - 45 + 1 = 255).
    ASSERT_EQ(m_Table.Count, ENTITYSET_MAX_SETS);
    EXPECT_EQ(m_Table.Names[0], nullptr);
    EXPECT_STREQ(m_Table.Names[1], "C299");
    geEntitySet* last = Set("c299");
    geEntity* e = geEntitySet_GetNextEntity(last, nullptr);
    EXPECT_STREQ(geEntity_GetValue(e, "V"), "299");
    // The second C299 entity follows the first in the same set.
    EXPECT_STREQ(geEntity_GetValue(geEntitySet_GetNextEntity(last, e), "V"), "-1");
    EXPECT_NE(Set("C45"), nullptr);
    EXPECT_EQ(Set("C44"), nullptr); // a further class: in no class set
}

TEST_F(EntitySetTest, GetName)
{
    // The first entity has a %Name%, the second none.
    ASSERT_TRUE(Build({{{"%Name%", "Drawbridge"}}, {{"other", "x"}}})) << ErrorTexts();
    geEntity* named = First(nullptr);
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    // Size 5 gives four characters plus the zero. The return of 5 counts the bytes written, zero
    // included, and buffer[5] is untouched.
    EXPECT_EQ(geEntity_GetName(named, buffer, 5), 5);
    EXPECT_STREQ(buffer, "Draw"); // cut, with its terminating zero
    EXPECT_EQ(buffer[5], 'x');
    // Eight bytes hold seven letters of "Drawbridge" plus the zero.
    EXPECT_EQ(geEntity_GetName(named, buffer, sizeof buffer), 8);
    EXPECT_STREQ(buffer, "Drawbri");
    // An entity without %Name% gives 0 and an empty string.
    EXPECT_EQ(geEntity_GetName(geEntitySet_GetNextEntity(Set(nullptr), named), buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
    // A size of 0 gives 0.
    EXPECT_EQ(geEntity_GetName(named, buffer, 0), 0);
}

TEST_F(EntitySetTest, DamagedData)
{
    const std::vector<uint8_t> data = Encode({Typedef("Spot", {{"Pos", "point"}, {"Name", "string"}}),
                                              {{"classname", "Spot"}, {"Pos", "1 2 3"}, {"Name", "here"}}});
    // The full encoding builds.
    ASSERT_TRUE(BuildBytes(data));
    // Every shorter prefix, down to one byte, fails with the build error logged.
    for (size_t length = 1; length < data.size(); ++length)
    {
        EXPECT_FALSE(BuildBytes(std::vector<uint8_t>(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(length))))
            << length;
        EXPECT_TRUE(Logged(ENTITY_ERR_BUILD)) << length;
    }
    // Every byte flipped: loads or fails with an entry, never reads past the data.
    for (size_t at = 0; at < data.size(); ++at)
    {
        std::vector<uint8_t> flipped = data;
        flipped[at] ^= 0xFF;
        // A flipped byte either builds or leaves at least one log entry.
        if (!BuildBytes(flipped))
        {
            EXPECT_GT(ErrorLog_Count(), 0) << at;
        }
    }
    // Counts and lengths beyond the data, negative ones, texts without their zero.
    for (const std::vector<uint8_t>& bad : {
             std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0x7F},
             std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF},
             std::vector<uint8_t>{1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F},
             std::vector<uint8_t>{1, 0, 0, 0, 1, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF},
             std::vector<uint8_t>{1, 0, 0, 0, 1, 0, 0, 0, 0x00, 0x00, 0x00, 0x40, 'a'},
         })
        EXPECT_FALSE(BuildBytes(bad));
    // One entity with one pair whose texts have stored lengths with no room for a zero. The value
    // still reads back whole.
    ASSERT_TRUE(BuildBytes({1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 'a', 'b', 2, 0, 0, 0, 'c', 'd'}));
    EXPECT_STREQ(geEntity_GetValue(First(nullptr), "ab"), "cd"); // terminated by the reader
}

TEST_F(EntitySetTest, RecordsMayNotDwarfTheData)
{
    // Short entities of a wide class ask for far more record memory than the
    // data holds; a few of them are fine.
    Pairs wide;
    // 400 ptr fields, so each record is 400 pointers wide.
    for (int i = 0; i < 400; ++i)
        wide.emplace_back("f" + std::to_string(i), "ptr");
    // Builds the typedef followed by a_Count entities of class Wide with no other pairs.
    auto build = [&](int a_Count) {
        std::vector<Pairs> entities = {Typedef("Wide", wide)};
        for (int i = 0; i < a_Count; ++i)
            entities.push_back({{"classname", "Wide"}});
        return Build(entities);
    };
    // A hundred such records are accepted.
    EXPECT_TRUE(build(100)) << ErrorTexts();
    // Two thousand records of 400 pointers each are refused, and the build error is logged.
    EXPECT_FALSE(build(2000));
    EXPECT_TRUE(Logged(ENTITY_ERR_BUILD));
}
