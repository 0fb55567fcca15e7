// Runs a program and watches the top-level windows it makes on the X display
// (DISPLAY) from before its start to its end:
//   kovo_window_watch NAME REPORT [--close WHEN COUNT] [--log FILE] -- COMMAND [ARG...]
// The root window's substructure is watched before COMMAND starts, so no
// window the program makes, maps, unmaps or destroys escapes, however short
// its life. REPORT gets one line an event of each window that ever bore the
// title NAME, in the order X told them:
//   named ID / mapped ID / unmapped ID / destroyed ID / closed ID COUNT MS
// (IDs in hexadecimal; MS, the milliseconds from the window's creation to
// the close sent). With --close, COUNT (1 to 9) WM_DELETE_WINDOW client
// messages, as a window manager sends them for the title bar's close
// button, go at once to the first such window when it is named (WHEN
// "named": the earliest moment anyone can know it) or first mapped (WHEN
// "mapped": the earliest a player can click it), or, with WHEN "line:TEXT"
// and --log FILE, the moment the program's log FILE (looked at every 20 ms;
// it must not exist before the program makes it) holds a line that starts
// with TEXT, once the window is mapped: a moment of the program's own
// steps, met within milliseconds. The exit status is the
// program's (128 + the signal that ended it); 2 for a bad command line or
// no display. The program dies with the watcher.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "KovoCloseMessage.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

struct Watched
{
    Clock::time_point m_Created;
    bool m_Named = false;
    std::vector<std::string> m_Lines; // before it was named: kept in case it is
};

Display* g_Display = nullptr;
Atom g_NetName = None;
std::map<Window, Watched> g_Windows;
std::vector<std::string> g_Report;
pid_t g_Child = 0;

int IgnoreErrors(Display*, XErrorEvent*)
{
    // A window may be gone before it is asked about: nothing to learn.
    return 0;
}

void PassSignal(int a_Signal)
{
    if (g_Child > 0)
        kill(g_Child, a_Signal);
}

std::string Hex(Window a_Window)
{
    char text[32];
    std::snprintf(text, sizeof(text), "0x%lx", a_Window);
    return text;
}

void Note(Window a_Window, const std::string& a_What)
{
    auto it = g_Windows.find(a_Window);
    if (it == g_Windows.end())
        return;
    const std::string line = a_What + " " + Hex(a_Window);
    if (it->second.m_Named)
        g_Report.push_back(line);
    else
        it->second.m_Lines.push_back(line);
}

// Lines that start with a_Text in what a_Path holds beyond a_Read (the
// bytes looked at before); the last, unfinished line waits for its end.
bool LogHasLine(const char* a_Path, const std::string& a_Text, std::string& a_Pending, off_t& a_Read)
{
    const int file = open(a_Path, O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return false;
    char buffer[65536];
    ssize_t got = 0;
    bool found = false;
    while (!found && (got = pread(file, buffer, sizeof(buffer), a_Read)) > 0)
    {
        a_Read += got;
        a_Pending.append(buffer, static_cast<size_t>(got));
        size_t start = 0;
        for (size_t end = a_Pending.find('\n'); end != std::string::npos; end = a_Pending.find('\n', start))
        {
            if (a_Pending.compare(start, a_Text.size(), a_Text) == 0)
                found = true;
            start = end + 1;
        }
        a_Pending.erase(0, start);
    }
    close(file);
    return found;
}

void SendClose(Window a_Window, int a_Count)
{
    KovoQueueCloseMessages(g_Display, a_Window, a_Count);
    XFlush(g_Display);
}
} // namespace

