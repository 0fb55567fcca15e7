// Writes a PCM sine tone as a WAV file, for demo data and manual checks.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "WavWriter/WavWriter.h"

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 7) {
        std::fprintf(stderr,
                     "usage: kovo_wavwriter <out.wav> [hertz=440] [seconds=1] [rate=22050] [bits=16] [channels=1]\n");
        return 2;
    }
    const double hertz = argc > 2 ? std::atof(argv[2]) : 440.0;
    const double seconds = argc > 3 ? std::atof(argv[3]) : 1.0;
    const long rate = argc > 4 ? std::atol(argv[4]) : 22050;
    const long bits = argc > 5 ? std::atol(argv[5]) : 16;
    const long channels = argc > 6 ? std::atol(argv[6]) : 1;
    if (seconds <= 0.0 || seconds > 600.0 || rate < 100 || rate > 200000 || (bits != 8 && bits != 16) ||
        (channels != 1 && channels != 2)) {
        std::fprintf(stderr, "kovo_wavwriter: bad parameters\n");
        return 2;
    }
    const auto image = WavWriter::Tone(static_cast<uint16_t>(channels), static_cast<uint32_t>(rate),
                                       static_cast<uint16_t>(bits), hertz, seconds, 0.5);
    if (!WavWriter::WriteFile(argv[1], image)) {
        std::fprintf(stderr, "kovo_wavwriter: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
