// kovo_levelwriter: writes a BSP world file from a level description.
#include <cstdio>
#include <cstring>
#include <string>

#include "LevelWriter.h"

int main(int argc, char** argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::printf("usage: kovo_levelwriter DESCRIPTION OUTPUT.bsp\n\n%s",
                    LevelWriter::DescriptionHelp());
        return 0;
    }
    if (argc != 3) {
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
