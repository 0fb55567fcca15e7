// The entity chunk written by the level writer, parsed back by an independent
// parser into entities and class layouts.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "LevelWriter.h"
#include "TestBspReader.h"

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// int32 count; per entity int32 pairs; per pair int32 length + text with its zero, twice.
bool ParseEntities(const std::vector<uint8_t>& b, std::vector<Pairs>& out)
{
    // Read offset shared by the text lambda and the entity loop; each successful read moves it
    // past the bytes it consumed, and any short read returns false.
    size_t o = 0;
    auto text = [&](std::string& s) {
        if (o + 4 > b.size())
            return false;
        const int32_t n = TestBsp::I32(b, o);
        o += 4;
        // The stored length counts the trailing zero, so a length below 1, a string running past
        // the end, or a last byte that is not zero all fail; "abc" is stored as length 4 followed
        // by a, b, c, 0.
        if (n < 1 || o + static_cast<size_t>(n) > b.size() || b[o + n - 1] != 0)
            return false;
        // Copies n - 1 bytes, which leaves the trailing zero out of the string.
        s.assign(reinterpret_cast<const char*>(&b[o]), static_cast<size_t>(n - 1));
        // A zero inside the text would make the stored length disagree with the string a reader
        // sees, so it is refused.
        if (s.find('\0') != std::string::npos)
            return false;
        o += static_cast<size_t>(n);
        return true;
    };
    if (b.size() < 4)
        return false;
    const int32_t count = TestBsp::I32(b, 0);
    o = 4;
    // A zero or negative count reads no entities, and the final check then accepts only a chunk of
    // exactly four bytes.
    for (int32_t e = 0; e < count; ++e) {
        if (o + 4 > b.size())
            return false;
        const int32_t pairs = TestBsp::I32(b, o);
        o += 4;
        Pairs p;
        for (int32_t i = 0; i < pairs; ++i) {
            std::string k, v;
            if (!text(k) || !text(v))
                return false;
            p.emplace_back(k, v);
        }
        out.push_back(std::move(p));
    }
    // Any bytes left over after the last entity make the chunk malformed.
    return o == b.size();
}

std::string Value(const Pairs& p, const std::string& key)
{
    for (const auto& kv : p)
        if (kv.first == key)
            return kv.second;
    return "<none>";
}

// Fields of a class as a loader reads its typedef: pairs other than
// "classname" and "%typename%" are fields, and the pair after each is passed over.
std::vector<std::pair<std::string, std::string>> Fields(const Pairs& typedefEntity)
{
    std::vector<std::pair<std::string, std::string>> fields;
    // For the pairs classname, %typename%, (Origin, point), (x, y), (Label, string), (x, y), this
    // yields Origin and Label.
    for (size_t i = 0; i < typedefEntity.size(); ++i) {
        const auto& kv = typedefEntity[i];
        if (kv.first == "classname" || kv.first == "%typename%")
            continue;
        fields.push_back(kv);
        // Together with the loop's own increment, this steps over the pair that follows each
        // field.
        ++i;
    }
    return fields;
}

// Level text covering each kind of line the entity tests read back. Untyped has no class line and
// no elevator appears, so neither Untyped nor ElevatorModel may get a typedef.
const char LEVEL[] =
    "room 0 0 0 512 256 512\n"
    "corridor 512 0 192 768 160 320\n"
    "room 768 0 0 1280 320 512\n"
    "door Door1 624 0 192 656 160 320 0 152 0 1.5 DoorType=2 KeyName=\"gold key\"\n"
    "light 256 200 256 255 235 210 520\n"
    "start 128 40 256 90\n"
    "class Marker Origin:point Label:string Target:DoorModel\n"
    "entity Marker %Name%=m1 Origin=\"1 2 3\" Label=hello Target=Door1\n"
    "entity Untyped foo=bar\n"
    "entity FogLight Origin=\"1 2 3\" Color=\"0 0 255\" Volume=0.5 Radius=100\n"
    "class Zone Origin:point NaloName:string Model:model Enabled:int Kind:int\n"
    "volume Zone Z1 32 0 32 96 64 96 Kind=4\n";

