// Writes a PCM sine tone as a WAV file, for demo data and manual checks.
#include <cstdio>
#include <string>

#include "ToolArgs/ToolArgs.h"
#include "WavWriter/WavWriter.h"

namespace
{
const char* const c_Usage =
    "usage: kovo_wavwriter OUT.wav [HERTZ [SECONDS [RATE [BITS [CHANNELS]]]]]\n"
    "  writes a sine tone at half level: HERTZ 440 (above 0, at most RATE / 2),\n"
    "  SECONDS 1 (above 0, at most 600), RATE 22050 (100 to 200000 frames per\n"
    "  second), BITS 16 (8 or 16), CHANNELS 1 (1 or 2)\n";


// Reads argument a_Index when given; false (after saying why) when it is no number.
bool Number(int a_Argc, char** a_Argv, int a_Index, const char* a_What, double& a_Value)
{
    // A missing argument counts as success and leaves a_Value at its default; the ||
    // short-circuits, so a_Argv[a_Index] is read only when a_Index < a_Argc.
    return a_Index >= a_Argc || ToolArgs::NumberArg("kovo_wavwriter", a_What, a_Argv[a_Index], a_Value);
}
} // namespace

int main(int argc, char** argv)
{
    if (ToolArgs::WantsHelp(argc, argv))
        return ToolArgs::Usage(c_Usage, 0);
    // Exit code 2 marks bad usage: no output path, more than the five optional numbers, or an
    // output name that ToolArgs rejects.
    if (argc < 2 || argc > 7 || ToolArgs::IsBadName(argv[1]))
        return ToolArgs::Usage(c_Usage, 2);
    double hertz = 440.0, seconds = 1.0, rate = 22050, bits = 16, channels = 1;
    if (!Number(argc, argv, 2, "HERTZ", hertz) || !Number(argc, argv, 3, "SECONDS", seconds) ||
        !Number(argc, argv, 4, "RATE", rate) || !Number(argc, argv, 5, "BITS", bits) ||
        !Number(argc, argv, 6, "CHANNELS", channels))
        return 2;
    const char* bad = nullptr;
    // The negated range tests also reject NaN, because every comparison with NaN is false. RATE is
    // checked first because HERTZ's bound depends on it: RATE 22050 allows HERTZ up to 11025.
    if (!(rate >= 100 && rate <= 200000) || rate != static_cast<long>(rate))
        bad = "RATE must be a whole number from 100 to 200000";
    else if (!(hertz > 0.0 && hertz <= rate / 2))
        bad = "HERTZ must lie above 0 and at most at RATE / 2";
    else if (!(seconds > 0.0 && seconds <= 600.0))
        bad = "SECONDS must lie above 0 and at most at 600";
    else if (bits != 8 && bits != 16)
        bad = "BITS must be 8 or 16";
    else if (channels != 1 && channels != 2)
        bad = "CHANNELS must be 1 or 2";
    if (bad != nullptr)
    {
        std::fprintf(stderr, "kovo_wavwriter: %s\n", bad);
        return 2;
    }
    // Every value has passed its range check, so these narrowing casts are exact; 0.5 is the half
    // level the usage text names.
    const auto image = WavWriter::Tone(static_cast<uint16_t>(channels), static_cast<uint32_t>(rate),
                                       static_cast<uint16_t>(bits), hertz, seconds, 0.5);
    // Exit code 1 is kept for a write failure, apart from the usage and range errors' 2.
    if (!WavWriter::WriteFile(argv[1], image))
    {
        std::fprintf(stderr, "kovo_wavwriter: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
