// Reads a whole file into memory with a reason on every failure: a folder,
// a missing file, a read error or a size past the caller's limit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Reads the regular file a_Path (a host path) into a_Bytes. On failure
// returns false, leaves a_Bytes empty and puts the reason in a_Error
// ("is a folder", "cannot open: No such file or directory", ...), without
// the file name. Files above a_MaxBytes are refused unread.
bool PlatformReadFile(const std::string& a_Path, std::vector<uint8_t>& a_Bytes, std::string& a_Error,
                      uint64_t a_MaxBytes = uint64_t{1} << 30);