// Compiles LEVEL afresh before every test and sorts the parsed entities; a failed assertion in
// SetUp stops that test before its body runs.
class Entities : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(LevelWriter::CompileLevel(LEVEL, "", bytes, error)) << error;
        TestBsp::File f;
        ASSERT_EQ(TestBsp::Load(bytes, f), "");
        ASSERT_TRUE(ParseEntities(f.entities, entities));
        for (const Pairs& e : entities) {
            // Every entity must lead with classname, because the split below reads e[0] as the
            // class.
            ASSERT_FALSE(e.empty());
            ASSERT_EQ(e[0].first, "classname");
            // Typedefs are keyed by their %typename% value, and other entities are grouped by
            // classname in chunk order.
            if (e[0].second == "%typedef%")
                classes[Value(e, "%typename%")] = e;
            else
                byClass[e[0].second].push_back(e);
        }
    }
    std::vector<Pairs> entities;
    std::map<std::string, Pairs> classes;
    std::map<std::string, std::vector<Pairs>> byClass;
};

TEST_F(Entities, ClassDefinitionsComeFirstWithTheirFieldsInOrder)
{
    // Typedefs precede every entity of a class.
    bool seenEntity = false;
    for (const Pairs& e : entities) {
        // Once any ordinary entity has been met, any later typedef fails the check.
        if (e[0].second != "%typedef%")
            seenEntity = true;
        else
            EXPECT_FALSE(seenEntity) << "typedef after an entity";
    }
    using F = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(Fields(classes.at("PlayerStart")),
              (F{{"Origin", "point"}, {"Reserved", "int"}, {"Heading", "float"}, {"Version1011", "int"}}));
    EXPECT_EQ(Fields(classes.at("light")), (F{{"Origin", "point"}, {"Color", "color"}, {"Radius", "float"}}));
    EXPECT_EQ(Fields(classes.at("FogLight")),
              (F{{"Origin", "point"}, {"Color", "color"}, {"Volume", "float"}, {"Radius", "float"}}));
    EXPECT_EQ(Fields(classes.at("Marker")),
              (F{{"Origin", "point"}, {"Label", "string"}, {"Target", "DoorModel"}}));
    const F door = Fields(classes.at("DoorModel"));
    ASSERT_EQ(door.size(), 22u); // 96 bytes of 32-bit fields in the door's record
    EXPECT_EQ(door[3], (std::pair<std::string, std::string>{"Model", "model"}));
    EXPECT_EQ(door[21], (std::pair<std::string, std::string>{"LinkedDoor", "DoorModel"}));
    EXPECT_EQ(classes.count("Untyped"), 0u);
    EXPECT_EQ(classes.count("ElevatorModel"), 0u) << "only used classes are defined";
}

TEST_F(Entities, EntitiesCarryTheirKeysAndValues)
{
    // operator[] inserts an empty list for a missing class, so absence shows up as a size failure
    // rather than an exception.
    ASSERT_EQ(byClass["PlayerStart"].size(), 1u);
    const Pairs& start = byClass["PlayerStart"][0];
    EXPECT_EQ(Value(start, "Origin"), "128 40 256");
    EXPECT_EQ(Value(start, "Heading"), "90");
    // The start line gives no version, so this value comes from the writer.
    EXPECT_EQ(Value(start, "Version1011"), "1011");

    const Pairs& light = byClass.at("light").at(0);
    EXPECT_EQ(Value(light, "Origin"), "256 200 256");
    EXPECT_EQ(Value(light, "Color"), "255 235 210");
    EXPECT_EQ(Value(light, "Radius"), "520");

    // The door's Model field names the holder of BSP model 1.
    const Pairs& door = byClass.at("DoorModel").at(0);
    EXPECT_EQ(Value(door, "%Name%"), "Door1");
    EXPECT_EQ(Value(door, "NaloName"), "Door1");
    // The door's origin is the centre of its box: (624+656)/2 = 640, (0+160)/2 = 80, (192+320)/2 =
    // 256.
    EXPECT_EQ(Value(door, "Origin"), "640 80 256");
    EXPECT_EQ(Value(door, "DoorType"), "2");
    // The quoted value keeps its inner space and loses its quotes.
    EXPECT_EQ(Value(door, "KeyName"), "gold key");
    EXPECT_EQ(Value(door, "Enabled"), "1");
    // The Model value is a name; some entity with that %Name% must hold the brush model reference.
    const std::string holderName = Value(door, "Model");
    bool found = false;
    for (const Pairs& e : entities)
        if (Value(e, "%Name%") == holderName) {
            EXPECT_EQ(Value(e, "Model"), "*1");
            found = true;
        }
    EXPECT_TRUE(found);

    const Pairs& marker = byClass.at("Marker").at(0);
    EXPECT_EQ(Value(marker, "Target"), "Door1");
    EXPECT_EQ(Value(marker, "Label"), "hello");
    EXPECT_EQ(Value(byClass.at("Untyped").at(0), "foo"), "bar");
}

