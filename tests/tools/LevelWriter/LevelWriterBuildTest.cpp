// Building whole levels: the example files, bitmap textures, and the
// descriptions the builder has to refuse.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "LevelWriter.h"
#include "TestBspReader.h"

namespace {

// The source tree's root comes from KOVO_SOURCE_DIR, or is the current folder when that is unset.
std::string SourceDir()
{
    const char* dir = std::getenv("KOVO_SOURCE_DIR");
    return dir ? dir : ".";
}

// Reads a whole file as bytes. A file that cannot be opened gives an empty vector.
std::vector<uint8_t> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST(LevelWriterBuild, ExamplesCompileToFiles)
{
    // Each example is written to NAME.bsp in the working folder. Any older output is removed
    // first, so a stale file cannot pass for a new one.
    for (const char* name : {"Demo", "BoxRoom"}) {
        const std::string out = std::string(name) + ".bsp";
        std::remove(out.c_str());
        std::string error;
        ASSERT_TRUE(LevelWriter::CompileLevelFile(
            SourceDir() + "/tools/LevelWriter/examples/" + name + ".level", out, error))
            << error;
        TestBsp::File f;
        ASSERT_EQ(TestBsp::Load(ReadAll(out), f), "") << name;
        EXPECT_FALSE(f.faces.empty());
    }
    // The demo's brick texture comes from its 8-bit BMP: 32 x 32, mortar first.
    TestBsp::File f;
    // Demo.bsp is the file left by the loop above.
    ASSERT_EQ(TestBsp::Load(ReadAll("Demo.bsp"), f), "");
    ASSERT_EQ(f.textures.size(), 3u);
    EXPECT_EQ(f.textures[2].name, "brick");
    EXPECT_EQ(f.textures[2].w, 32);
    EXPECT_EQ(f.textures[2].h, 32);
    // Each palette in chunk 23 takes 768 bytes. The brick palette therefore starts at the chunk's
    // data plus 768 times the texture's palette index.
    const size_t palette = f.Find(23)->data + 768 * static_cast<size_t>(f.textures[2].palette);
    EXPECT_EQ(f.bytes[palette], 170);
    // The brick texture's first pixel uses palette entry 0.
    EXPECT_EQ(f.pixels[f.textures[2].offset], 0);
}

TEST(LevelWriterBuild, RefusesWhatCannotBeWritten)
{
    // A 3 x 2 BMP: readable, but not a power of two.
    {
        // Header: file size 78, pixel data at 54, a 40-byte info header, 3 x 2 pixels, 1 plane, 24
        // bits. Each 9-byte row pads to 12, and 54 + 2 x 12 = 78, so the zero fill to 78 bytes
        // supplies the rows.
        std::vector<uint8_t> bmp = {'B', 'M', 78, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 3, 0, 0, 0,
                                    2, 0, 0, 0, 1, 0, 24, 0};
        bmp.resize(78, 0);
        // Written into the working folder, which the cases reach through base folder '.'.
        std::ofstream("odd.bmp", std::ios::binary).write(reinterpret_cast<const char*>(bmp.data()), 78);
    }
    // A room 4096 units long holds 256 models at 16-unit steps along x. The last one spans
    // 4080..4088, still inside the room, and the count is one more than 255.
    std::string manyModels = "room 0 0 0 4096 64 64\n";
    for (int i = 0; i < 256; ++i)
        manyModels += "model m" + std::to_string(i) + " " + std::to_string(i * 16) + " 0 0 " +
                      std::to_string(i * 16 + 8) + " 8 8 0 8 0 1\n";
    const struct {
        std::string text;
        const char* why;
    } cases[] = {
        {"texture t bmp odd.bmp\nroom 0 0 0 64 64 64", "powers of two"},
        {"texture t bmp missing.bmp\nroom 0 0 0 64 64 64", "cannot open"},
        {"room 0 0 0 64 64 64\nmodel m 100 0 0 120 8 8 0 8 0 1", "no part inside a room"},
        {"room 0 0 0 100 100 100\nroom 200 0 0 300 100 100\nroom 100 0 200 200 100 300\n"
         "room 100 0 0 200 100 200\ndoor d 100 0 0 200 100 200 0 90 0 1",
         "more than two areas"},
        {manyModels, "more than 255 models"},
        {"room 0 0 0 100 100 100\ndoor a 40 0 0 50 100 100 0 90 0 1\ndoor b 50 0 0 60 100 100 0 90 0 1",
         "doors 'a' and 'b' touch"},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_FALSE(LevelWriter::CompileLevel(c.text, ".", bytes, error)) << c.text;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }
}

// BuildWorld runs on a Description built in code, with no parsing, and applies its own checks.
TEST(LevelWriterBuild, DescriptionsMadeInCodeAreChecked)
{
    LevelWriter::Description d;
    LevelWriter::WorldData w;
    std::string error;
    // An empty description has no room.
    EXPECT_FALSE(LevelWriter::BuildWorld(d, w, error));
    EXPECT_NE(error.find("no room"), std::string::npos);

    LevelWriter::RoomDesc room;
    // Only max is set, so the room spans 0..64 on each axis.
    room.box.max = {64, 64, 64};
    d.rooms.push_back(room);
    ASSERT_TRUE(LevelWriter::BuildWorld(d, w, error)) << error;

    // A height of zero makes the room flat, which is refused.
    d.rooms[0].box.max.y = 0; // flat
    EXPECT_FALSE(LevelWriter::BuildWorld(d, w, error));
    d.rooms[0].box.max.y = 64;
    d.rooms[0].texture = 1; // only the default texture exists
    EXPECT_FALSE(LevelWriter::BuildWorld(d, w, error));
    d.rooms[0].texture = 0;
    LevelWriter::ModelDesc m;
    m.name = "m";
    m.box.max = {8, 8, 8};
    // A door-like model with zero seconds, which BuildWorld refuses.
    m.seconds = 0;
    d.models.push_back(m);
    EXPECT_FALSE(LevelWriter::BuildWorld(d, w, error));
    // w still holds faces from the earlier successful build, so this checks that the failed build
    // cleared them.
    EXPECT_TRUE(w.faces.empty()) << "a failed build leaves no records";
}

// The hall runs -100..900 on x and z. Cuts at 0, 256, 512 and 768 give five pieces per axis:
// -100..0, 0..256, 256..512, 512..768 and 768..900.
TEST(LevelWriterBuild, LargeWallsAreCutSoLightmapsFit)
{
    // A 1000-unit hall: its floor is cut on the 256-unit grid into 4 x 4 faces.
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(LevelWriter::CompileLevel("room -100 0 -100 900 64 900\nshadows off", "", bytes, error))
        << error;
    TestBsp::File f;
    ASSERT_EQ(TestBsp::Load(bytes, f), "");
    int floors = 0;
    for (const TestBsp::Face& fc : f.faces) {
        // Every face's lightmap stays within 18 x 18 texels.
        EXPECT_LE(fc.lightW, 18);
        EXPECT_LE(fc.lightH, 18);
        const TestBsp::Plane& p = f.planes[fc.plane];
        // A floor face lies on a plane of type 1 at d = 0 and uses its front side.
        floors += p.type == 1 && p.d == 0 && fc.side == 0;
    }
    EXPECT_EQ(floors, 25); // cuts at 0, 256, 512, 768 on x and z: 5 x 5 faces
}

} // namespace
