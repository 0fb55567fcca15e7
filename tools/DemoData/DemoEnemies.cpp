/*
 * Writes the enemy spine's data: a tree actor built from two boxes on two bones, its actor
 * settings, and the crate's 32 by 32 skin with an all-white companion picture. The actor is
 * written inside a try block so that thrown errors become a false result, and each later file is
 * written only if the one before it succeeded.
 */
#include "DemoEnemies.h"
#include "DemoLevelFiles.h"

#include "ActorWriter/DemoActors.h"
#include "BmpWriter/BmpWriter.h"

#include <cstdint>
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// A brown trunk with a green crown, 96 high, feet at the origin.
ActorWriter::ActorFile BuildTreeActor()
{
    using namespace ActorWriter;
    Body body;
    const int root = body.AddBone("Trunk", -1, XformIdentity());
    const int crown = body.AddBone("Crown", root, XformTranslation(0, 48, 0));
    const int bark = body.AddMaterial("Bark", 110, 70, 30);
    const int leaves = body.AddMaterial("Leaves", 40, 150, 50);
    // The crown bone sits 48 up, so its box from 0 to 48 spans 48 to 96 in the figure, which
    // matches the bounding box's top of 96; the trunk fills 0 to 48.
    AddBox(body, root, {-5, 0, -5}, {5, 48, 5}, bark);
    AddBox(body, crown, {-24, 0, -24}, {24, 48, 24}, leaves);
    body.SetBoundingBox({-24, 0, -24}, {24, 96, 24});
    ActorFile actor;
    actor.SetBody(std::move(body));
    return actor;
}

using DemoLevelFiles::WriteText;

bool WriteBitmap(const std::filesystem::path& a_File, const std::vector<uint8_t>& a_Bytes)
{
    if (BmpWriter::WriteFile(a_File.string(), a_Bytes))
    {
        std::printf("wrote %s\n", a_File.string().c_str());
        return true;
    }
    std::fprintf(stderr, "kovo_demodata: cannot write %s\n", a_File.string().c_str());
    return false;
}

// Planks: orange-brown stripes with dark seams every eighth row.
std::vector<uint8_t> CrateSkin()
{
    constexpr int size = 32;
    std::vector<uint32_t> pixels(size * size);
    // Rows 0, 8, 16 and 24 and the first and last columns take the seam colour; pixels are stored
    // row by row, so (x, y) sits at y * 32 + x.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            pixels[static_cast<size_t>(y * size + x)] = (y % 8 == 0 || x == 0 || x == size - 1) ? 0x402010 : 0xD08030;
    return BmpWriter::Make24(size, size, pixels);
}
} // namespace

bool WriteEnemySpineData(const std::filesystem::path& a_Data)
{
    const std::filesystem::path actors = a_Data / "Actors";
    const std::filesystem::path bitmaps = a_Data / "Bitmaps";
    // Any exception from creating the folders or writing the actor becomes a printed message and a
    // false result.
    try
    {
        std::filesystem::create_directories(actors);
        std::filesystem::create_directories(bitmaps);
        BuildTreeActor().WriteToPath((actors / "tree.act").string());
        std::printf("wrote %s\n", (actors / "tree.act").string().c_str());
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "kovo_demodata: %s\n", e.what());
        return false;
    }
    // The && chain stops at the first failed write, so the later files are not written.
    return WriteText(actors / "tree.ini", "[Actor]\r\nActorDefName=tree.act\r\nActorInitialRotationX=0\r\n") &&
           WriteBitmap(bitmaps / "CrateSkin.bmp", CrateSkin()) &&
           WriteBitmap(bitmaps / "CrateSkin_a.bmp", BmpWriter::Solid24(32, 32, 0xFFFFFF));
}
