#include "DemoProjectiles.h"

#include "MkWeaponMagicBall.h"
#include "MkWeaponProjectile.h"

#include "ActorWriter/DemoActors.h"
#include "BmpWriter/BmpWriter.h"
#include "LevelWriter.h"

#include "Runtime/PlatformProfile.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
// Named so the projectiles' units, and their file-scope resource names, are
// linked in: the registered ones are written with the game's others.
volatile auto g_Factory = &CMkWeaponProjectile::DoCreateInstance;
volatile auto g_Witch = &CMkWeaponMagicBall::Fire;

bool WriteKey(const std::filesystem::path& a_File, const std::string& a_Section, const char* a_Key,
              const std::string& a_Value)
{
    if (WritePrivateProfileStringA(a_Section.c_str(), a_Key, a_Value.c_str(), a_File.string().c_str()))
        return true;
    std::fprintf(stderr, "kovo_demodata: cannot write %s\n", a_File.string().c_str());
    return false;
}

// Per difficulty: enemies' damage and speed grow, the hero's shots recharge
// faster on Easy; every other key keeps the game's default (the program
// writes the missing keys back at its first launch of each kind).
bool WriteSettings(const std::filesystem::path& a_Settings)
{
    const char* const names[3] = {"Easy", "Normal", "Hard"};
    const char* const enemyDamage[3] = {"3", "5", "8"};
    const char* const enemySpeed[3] = {"200", "250", "300"};
    const char* const recharge[3] = {"0.5", "1.0", "1.5"};
    const char* const enemySections[] = {"MkBone", "MkEnemyShot", "MkGoo", "MkJesterBall", "MkMagma",
                                         "MkMushRoom", "MkPoison", "MkSkull", "MkMagicBall"};
    const char* const heroSections[] = {"MkPowerShot", "MkShot", "MkSuperShot"};
    for (int level = 0; level < 3; ++level)
    {
        const std::filesystem::path file = a_Settings / (std::string("Projectile") + names[level] + ".ini");
        for (const char* section : enemySections)
            if (!WriteKey(file, section, "Damage", enemyDamage[level]) ||
                !WriteKey(file, section, "InitialSpeed", enemySpeed[level]))
                return false;
        for (const char* section : heroSections)
            if (!WriteKey(file, section, "RechargeTime", recharge[level]))
                return false;
        // The mushroom's trail is red and fades in a third of a second.
        if (!WriteKey(file, "MkMushRoom", "TrailRed", "255") || !WriteKey(file, "MkMushRoom", "TrailGreen", "40") ||
            !WriteKey(file, "MkMushRoom", "TrailBlue", "40") || !WriteKey(file, "MkMushRoom", "TrailFadeTime", "0.35"))
            return false;
        std::printf("wrote %s\n", file.string().c_str());
    }
    return true;
}

// A round spot of one colour on black, and its round alpha map.
std::vector<uint8_t> Spot(uint32_t a_Colour, bool a_Alpha)
{
    constexpr int size = 16;
    std::vector<uint32_t> pixels(size * size, 0);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const int dx = 2 * x + 1 - size;
            const int dy = 2 * y + 1 - size;
            if (dx * dx + dy * dy <= size * size)
                pixels[static_cast<size_t>(y * size + x)] = a_Alpha ? 0xFFFFFFu : a_Colour;
        }
    return BmpWriter::Make24(size, size, pixels);
}

struct Kind
{
    const char* m_Format;      // bitmap name with %d for the frame
    const char* m_AlphaFormat; // its alpha map
    int m_Frames;
    uint32_t m_Colour; // the first frame's; later frames are lighter
};

