// Checks xwd dumps of the program's window:
//   kovo_window_check DUMP.xwd WIDTH HEIGHT   a frame of play: the window's size
//       and a drawn world (many colours over the whole picture), which the
//       loading screen and the intro (text on black) are not;
//   kovo_window_check menu DUMP.xwd    the in-game menu, its cursor on the
//       first line (that line in the looked-at orange);
//   kovo_window_check pause DUMP.xwd   the pause text, white in the middle;
//   kovo_window_check same A.xwd B.xwd / differ A.xwd B.xwd
//       two dumps show the same picture / different pictures.
// Places are fractions of the window, so any window size will do.
#include "XwdCapture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

namespace
{
bool Read(const char* a_Path, XwdCapture& a_Capture)
{
    std::string error;
    if (ReadXwd(a_Path, &a_Capture, &error))
        return true;
    std::printf("cannot read %s: %s\n", a_Path, error.c_str());
    return false;
}

int Red(uint32_t a_Pixel)
{
    return static_cast<int>((a_Pixel >> 16) & 0xFF);
}
int Green(uint32_t a_Pixel)
{
    return static_cast<int>((a_Pixel >> 8) & 0xFF);
}
int Blue(uint32_t a_Pixel)
{
    return static_cast<int>(a_Pixel & 0xFF);
}

// The pixels of the box (fractions of the window) that a_Test picks.
template <class Test>
int CountIn(const XwdCapture& a_Capture, double a_Left, double a_Right, double a_Top, double a_Bottom, Test a_Test)
{
    int count = 0;
    for (int y = static_cast<int>(a_Top * a_Capture.Height); y < static_cast<int>(a_Bottom * a_Capture.Height); ++y)
        for (int x = static_cast<int>(a_Left * a_Capture.Width); x < static_cast<int>(a_Right * a_Capture.Width);
             ++x)
            if (a_Test(a_Capture.Pixels[static_cast<size_t>(y) * static_cast<size_t>(a_Capture.Width) +
                                        static_cast<size_t>(x)]))
                ++count;
    return count;
}

int CheckPlay(const XwdCapture& a_Capture, int a_Width, int a_Height)
{
    std::set<uint32_t> colours;
    size_t lit = 0;
    for (uint32_t pixel : a_Capture.Pixels)
    {
        colours.insert(pixel);
        // Brighter than the darkest shades of a fade or an empty screen.
        if (Red(pixel) + Green(pixel) + Blue(pixel) > 48)
            ++lit;
    }
    const size_t total = a_Capture.Pixels.size();
    const int litPercent = total != 0 ? static_cast<int>(lit * 100 / total) : 0;
    std::printf("window %d x %d, %zu colours, %d%% of the pixels lit\n", a_Capture.Width, a_Capture.Height,
                colours.size(), litPercent);
    const bool ok =
        a_Capture.Width == a_Width && a_Capture.Height == a_Height && colours.size() >= 64 && litPercent >= 90;
    std::printf(ok ? "a frame of play\n" : "not a frame of play\n");
    return ok ? 0 : 1;
}

// The menu's first line ("Continue the game" at 0.1, below the title band)
// in the looked-at colour 255, 128, 0; play shows none of it there.
int CheckMenu(const XwdCapture& a_Capture)
{
    const int orange = CountIn(a_Capture, 0.09, 0.47, 0.22, 0.28,
                               [](uint32_t p) { return Red(p) == 255 && Green(p) == 128 && Blue(p) == 0; });
    std::printf("%d pixels of the menu's looked-at line\n", orange);
    std::printf(orange >= 200 ? "the menu, its cursor on the first line\n" : "no menu\n");
    return orange >= 200 ? 0 : 1;
}

// The pause text, white in the window's middle; the world has no white.
int CheckPause(const XwdCapture& a_Capture)
{
    const int white = CountIn(a_Capture, 0.4, 0.6, 0.45, 0.55,
                              [](uint32_t p) { return Red(p) >= 235 && Green(p) >= 235 && Blue(p) >= 235; });
    std::printf("%d white pixels in the middle\n", white);
    std::printf(white >= 20 ? "the pause text\n" : "no pause text\n");
    return white >= 20 ? 0 : 1;
}

int Compare(const XwdCapture& a_First, const XwdCapture& a_Second, bool a_WantSame)
{
    size_t differing = 0;
    if (a_First.Width != a_Second.Width || a_First.Height != a_Second.Height)
        differing = a_First.Pixels.size() + a_Second.Pixels.size();
    else
        for (size_t i = 0; i < a_First.Pixels.size(); ++i)
            if (a_First.Pixels[i] != a_Second.Pixels[i])
                ++differing;
    std::printf("%zu pixels differ\n", differing);
    std::printf(differing == 0 ? "the same picture\n" : "different pictures\n");
    return (differing == 0) == a_WantSame ? 0 : 1;
}
} // namespace

int main(int argc, char** argv)
{
    XwdCapture first;
    XwdCapture second;
    if (argc == 3 && std::strcmp(argv[1], "menu") == 0)
        return Read(argv[2], first) ? CheckMenu(first) : 1;
    if (argc == 3 && std::strcmp(argv[1], "pause") == 0)
        return Read(argv[2], first) ? CheckPause(first) : 1;
    if (argc == 4 && (std::strcmp(argv[1], "same") == 0 || std::strcmp(argv[1], "differ") == 0))
        return Read(argv[2], first) && Read(argv[3], second)
                   ? Compare(first, second, std::strcmp(argv[1], "same") == 0)
                   : 1;
    if (argc == 4)
        return Read(argv[1], first) ? CheckPlay(first, std::atoi(argv[2]), std::atoi(argv[3])) : 1;
    std::fprintf(stderr, "usage: kovo_window_check DUMP.xwd WIDTH HEIGHT | menu DUMP.xwd | pause DUMP.xwd |"
                         " same A.xwd B.xwd | differ A.xwd B.xwd\n");
    return 2;
}
