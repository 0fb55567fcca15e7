// Temporary files and folders of a fuzz target's process, removed when it
// exits (libFuzzer ends a bounded run through exit), so that test runs leave
// nothing behind in the system's temporary folder.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

inline std::vector<std::string>& FuzzPathsToRemove()
{
    // Never freed: the exit handler still reads it.
    static auto* s_Paths = new std::vector<std::string>;
    return *s_Paths;
}

// Removes a_Path, a file or a folder with all it holds, at the process's exit.
inline void RemoveAtExit(const std::string& a_Path)
{
    static const bool s_Registered = [] {
        std::atexit([] {
            std::error_code error;
            for (const std::string& path : FuzzPathsToRemove())
                std::filesystem::remove_all(path, error);
        });
        return true;
    }();
    (void)s_Registered;
    FuzzPathsToRemove().push_back(a_Path);
}

// The folder for a process's temporary files: memory-backed where the
// machine has one, so the settings writes' syncs cost no disk round trip per
// input.
inline std::filesystem::path FuzzTempRoot()
{
    if (::access("/dev/shm", W_OK) == 0)
        return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

// The folder of this process's files, "<temp>/kovo_fuzz_<pid>_XXXXXX", made
// on the first call and removed at exit. Made by mkdtemp: a new folder even
// when another build's run of the same target starts at the same moment, or
// a killed run of a process with the same number left its folder behind.
inline const std::filesystem::path& FuzzProcessFolder()
{
    static const std::filesystem::path s_Folder = [] {
        std::string pattern = (FuzzTempRoot() / ("kovo_fuzz_" + std::to_string(::getpid()) + "_XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::filesystem::filesystem_error("the fuzz target's temporary folder cannot be made", pattern,
                                                    std::error_code(errno, std::generic_category()));
        RemoveAtExit(pattern);
        return std::filesystem::path(pattern);
    }();
    return s_Folder;
}

// "<process folder>/kovo_<a_Tag>_fuzz", made now and removed at exit.
inline std::filesystem::path FuzzTempFolder(const std::string& a_Tag)
{
    const std::filesystem::path folder = FuzzProcessFolder() / ("kovo_" + a_Tag + "_fuzz");
    std::filesystem::create_directories(folder);
    return folder;
}
