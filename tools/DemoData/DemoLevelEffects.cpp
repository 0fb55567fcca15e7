/*
 * Writes the level effects' pictures and sounds into a data folder. Each picture is a 32 x 32
 * solid colour paired with an alpha map from Round, so the colour shows only where that map is
 * bright. The explosion sets get eight frames whose alpha grows, the other effects get one picture
 * with the widest alpha, and each named sound slot gets a tone at its own pitch. The first file
 * that cannot be written stops the run with its name on stderr.
 */
#include "DemoLevelEffects.h"

#include "MkExplosionA.h"

#include "BmpWriter/BmpWriter.h"
#include "WavWriter/WavWriter.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
// Named so the explosion's unit, and its file-scope picture names, are
// linked in and get their stand-ins with the game's others.
volatile auto g_Explosion = &CMkExplosionA::Make;

constexpr int c_Size = 32;

// A soft round alpha map; a_Grow (0..7) widens it frame by frame.
std::vector<uint8_t> Round(int a_Grow)
{
    // Coordinates are doubled (2x + 1 - 32) so distance is measured from pixel centres in whole
    // numbers, and r2 is the doubled radius squared to match. At a_Grow 0 the radius is 8 and r2
    // is 256. The centre pixel (15, 15) gives dx = dy = -1 and (256 - 2) * 255 / 256 = 253. The
    // corner (0, 0) gives 1922 > 256, so 0. At a_Grow 7 the radius is 22 and r2 is 1936, so the
    // corner just reaches 14 * 255 / 1936 = 1.
    std::vector<uint32_t> pixels(c_Size * c_Size);
    const int radius = 8 + a_Grow * 2;
    for (int y = 0; y < c_Size; ++y)
        for (int x = 0; x < c_Size; ++x)
        {
            const int dx = 2 * x + 1 - c_Size;
            const int dy = 2 * y + 1 - c_Size;
            const int r2 = 4 * radius * radius;
            const int inside = dx * dx + dy * dy < r2 ? (r2 - dx * dx - dy * dy) * 255 / r2 : 0;
            pixels[static_cast<size_t>(y * c_Size + x)] = static_cast<uint32_t>(inside) * 0x010101u;
        }
    return BmpWriter::Make24(c_Size, c_Size, pixels);
}

// The failing name is reported here, so callers need only return false.
bool Write(const std::filesystem::path& a_File, const std::vector<uint8_t>& a_Bytes)
{
    if (BmpWriter::WriteFile(a_File.string(), a_Bytes))
        return true;
    std::fprintf(stderr, "kovo_demodata: cannot write %s\n", a_File.string().c_str());
    return false;
}
} // namespace

bool WriteLevelEffectData(const std::filesystem::path& a_Data)
{
    // A function's address is never null, so this test never fails; reading the volatile pointer
    // is what keeps the reference in use.
    if (g_Explosion == nullptr)
        return false;
    const std::filesystem::path bitmaps = a_Data / "Bitmaps";
    struct Set
    {
        const char* m_Format;
        const char* m_AlphaFormat;
        uint32_t m_Colour;
    };
    // Frames 1 to 8 give names such as Explosie01.bmp. The last three sets share one alpha
    // pattern, so each rewrites the same expl_gen_A files with the same content.
    const Set sets[] = {{"Explosie%02d.bmp", "Explosie%02d_a.bmp", 0xFF8000},
                        {"Expl_sup%02d.bmp", "Expl_sup%02d_a.bmp", 0xFFE0A0},
                        {"expl_gen%02d.bmp", "expl_gen_A_%02d.bmp", 0x22DA28},
                        {"expl_gen%02d_Red.bmp", "expl_gen_A_%02d.bmp", 0xFF4020},
                        {"expl_gen%02d_yel.bmp", "expl_gen_A_%02d.bmp", 0xFFE020}};
    for (const Set& set : sets)
        for (int frame = 1; frame <= 8; ++frame)
        {
            char name[40];
            char alpha[40];
            std::snprintf(name, sizeof(name), set.m_Format, frame);
            std::snprintf(alpha, sizeof(alpha), set.m_AlphaFormat, frame);
            // Frame 1 gets Round(0), the smallest, so the blast widens across the eight frames.
            if (!Write(bitmaps / name, BmpWriter::Solid24(c_Size, c_Size, set.m_Colour)) ||
                !Write(bitmaps / alpha, Round(frame - 1)))
                return false;
        }
    const std::pair<const char*, uint32_t> plain[] = {
        {"Electricwave", 0x60FF60}, {"blast", 0xFFD080}, {"energybeam", 0xC0F0FF}};
    // Single pictures use Round(7), the widest alpha, as Coreff and the pairs below do.
    for (const auto& [name, colour] : plain)
        if (!Write(bitmaps / (std::string(name) + ".bmp"), BmpWriter::Solid24(c_Size, c_Size, colour)) ||
            !Write(bitmaps / (std::string(name) + "_a.bmp"), Round(7)))
            return false;
    if (!Write(bitmaps / "Coreff.bmp", BmpWriter::Solid24(c_Size, c_Size, 0xADEBFF)) ||
        !Write(bitmaps / "Coreff_A.bmp", Round(7)))
        return false;
    // The fairy's, the teleporter's and the spirit's pictures, each with
    // its alpha map under the name the effect asks for.
    struct Pair
    {
        const char* m_Name;
        const char* m_Alpha;
        uint32_t m_Colour;
    };
    const Pair pairs[] = {{"fleuri", "fleuri_a", 0xFFFFFF},       {"fleurL8", "fleurL8_A", 0xFFF080},
                          {"fleurL7", "fleurL7_a", 0xFFA0E0},     {"star", "star_a", 0xFFFFA0},
                          {"spark8", "spark8_a", 0xA0FFFF},       {"PTrail", "PTrail_a", 0xFFFF40},
                          {"ghost", "ghosta", 0x40FF40},          {"ghost_top", "ghost_topa", 0x80FF80},
                          {"ghost_top1", "ghost_topa1", 0x60E060}, {"ghost_top2", "ghost_topa2", 0x40C040},
                          {"splash", "splash_a", 0xC0FFC0}};
    for (const Pair& pair : pairs)
        if (!Write(bitmaps / (std::string(pair.m_Name) + ".bmp"), BmpWriter::Solid24(c_Size, c_Size, pair.m_Colour)) ||
            !Write(bitmaps / (std::string(pair.m_Alpha) + ".bmp"), Round(7)))
            return false;
    // The save point's, fairy's and teleporter's sound slots, each a tone
    // of its own.
    const std::pair<const char*, double> sounds[] = {
        {"Magiev10", 880.0}, {"Magiev1", 660.0},  {"Magiev12", 990.0}, {"Magiev17", 740.0}, {"Magiev18", 520.0},
        {"Gri5fx11", 1320.0}, {"IdleFee1", 1100.0}, {"Bonus2", 1480.0}, {"Bonus3", 1760.0}, {"LV2snd7", 220.0}};
    for (const auto& [name, pitch] : sounds)
    {
        const std::filesystem::path sound = a_Data / "Sounds" / (std::string(name) + ".wav");
        // Only the pitch differs between slots; the other tone settings are shared.
        if (!WavWriter::WriteFile(sound.string(), WavWriter::Tone(1, 22050, 16, pitch, 0.3, 0.4)))
        {
            std::fprintf(stderr, "kovo_demodata: cannot write %s\n", sound.string().c_str());
            return false;
        }
    }
    // Reached only when every file above was written.
    std::printf("wrote the level effects' pictures and sounds\n");
    return true;
}