bool WritePictures(const std::filesystem::path& a_Bitmaps)
{
    // The spark frames' alpha maps go under the name the game registers for
    // its sparks ("Spark_A_01.bmp"), which the shots ask for in another case:
    // a second file that differs only in case would leave the registered
    // grey placeholder as the shots' alpha, a half-transparent square.
    const Kind kinds[] = {{"Spark_%02d.bmp", "Spark_A_%02d.bmp", 4, 0xFFD040},
                          {"bn%d.bmp", "bn%da.bmp", 4, 0xE0E0C0},
                          {"snot%d.bmp", "snot%d_a.bmp", 6, 0x40C020},
                          {"jb%d.bmp", "jb%da.bmp", 4, 0xC040C0},
                          {"mb%d.bmp", "mb%da.bmp", 4, 0xFF6000},
                          {"skl_%d.bmp", "skl_%da.bmp", 4, 0xA0A0A0},
                          {"eball%d.bmp", "eball%d_A.bmp", 6, 0x8040FF},
                          {"msh%d.bmp", "msh%da.bmp", 4, 0xC08040},
                          {"psht%d.bmp", "psht%d_a.bmp", 6, 0x40E0E0},
                          {"sshlo%d.bmp", "sshlo%d_A.bmp", 6, 0x40FF40}};
    for (const Kind& kind : kinds)
        for (int frame = 0; frame < kind.m_Frames; ++frame)
        {
            // The spark frames count from 1.
            const int number = kind.m_Format[0] == 'S' ? frame + 1 : frame;
            char name[32];
            char alpha[32];
            std::snprintf(name, sizeof(name), kind.m_Format, number);
            std::snprintf(alpha, sizeof(alpha), kind.m_AlphaFormat, number);
            const uint32_t lift = static_cast<uint32_t>(frame) * 0x0C0C0C;
            const uint32_t colour = kind.m_Colour | lift;
            if (!BmpWriter::WriteFile((a_Bitmaps / name).string(), Spot(colour, false)) ||
                !BmpWriter::WriteFile((a_Bitmaps / alpha).string(), Spot(0, true)))
            {
                std::fprintf(stderr, "kovo_demodata: cannot write %s\n", name);
                return false;
            }
        }
    // The mushroom's preloaded picture. Its trail, "STrail.bmp" to the game,
    // is the effects' "strail.bmp": names are looked up without case, so a
    // second file that differs only in case would make the choice arbitrary.
    const std::pair<const char*, uint32_t> plain[] = {{"mshTrailA.bmp", 0xFF8080}, {"mshTrail.bmp", 0xFFFFFF}};
    for (const auto& [name, colour] : plain)
        if (!BmpWriter::WriteFile((a_Bitmaps / name).string(), BmpWriter::Solid24(16, 16, colour)))
            return false;
    std::printf("wrote the projectiles' frame pictures\n");
    return true;
}

// The range's crate breaks only after 1000 damage; its figure is what the
// enemies aim at. Both can be shot (user flags 4 and 8).
bool WriteRange(const std::filesystem::path& a_Data)
{
    try
    {
        for (const char* name : {"RangeCrate.act", "RangeFigure.act"})
            ActorWriter::BuildBoxActor().WriteToPath((a_Data / "Actors" / name).string());
    }
    catch (const ActorWriter::WriteError& e)
    {
        std::fprintf(stderr, "kovo_demodata: %s\n", e.what());
        return false;
    }
    const std::filesystem::path crate = a_Data / "Actors" / "RangeCrate.ini";
    const std::filesystem::path figure = a_Data / "Actors" / "RangeFigure.ini";
    if (!WriteKey(crate, "Actor", "ActorDefName", "RangeCrate.act") ||
        !WriteKey(crate, "Actor", "ActorDestroyable", "1") || !WriteKey(crate, "Actor", "ActorMinDamage", "1000") ||
        !WriteKey(crate, "Actor", "ActorMaxDamage", "1000") || !WriteKey(crate, "Actor", "ActorCanBeShot", "1") ||
        !WriteKey(crate, "Actor", "ActorInitialRotationX", "0") ||
        !WriteKey(figure, "Actor", "ActorDefName", "RangeFigure.act") ||
        !WriteKey(figure, "Actor", "ActorDestroyable", "1") || !WriteKey(figure, "Actor", "ActorMinDamage", "1000") ||
        !WriteKey(figure, "Actor", "ActorMaxDamage", "1000") || !WriteKey(figure, "Actor", "ActorCanBeShot", "1") ||
        !WriteKey(figure, "Actor", "ActorInitialRotationX", "0"))
        return false;
    std::string error;
    const std::filesystem::path level = a_Data / "Levels" / "ProjectileRange.bsp";
    if (!LevelWriter::CompileLevelFile(KOVO_PROJECTILE_LEVEL, level.string(), error))
    {
        std::fprintf(stderr, "kovo_demodata: %s: %s\n", KOVO_PROJECTILE_LEVEL, error.c_str());
        return false;
    }
    std::printf("wrote %s\n", level.string().c_str());
    // The crate's stage: the demo's crate above the hero's head, where the
    // follow camera shows the hero's shot bursting on it.
    const std::filesystem::path stage = a_Data / "Levels" / "CrateStage.bsp";
    if (!LevelWriter::CompileLevelFile(KOVO_CRATE_LEVEL, stage.string(), error))
    {
        std::fprintf(stderr, "kovo_demodata: %s: %s\n", KOVO_CRATE_LEVEL, error.c_str());
        return false;
    }
    std::printf("wrote %s\n", stage.string().c_str());
    return true;
}
} // namespace

bool WriteProjectileData(const std::filesystem::path& a_Data)
{
    (void)g_Factory;
    (void)g_Witch;
    return WriteSettings(a_Data / "Settings") && WritePictures(a_Data / "Bitmaps") && WriteRange(a_Data);
}