int main(int a_Argc, char** a_Argv)
{
    int separator = 0;
    for (int i = 1; i < a_Argc; ++i)
        if (std::strcmp(a_Argv[i], "--") == 0)
        {
            separator = i;
            break;
        }
    bool closeAsked = false;
    std::string when;
    int closeCount = 0;
    const char* logPath = nullptr;
    bool wrong = separator < 3 || separator + 1 >= a_Argc;
    for (int i = 3; !wrong && i < separator; ++i)
    {
        if (std::strcmp(a_Argv[i], "--close") == 0 && i + 2 < separator)
        {
            closeAsked = true;
            when = a_Argv[++i];
            closeCount = std::atoi(a_Argv[++i]);
        }
        else if (std::strcmp(a_Argv[i], "--log") == 0 && i + 1 < separator)
            logPath = a_Argv[++i];
        else
            wrong = true;
    }
    const bool onLine = when.rfind("line:", 0) == 0 && when.size() > 5;
    const std::string lineText = onLine ? when.substr(5) : "";
    if (wrong || (closeAsked && ((when != "named" && when != "mapped" && !onLine) || closeCount < 1 || closeCount > 9)) ||
        onLine != (logPath != nullptr))
    {
        std::fprintf(stderr, "usage: kovo_window_watch NAME REPORT [--close named|mapped|line:TEXT COUNT] [--log FILE]"
                             " -- COMMAND [ARG...]\n");
        return 2;
    }
    const char* const name = a_Argv[1];
    const char* const reportPath = a_Argv[2];

    g_Display = XOpenDisplay(nullptr);
    if (g_Display == nullptr)
    {
        std::fprintf(stderr, "kovo_window_watch: cannot open the display '%s'\n", XDisplayName(nullptr));
        return 2;
    }
    XSetErrorHandler(IgnoreErrors);
    g_NetName = XInternAtom(g_Display, "_NET_WM_NAME", False);
    const Window root = DefaultRootWindow(g_Display);
    XSelectInput(g_Display, root, SubstructureNotifyMask);
    XSync(g_Display, False);
    fcntl(ConnectionNumber(g_Display), F_SETFD, FD_CLOEXEC);

    const pid_t parent = getpid();
    g_Child = fork();
    if (g_Child < 0)
    {
        std::perror("kovo_window_watch: fork");
        return 2;
    }
    if (g_Child == 0)
    {
        // The program ends with the watcher, whoever ends that.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(127);
        execvp(a_Argv[separator + 1], a_Argv + separator + 1);
        std::fprintf(stderr, "kovo_window_watch: cannot run %s: %s\n", a_Argv[separator + 1], std::strerror(errno));
        _exit(127);
    }
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        std::signal(signal, PassSignal);

    bool closeSent = false;
    Window mapped = None; // the named window, once it is mapped
    std::string pending;
    off_t logRead = 0;
    int status = 0;
    bool ended = false;
    while (true)
    {
        // Once the program has ended, what X still holds about it is taken in.
        if (ended)
            XSync(g_Display, False);
        while (XPending(g_Display) > 0)
        {
            XEvent event;
            XNextEvent(g_Display, &event);
            // A client withdrawing its window also sends the root a copy of
            // the unmap (ICCCM): the server's own events are the record.
            if (event.xany.send_event)
                continue;
            Window window = None;
            switch (event.type)
            {
            case CreateNotify:
                if (event.xcreatewindow.parent != root)
                    break;
                window = event.xcreatewindow.window;
                g_Windows[window].m_Created = Clock::now();
                XSelectInput(g_Display, window, PropertyChangeMask);
                break;
            case PropertyNotify:
                if (event.xproperty.atom == XA_WM_NAME || event.xproperty.atom == g_NetName)
                    window = event.xproperty.window;
                break;
            case MapNotify:
                window = event.xmap.window;
                Note(window, "mapped");
                break;
            case UnmapNotify:
                Note(event.xunmap.window, "unmapped");
                break;
            case DestroyNotify:
                Note(event.xdestroywindow.window, "destroyed");
                break;
            default:
                break;
            }
            auto it = g_Windows.find(window);
            if (it == g_Windows.end())
                continue;
            Watched& watched = it->second;
            if (!watched.m_Named && KovoWindowNamed(g_Display, window, name))
            {
                watched.m_Named = true;
                g_Report.push_back("named " + Hex(window));
                g_Report.insert(g_Report.end(), watched.m_Lines.begin(), watched.m_Lines.end());
                watched.m_Lines.clear();
            }
            if (watched.m_Named && mapped == None && event.type == MapNotify && event.xmap.window == window)
                mapped = window;
            const bool now = watched.m_Named && !closeSent && closeAsked && !onLine && !ended &&
                             (when == "named" || (event.type == MapNotify && event.xmap.window == window));
            if (now)
            {
                SendClose(window, closeCount);
                closeSent = true;
                const auto ms =
                    std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - watched.m_Created).count();
                g_Report.push_back("closed " + Hex(window) + " " + std::to_string(closeCount) + " " +
                                   std::to_string(ms));
            }
        }
        if (ended)
            break;
        if (onLine && !closeSent && mapped != None && LogHasLine(logPath, lineText, pending, logRead))
        {
            SendClose(mapped, closeCount);
            closeSent = true;
            const auto ms =
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - g_Windows[mapped].m_Created)
                    .count();
            g_Report.push_back("closed " + Hex(mapped) + " " + std::to_string(closeCount) + " " + std::to_string(ms));
        }
        const pid_t done = waitpid(g_Child, &status, WNOHANG);
        if (done == g_Child || (done < 0 && errno != EINTR))
        {
            ended = true;
            continue;
        }
        pollfd connection{ConnectionNumber(g_Display), POLLIN, 0};
        poll(&connection, 1, 20);
    }

    FILE* report = std::fopen(reportPath, "w");
    if (report == nullptr)
    {
        std::fprintf(stderr, "kovo_window_watch: cannot write %s\n", reportPath);
        return 2;
    }
    for (const std::string& line : g_Report)
        std::fprintf(report, "%s\n", line.c_str());
    std::fclose(report);
    XCloseDisplay(g_Display);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
}
