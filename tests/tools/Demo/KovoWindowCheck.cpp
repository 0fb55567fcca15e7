// Checks an xwd dump of the program's window for a frame of play: the
// window's size, and a drawn world (many colours over the whole picture),
// which the loading screen and the intro (text on black) are not.
// Usage: kovo_window_check DUMP.xwd WIDTH HEIGHT
#include "XwdCapture.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: kovo_window_check DUMP.xwd WIDTH HEIGHT\n");
        return 2;
    }
    XwdCapture capture;
    std::string error;
    if (!ReadXwd(argv[1], &capture, &error))
    {
        std::printf("cannot read %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    const int width = std::atoi(argv[2]);
    const int height = std::atoi(argv[3]);
    std::set<uint32_t> colours;
    size_t lit = 0;
    for (uint32_t pixel : capture.Pixels)
    {
        colours.insert(pixel);
        // Brighter than the darkest shades of a fade or an empty screen.
        if (((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF) > 48)
            ++lit;
    }
    const size_t total = capture.Pixels.size();
    const int litPercent = total != 0 ? static_cast<int>(lit * 100 / total) : 0;
    std::printf("window %d x %d, %zu colours, %d%% of the pixels lit\n", capture.Width, capture.Height,
                colours.size(), litPercent);
    const bool ok = capture.Width == width && capture.Height == height && colours.size() >= 64 && litPercent >= 90;
    std::printf(ok ? "a frame of play\n" : "not a frame of play\n");
    return ok ? 0 : 1;
}
