// For fuzz targets whose code under test reads a named file: the input
// bytes go to a temporary file of this process, kept in memory where it can be.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

// A file name of this process for a_Tag ("ini", ...) and a_Extension (".ini").
inline std::string FuzzInputFileName(const char* a_Tag, const char* a_Extension)
{
    const char* dir = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return std::string(dir) + "/kovo_" + a_Tag + "_fuzz_" + std::to_string(::getpid()) + a_Extension;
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
