// The level description parser: what it accepts and how it reports mistakes.
#include <gtest/gtest.h>

#include <string>

#include "LevelDescription.h"

namespace {

using LevelWriter::Description;

// Feeds one line of each statement kind, together with comments, a quoted value and a closing
// CRLF, and checks the parsed fields.
TEST(LevelDescription, ReadsEveryStatement)
{
    const char text[] =
        "# a comment line\n"
        "texture t1 checker 1 2 3 4 5 6   # trailing comment\n"
        "texture t2 bmp pics/wall.bmp\n"
        "ambient 10 20 30\n"
        "shadows off\n"
        "room 64 0 0 0 64 64 t2\n"
        "door D 0 0 0 8 8 8 0 8 0 2 t1 DoorType=1 Key=\"a b\"\n"
        "elevator E 0 0 0 8 8 8 0 8 0 2\n"
        "model M 0 0 0 8 8 8 0 8 0 2 t1\n"
        "liquid W 0 0 0 8 8 8 65536\n"
        "light 1 2 3 255 128 0 300\n"
        "start 1 2 3 45\n"
        "class C a:int b:DoorModel\n"
        "entity C %Name%=x a=3\r\n";
    Description d;
    std::string error;
    // '/levels' is the base folder, so the relative bmp path comes back joined as
    // '/levels/pics/wall.bmp'.
    ASSERT_TRUE(LevelWriter::ParseDescription(text, "/levels", d, error)) << error;
    ASSERT_EQ(d.textures.size(), 2u);
    EXPECT_EQ(d.textures[1].bmpPath, "/levels/pics/wall.bmp");
    EXPECT_EQ(d.textures[0].colorB[2], 6);
    EXPECT_EQ(d.ambient.z, 30.0f);
    EXPECT_FALSE(d.shadows);
    ASSERT_EQ(d.rooms.size(), 1u);
    // The room's corners are given as (64,0,0) and (0,64,64). The box sorts them per axis, so
    // min.x is 0 and max.x is 64.
    EXPECT_EQ(d.rooms[0].box.min.x, 0.0f); // corners in any order
    EXPECT_EQ(d.rooms[0].box.max.x, 64.0f);
    // Texture indices follow the order of the texture lines, so t2 is index 1.
    EXPECT_EQ(d.rooms[0].texture, 1);
    // Door, elevator, model and liquid lines all land in models in the order written, so the
    // liquid is at index 3.
    ASSERT_EQ(d.models.size(), 4u);
    EXPECT_EQ(d.models[3].kind, LevelWriter::ModelKind::Liquid);
    EXPECT_EQ(d.models[3].contents, 65536);
    EXPECT_EQ(d.models[0].kind, LevelWriter::ModelKind::Door);
    EXPECT_EQ(d.models[0].texture, 0);
    EXPECT_EQ(d.models[0].move.y, 8.0f);
    EXPECT_EQ(d.models[0].seconds, 2.0f);
    // DoorType=1 and Key="a b" give two pairs, and the quotes keep the space inside the value.
    ASSERT_EQ(d.models[0].pairs.size(), 2u);
    EXPECT_EQ(d.models[0].pairs[1].second, "a b");
    // The elevator line names no texture, so its texture is -1.
    EXPECT_EQ(d.models[1].texture, -1);
    ASSERT_EQ(d.lights.size(), 1u);
    EXPECT_EQ(d.lights[0].radius, 300.0f);
    // light, start and entity lines, in order.
    ASSERT_EQ(d.entities.size(), 3u);
    // The light and start lines also add entities, with class names 'light' and 'PlayerStart',
    // ahead of the entity line's own entity.
    EXPECT_EQ(d.entities[0].className, "light");
    EXPECT_EQ(d.entities[1].className, "PlayerStart");
    // The entity line's second pair is a=3, after %Name%=x. The CRLF ending does not leak into the
    // value '3'.
    EXPECT_EQ(d.entities[2].pairs[1].second, "3");
    ASSERT_EQ(d.classes.size(), 1u);
    // Each NAME:TYPE field is split at the colon, so b:DoorModel gives type 'DoorModel'.
    EXPECT_EQ(d.classes[0].fields[1].second, "DoorModel");
}

TEST(LevelDescription, MistakesNameTheirLine)
{
    // Each case pairs a faulty text with a fragment its error must contain. Empty text fails
    // because it declares no room.
    const struct {
        const char* text;
        const char* expect;
    } cases[] = {
        {"", "no room"},
        {"bogus 1 2", "line 1: unknown statement"},
        {"\nroom 0 0 0 1 1", "line 2: room needs"},
        {"room 0 0 0 10 0.5 10", "at least 1 unit"},
        {"room 0 0 0 10 10 40000", "within +-32768"},
        {"room 0 0 0 10 10 nan", "within +-32768"},
        {"room 0 0 0 10 10 10 nosuch", "unknown texture"},
        {"texture a checker 1 2 3 4 5 256", "0..255"},
        {"texture a checker 1 2 3 4 5 6\ntexture A checker 1 2 3 4 5 6", "defined twice"},
        {"texture abcdefghijklmnopqrstuvwxyz0123456 checker 1 2 3 4 5 6", "1 to 31"},
        {"texture a tga x.tga", "checker or bmp"},
        {"door D 0 0 0 8 8 8 0 8 0 0", "seconds above"},
        {"door D 0 0 0 8 8 8 0 8 0 1\ndoor D 0 0 0 8 8 8 0 8 0 1", "defined twice"},
        {"door D/x 0 0 0 8 8 8 0 8 0 1", "model name"},
        {"model M 0 0 0 8 8 8 0 8 0 1 a=b", "no entity pairs"},
        {"liquid W 0 0 0 8 8 8", "liquid needs"},
        {"liquid W 0 0 0 8 8 8 1", "above 1"},
        {"liquid W 0 0 0 8 8 8 65536 a=b", "liquid needs"},
        {"light 0 0 0 255 255 255 0", "radius above 0"},
        {"entity C =3", "KEY=VALUE"},
        {"entity C classname=x", "given by the entity line"},
        {"class C field", "NAME:TYPE"},
        {"class C %x:int", "reserved"},
        {"room 0 0 0 \"10 10 10", "unterminated quote"},
        {"shadows maybe", "on or off"},
    };
    for (const auto& c : cases) {
        Description d;
        std::string error;
        // The base folder is empty, since no case here needs to reach a bmp file.
        EXPECT_FALSE(LevelWriter::ParseDescription(c.text, "", d, error)) << c.text;
        EXPECT_NE(error.find(c.expect), std::string::npos) << c.text << " -> " << error;
    }
}

} // namespace
