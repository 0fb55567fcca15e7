// stat() behind the runtime's file-status query.
#include "Runtime/PlatformFileTime.h"

#include "File/PlatformPath.h"

#include <sys/stat.h>

bool PlatformGetFileAccessTime(const char* a_Path, int64_t& a_Time)
{
    if (a_Path == nullptr)
        return false;
    struct stat st;
    // The host file's name may differ in case from a_Path. On failure a_Time is left unchanged.
    if (::stat(PlatformResolvePath(a_Path).c_str(), &st) != 0)
        return false;
    // st_atime holds whole seconds, so any part of a second is dropped.
    a_Time = static_cast<int64_t>(st.st_atime);
    return true;
}
