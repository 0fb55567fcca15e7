// The stop a program installs for message boxes, and the watch that ends a
// shown box once the stop is asked for.
#include "Window/PlatformMessageBoxStop.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

#include <dirent.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
std::atomic<PlatformMessageBoxStop> g_Stop{nullptr};

constexpr std::chrono::milliseconds STOP_POLL{50};

// The parent of process a_Pid (0 when it is gone); the field after the
// command's name, which may itself hold ") ".
pid_t ParentOf(pid_t a_Pid)
{
    std::ifstream file("/proc/" + std::to_string(a_Pid) + "/stat");
    std::string stat;
    std::getline(file, stat);
    const std::string::size_type end = stat.rfind(") ");
    if (end == std::string::npos)
        return 0;
    char state = 0;
    int parent = 0;
    if (std::sscanf(stat.c_str() + end + 2, "%c %d", &state, &parent) != 2)
        return 0;
    return parent;
}

// This process's children, in any of its threads.
std::vector<pid_t> Children()
{
    std::vector<pid_t> children;
    DIR* proc = opendir("/proc");
    if (proc == nullptr)
        return children;
    const pid_t self = getpid();
    while (const dirent* entry = readdir(proc))
    {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid > 0 && *end == '\0' && ParentOf(static_cast<pid_t>(pid)) == self)
            children.push_back(static_cast<pid_t>(pid));
    }
    closedir(proc);
    std::sort(children.begin(), children.end());
    return children;
}

// Kills child a_Pid. Through a descriptor of the process, taken before its
// parent is checked: a number that SDL's waitpid freed and the system gave
// to another process meanwhile is never signalled.
void KillChild(pid_t a_Pid)
{
#if defined(SYS_pidfd_open) && defined(SYS_pidfd_send_signal)
    const int process = static_cast<int>(syscall(SYS_pidfd_open, a_Pid, 0));
    if (process >= 0)
    {
        if (ParentOf(a_Pid) == getpid())
            syscall(SYS_pidfd_send_signal, process, SIGKILL, nullptr, 0);
        close(process);
        return;
    }
    if (errno == ESRCH)
        return; // gone
    // Without a descriptor (no such call, one a seccomp profile denies, no
    // descriptor left) the box must still end: the checked kill it is.
#endif
    if (ParentOf(a_Pid) == getpid())
        kill(a_Pid, SIGKILL);
}
} // namespace

void PlatformSetMessageBoxStop(PlatformMessageBoxStop a_Stop)
{
    g_Stop.store(a_Stop);
}

PlatformMessageBoxStop PlatformGetMessageBoxStop()
{
    return g_Stop.load();
}

namespace PlatformWindowDetail
{
MessageBoxStopWatch::MessageBoxStopWatch()
{
    const PlatformMessageBoxStop stop = g_Stop.load();
    if (stop == nullptr)
        return;
    m_ChildrenBefore = Children();
    // The thread inherits this one's signal mask: the stop signals a
    // program holds blocked stay blocked in it.
    try
    {
        m_Thread = std::thread([this, stop] { Watch(stop); });
    }
    catch (const std::system_error&)
    {
        // No thread to be had (out of processes or memory): no watch, which
        // Watching() tells; the box itself may still be shown.
    }
}

MessageBoxStopWatch::~MessageBoxStopWatch()
{
    if (!m_Thread.joinable())
        return;
    {
        const std::lock_guard<std::mutex> lock(m_Mutex);
        m_Done = true;
    }
    m_Wake.notify_all();
    m_Thread.join();
}

void MessageBoxStopWatch::Watch(PlatformMessageBoxStop a_Stop)
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    while (!m_Done)
    {
        if (a_Stop())
            m_Stopped.store(true);
        // Again at each look: SDL may fork the box's process after the stop.
        if (m_Stopped.load())
            for (const pid_t child : Children())
                if (!std::binary_search(m_ChildrenBefore.begin(), m_ChildrenBefore.end(), child))
                    KillChild(child);
        m_Wake.wait_for(lock, STOP_POLL, [this] { return m_Done; });
    }
}
} // namespace PlatformWindowDetail
