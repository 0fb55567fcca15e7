// A message box in a window holds the thread that shows it until a person
// answers it. A program that must end on request at any moment (on its stop
// signals, say) installs what tells that the end is asked for: a box does not
// show then, and one that shows ends as if dismissed, so that the program
// goes on to its end.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <sys/types.h>

// True once the program is asked to end. Called on a thread of its own
// while a box shows: it must be safe there and not wait for the thread
// showing the box.
using PlatformMessageBoxStop = bool (*)();

// Installs it (null removes it: a box waits for its answer only).
void PlatformSetMessageBoxStop(PlatformMessageBoxStop a_Stop);
PlatformMessageBoxStop PlatformGetMessageBoxStop();

namespace PlatformWindowDetail
{
// The watch over one box, for the time the presenter shows it: with a stop
// installed, a thread asks it every 50 ms and, once asked to stop, ends the
// box. SDL shows a box on X11 in a process it forks and waits for in
// waitpid, a process that holds the stop signals blocked as this one does:
// the watch kills the children this process made after the watch began
// (SIGKILL; the box has nothing to save), again at each poll, as the fork
// may come after the stop. The X server then takes the box's window away.
class MessageBoxStopWatch
{
public:
    MessageBoxStopWatch();
    // Ends the watch (the box has ended, by itself or by the watch).
    ~MessageBoxStopWatch();

    MessageBoxStopWatch(const MessageBoxStopWatch&) = delete;
    MessageBoxStopWatch& operator=(const MessageBoxStopWatch&) = delete;

    // Whether the watch was asked to stop, and so ended the box.
    bool Stopped() const { return m_Stopped.load(); }
    // Whether a watch runs over the box: a stop is installed and its thread
    // was made. Without one a shown box waits for a person, whatever the
    // stop says; a caller that must end on a stop should show no box then.
    bool Watching() const { return m_Thread.joinable(); }

private:
    void Watch(PlatformMessageBoxStop a_Stop);

    std::vector<pid_t> m_ChildrenBefore;
    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    bool m_Done = false;
    std::atomic<bool> m_Stopped{false};
    std::thread m_Thread;
};
} // namespace PlatformWindowDetail
