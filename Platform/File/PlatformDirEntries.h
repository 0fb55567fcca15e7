// The entries of an open folder, read straight from the kernel: no stream,
// no look at the folder beyond its entries.
#pragma once

#include <dirent.h>
#include <sys/syscall.h>
#include <unistd.h>

// Calls a_Visit(const dirent64&) for each entry of the folder open as a_Dir
// ("." and ".." included), in the order the kernel gives them.
template <typename Visit>
void PlatformForEachDirEntry(int a_Dir, Visit&& a_Visit)
{
    alignas(8) char buffer[16384];
    long got = 0;
    while ((got = ::syscall(SYS_getdents64, a_Dir, buffer, sizeof(buffer))) > 0)
        for (long at = 0; at < got;)
        {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
            at += entry->d_reclen;
            a_Visit(*entry);
        }
}
