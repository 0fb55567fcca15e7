// The stop signals: blocked from the program's start and taken at its
// passes, with a handler for those that reach a thread where they are not
// blocked.
#include "KovoStopSignals.h"

#include "Runtime/PlatformTime.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>

#include <pthread.h>
#include <unistd.h>

namespace
{
// The first stop signal (0: none yet), or STOP_SIGNALS_CLOSED once the run's
// end has been told without one. Lock-free atomics: the handler may run on
// any thread, and within a taking of the waiting signals.
constexpr int STOP_SIGNALS_CLOSED = -1;
std::atomic<int> g_StopSignal{0};
// When the first signal came (timeGetTime, never 0).
std::atomic<DWORD> g_FirstSignalTime{0};
std::atomic<bool> g_Closed{false};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<DWORD>::is_always_lock_free &&
              std::atomic<bool>::is_always_lock_free);

// How long the ordered end may take before a further signal ends the
// program at once. Signals sent together (Ctrl+C to the terminal's process
// group and a SIGTERM from a supervisor, say) come well within it.
constexpr DWORD STOP_GRACE_MS = 10000;

sigset_t StopSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

// A signal that came: the first one is kept with its time; a later one ends
// the program when the ordered end hangs. Only async-signal-safe calls
// (atomics, timeGetTime's monotonic clock, write, sigaction, raise): the
// handler calls it too.
void Came(int a_Signal)
{
    if (g_Closed.load())
        return; // the run's end has been told: too late to change it
    const DWORD now = timeGetTime();
    int first = 0;
    if (g_StopSignal.compare_exchange_strong(first, a_Signal))
    {
        g_FirstSignalTime.store(now != 0 ? now : 1);
        return;
    }
    const DWORD firstTime = g_FirstSignalTime.load();
    if (first == STOP_SIGNALS_CLOSED || firstTime == 0 || now - firstTime < STOP_GRACE_MS || g_Closed.load())
        return;
    static const char c_Line[] = "kovo: the ordered end hangs; a further signal ends the program at once\n";
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, c_Line, sizeof(c_Line) - 1);
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(a_Signal, &action, nullptr);
    // Blocked here (in the handler, or before it is taken): the default
    // action comes once it is unblocked.
    const sigset_t set = StopSignals();
    raise(a_Signal);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

extern "C" void OnStopSignal(int a_Signal)
{
    Came(a_Signal);
}

// Takes the signals that wait blocked, the first one first.
void TakeWaiting()
{
    const sigset_t set = StopSignals();
    const timespec zero = {0, 0};
    for (;;)
    {
        const int signal = sigtimedwait(&set, nullptr, &zero);
        if (signal > 0)
            Came(signal);
        else if (errno != EINTR)
            break;
    }
}
} // namespace

void KovoHoldStopSignals()
{
    const sigset_t set = StopSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void KovoCatchStopSignals()
{
    // A run of its own (a benchmark runs the program again and again): no
    // signal has come to it yet. One that waits blocked still comes.
    g_Closed.store(false);
    g_StopSignal.store(0);
    g_FirstSignalTime.store(0);
    struct sigaction action = {};
    action.sa_handler = OnStopSignal;
    // One handler at a time on a thread; SA_RESTART: a call the signal
    // meets (a settings file's lock, a read) goes on rather than failing.
    action.sa_mask = StopSignals();
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // Threads inherit the mask: none made from here on takes them.
    KovoHoldStopSignals();
}

int KovoStopSignal()
{
    TakeWaiting();
    const int signal = g_StopSignal.load();
    if (signal <= 0)
        return 0;
    // The run's outcome is settled: a later signal may come at once (to the
    // handler), so that it is seen while the ordered end hangs in a wait.
    const sigset_t set = StopSignals();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    return signal;
}

bool KovoStopSignalCame()
{
    if (g_StopSignal.load() > 0)
        return true;
    // A signal sent to the process waits in its set of pending signals
    // while every thread holds it blocked.
    sigset_t waiting;
    sigemptyset(&waiting);
    sigpending(&waiting);
    return sigismember(&waiting, SIGINT) == 1 || sigismember(&waiting, SIGTERM) == 1;
}

int KovoCloseStopSignals()
{
    // A signal that waits now came before: taken. One sent later waits
    // blocked until the exit drops it.
    const sigset_t set = StopSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    TakeWaiting();
    g_Closed.store(true);
    int signal = 0;
    g_StopSignal.compare_exchange_strong(signal, STOP_SIGNALS_CLOSED);
    return std::max(signal, 0);
}
