/*
 * Writes the hero's shot effects into the data folder. Two glows go into Bitmaps, each a 32 x 32
 * picture of one colour. Three shot sounds, each a plain tone of its own pitch and length, go into
 * both Sounds and SoundsLow. The first file that cannot be written is reported on stderr and
 * returns false, and the files after it are not written.
 */
#include "DemoShooting.h"

#include "BmpWriter/BmpWriter.h"
#include "WavWriter/WavWriter.h"

#include <cstdio>
#include <string>

bool WriteShootingData(const std::filesystem::path& a_Data)
{
    // Both glows share the round alpha map "Corona_a.bmp".
    const struct
    {
        const char* Name;
        uint32_t Colour;
    } glows[] = {{"Corona_red.bmp", 0xFF2020}, {"Corona_blue2.bmp", 0x3CF1FC}};
    for (const auto& glow : glows)
    {
        const std::filesystem::path path = a_Data / "Bitmaps" / glow.Name;
        if (!BmpWriter::WriteFile(path.string(), BmpWriter::Solid24(32, 32, glow.Colour)))
        {
            std::fprintf(stderr, "kovo_demodata: cannot write %s\n", path.string().c_str());
            return false;
        }
    }
    // The plain shot, the power shot and the super shot's charge.
    const struct
    {
        const char* Name;
        double Hertz;
        double Seconds;
    } sounds[] = {{"mkshoot1.WAV", 880.0, 0.15}, {"mkshoot2.WAV", 660.0, 0.25}, {"mkshoot3.WAV", 330.0, 1.5}};
    for (const auto& sound : sounds)
    {
        const std::filesystem::path path = a_Data / "Sounds" / sound.Name;
        const std::filesystem::path low = a_Data / "SoundsLow" / sound.Name;
        // Each sound is written twice: mono 22050 Hz 16-bit into Sounds, then mono 11025 Hz 8-bit
        // into SoundsLow. The low copy is not attempted when the first write fails.
        if (!WavWriter::WriteFile(path.string(), WavWriter::Tone(1, 22050, 16, sound.Hertz, sound.Seconds, 0.25)) ||
            !WavWriter::WriteFile(low.string(), WavWriter::Tone(1, 11025, 8, sound.Hertz, sound.Seconds, 0.25)))
        {
            std::fprintf(stderr, "kovo_demodata: cannot write %s\n", path.string().c_str());
            return false;
        }
    }
    std::printf("wrote the hero's shot glows and sounds\n");
    return true;
}