TEST_F(Entities, AVolumeMakesAnEntityOfItsOwnClass)
{
    ASSERT_EQ(byClass["Zone"].size(), 1u);
    const Pairs& zone = byClass["Zone"][0];
    EXPECT_EQ(Value(zone, "NaloName"), "Z1");
    // The centre of 32..96, 0..64, 32..96 gives 64 32 64.
    EXPECT_EQ(Value(zone, "Origin"), "64 32 64");
    EXPECT_EQ(Value(zone, "Model"), "Z1_model");
    EXPECT_EQ(Value(zone, "Enabled"), "1");
    EXPECT_EQ(Value(zone, "Kind"), "4");
    EXPECT_EQ(Value(zone, "MinTriggerTimes"), "<none>") << "only a Trigger gets the trigger's defaults";
    EXPECT_EQ(byClass.count("Trigger"), 0u);
}

TEST(Liquid, IsABoxOfItsOwnContentsThatMakesNoEntityButItsModels)
{
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(LevelWriter::CompileLevel("room 0 0 0 256 128 256\nliquid Pool 32 0 32 96 32 96 65536\n", "", bytes,
                                          error))
        << error;
    TestBsp::File f;
    ASSERT_EQ(TestBsp::Load(bytes, f), "");
    // Two models are expected: the world, and model 1, which holds the pool's box.
    ASSERT_EQ(f.models.size(), 2u);
    // (64, 16, 64) lies inside the pool's box 32..96, 0..32, 32..96, so its leaf takes the
    // contents value written on the liquid line.
    EXPECT_EQ(f.leaves[TestBsp::FindLeaf(f, f.models[1].head, {64, 16, 64})].contents, 65536);
    // The world around it stays empty space.
    EXPECT_EQ(f.leaves[TestBsp::FindLeaf(f, f.models[0].head, {160, 64, 160})].contents, 0);
    std::vector<Pairs> entities;
    ASSERT_TRUE(ParseEntities(f.entities, entities));
    // No entity in the chunk may carry the pool's name.
    for (const Pairs& e : entities)
        EXPECT_NE(Value(e, "NaloName"), "Pool") << Value(e, "classname");
}

TEST(EntityChecks, ErrorsThatWouldFailALoaderAreRefused)
{
    const struct {
        const char* extra;
        const char* why;
    } cases[] = {
        {"entity PlayerStart Origin=\"1 2 3\" Nonsense=1", "no such field"},
        {"entity PlayerStart Origin=\"1 2\"", "not a valid point"},
        {"entity PlayerStart Heading=fast", "not a valid float"},
        {"entity PlayerStart Reserved=1.5", "not a valid int"},
        {"class A Link:B", "unknown type"},
        {"class A Ref:DoorModel\nentity A Ref=nobody", "no entity of class"},
        {"class A M:model\nentity A M=nobody", "with a Model key"},
        {"entity X %Name%=a\nentity Y %Name%=A", "used twice"},
        {"entity PlayerStart Heading=1 Heading=2", "given twice"},
        {"class a\nclass A", "differ only in case"},
        {"elevator L 8 0 8 16 8 16 0 8 0 1 DoorAtBegin=x", "needs DoorAtBegin and DoorAtEnd"},
    };
    // Each case is a valid room plus one bad line; compiling must fail, and the error text must
    // contain the case's why substring.
    for (const auto& c : cases) {
        // The room gives the level geometry, so the failure can only come from the extra line.
        std::string text = std::string("room 0 0 0 64 64 64\n") + c.extra + "\n";
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_FALSE(LevelWriter::CompileLevel(text, "", bytes, error)) << c.extra;
        EXPECT_NE(error.find(c.why), std::string::npos) << c.extra << " -> " << error;
    }
}

} // namespace
