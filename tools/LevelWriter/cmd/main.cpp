// kovo_levelwriter: writes a BSP world file from a level description.
#include <cstdio>
#include <string>

#include "LevelWriter.h"
#include "ToolArgs/ToolArgs.h"

// Help is checked before the argument count, so a "--help" or "-h" anywhere prints the format even
// beside wrong arguments. Wrong arguments exit with 2, a failed compile with 1, and success with
// 0.
int main(int argc, char** argv)
{
    if (ToolArgs::WantsHelp(argc, argv)) {
        std::printf("usage: kovo_levelwriter DESCRIPTION OUTPUT.bsp\n\n%s", LevelWriter::DescriptionHelp());
        return 0;
    }
    if (argc != 3 || ToolArgs::IsBadName(argv[1]) || ToolArgs::IsBadName(argv[2])) {
        std::fprintf(stderr, "usage: kovo_levelwriter DESCRIPTION OUTPUT.bsp (--help for the format)\n");
        return 2;
    }
    std::string error;
    if (!LevelWriter::CompileLevelFile(argv[1], argv[2], error)) {
        std::fprintf(stderr, "kovo_levelwriter: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
