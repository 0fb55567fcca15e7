// Maps the Windows-style paths the game builds (".\Levels\Level1_1.bsp",
// "C:\...", mixed case) onto the Linux file system of the data tree.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

// Returns the host path for a game path: `\` and `/` both separate names, a
// leading ".\" is the working directory, a drive letter ("C:") maps to the
// working directory, and each name is matched without regard to case against
// what exists. Names that do not exist yet are kept as given, so the result
// also serves to create files and folders. a_Exists, when given, tells
// whether the result names something that exists. A name that exists as
// spelt costs one look at the disk, however deep; a_Found, when given, then
// receives that look (and a_FoundSet tells whether it did).
std::string PlatformResolvePath(std::string_view a_Path, bool* a_Exists = nullptr, struct stat* a_Found = nullptr,
                                bool* a_FoundSet = nullptr);

// True when a_A and a_B name the same file name without regard to ASCII case.
bool PlatformSameName(std::string_view a_A, std::string_view a_B);

// True when a_Name matches the wildcard a_Pattern as a whole: "*" takes any
// run of characters (also none), "?" any one character, any other character
// itself, with or without regard to ASCII case. Iterative, so long names
// and many stars stay cheap.
bool PlatformMatchWildcard(const char* a_Pattern, const char* a_Name, bool a_IgnoreCase);
