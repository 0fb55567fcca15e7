// For fuzz targets whose code under test reads a named file: the input
// bytes go to a temporary file of this process, kept in memory where it can be.
#pragma once

#include "FuzzTempFolder.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

// A file name of this process for a_Tag ("ini", ...) and a_Extension
// (".ini"), in its folder: what is made under it is removed at exit.
inline std::string FuzzInputFileName(const char* a_Tag, const char* a_Extension)
{
    return (FuzzProcessFolder() / ("kovo_" + std::string(a_Tag) + "_fuzz" + a_Extension)).string();
}

// Writes the input as the whole file; false when the file cannot be made.
inline bool WriteFuzzInputFile(const std::string& a_Name, const uint8_t* a_Data, size_t a_Size)
{
    FILE* f = std::fopen(a_Name.c_str(), "wb");
    if (f == nullptr)
        return false;
    std::fwrite(a_Data, 1, a_Size, f);
    std::fclose(f);
    return true;
}

// A data folder of this process for a_Tag, made on the first call and removed
// at exit, for targets whose code reads a tree of files below the working
// directory.
inline const std::string& FuzzDataFolder(const char* a_Tag)
{
    static const std::string s_Folder = [a_Tag] {
        std::string folder = FuzzInputFileName(a_Tag, "");
        std::filesystem::create_directories(folder);
        return folder;
    }();
    return s_Folder;
}
