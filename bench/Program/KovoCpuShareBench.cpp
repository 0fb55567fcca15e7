// The program's share of a processor while nothing moves: kovo -game in a
// real window (on a virtual X display of its own), standing in play, in the
// menu and paused, the menu and the pause at a 20 ms clock step, and at the
// retry question, 5 seconds each, the keys tapped through the X server as a
// player's. The counter cpu_share is the program's processor time (all its
// threads) over the wall time measured: 1 is one whole core.
//
// Figures of a Release build on a shared 8-processor machine (the run to run
// spread is wide there): standing 0.23-0.36 (0.49-0.63 when frames went
// through an OpenGL renderer that is itself a software rasterizer, and band
// helpers spun 100 us after every frame's one run); menu and paused 0-0.002;
// at the 20 ms step menu and paused 0-0.002 (0.41 and 0.25 while they drew
// every pass); the retry question 0.004 (0.15 while it drew every frame).
// Standing, the frame changes every time (rain falls at the start), so every
// frame is drawn: 640x480 at 60 a second. What is left is that drawing: the
// textured, lit and coloured spans about two thirds, the game's own frame
// (the world's walk, lights, models) about a sixth, the clear of colour and
// depth and the frame's two copies (kept for screen shots, and to the
// window) about a tenth; drawing on one thread alone takes about a tenth less
// processor time than on eight.
#include "KovoBenchRun.h"

#include "BenchChild.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

// Seconds measured in each situation; the test command's smoke run takes one.
double MeasureSeconds()
{
    return std::getenv("KOVO_BENCH_SMOKE") != nullptr ? 1.0 : 5.0;
}

// The display number Xvfb writes on a_Fd once it listens, read to its end
// of line; -1 when none came within a minute or Xvfb ended first.
int ReadDisplayNumber(int a_Fd)
{
    std::string text;
    const Clock::time_point until = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < until)
    {
        pollfd wait{a_Fd, POLLIN, 0};
        const int ready = ::poll(&wait, 1, 1000);
        if (ready < 0 && errno != EINTR)
            return -1;
        if (ready <= 0)
            continue;
        char c = 0;
        const ssize_t got = ::read(a_Fd, &c, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        if (c == '\n')
            break;
        text += c;
    }
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos ? std::atoi(text.c_str()) : -1;
}

// Whether a client can open the display (xdotool asks it for its size),
// tried until a_Seconds pass: a server that named its number may still be
// slow to take clients on a loaded machine.
bool DisplayAnswers(int a_Display, int a_Seconds)
{
    const std::string ask = std::string("DISPLAY=:") + std::to_string(a_Display) + " " + KOVO_XDOTOOL +
                            " getdisplaygeometry >/dev/null 2>&1";
    const Clock::time_point until = Clock::now() + std::chrono::seconds(a_Seconds);
    do
    {
        if (BenchSystem(ask) == 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    } while (Clock::now() < until);
    return false;
}

// A virtual X display for the whole process, ended at exit: its number once
// a client can open it, or -1 with the reason.
int Display(std::string& a_Error)
{
    static int display = -2;
    static pid_t server = -1;
    static std::string error;
    constexpr int c_AnswerSeconds = 60;
    if (display == -2)
    {
        display = -1;
        int fds[2];
        if (std::strlen(KOVO_XVFB) == 0 || std::strlen(KOVO_XDOTOOL) == 0)
            error = "Xvfb or xdotool was not found when the build was configured";
        else if (::pipe(fds) != 0)
            error = "no pipe for Xvfb";
        else if ((server = ::fork()) == 0)
        {
            BenchChildTakesStopSignals();
            ::close(fds[0]);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            const std::string fd = std::to_string(fds[1]);
            // -noreset: a server that resets whenever its last client leaves
            // (one run of kovo ends, the check of DisplayAnswers) turns the
            // next client away while it does: "x11 not available".
            ::execl(KOVO_XVFB, "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                    "-noreset", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        else
        {
            ::close(fds[1]);
            const int number = server > 0 ? ReadDisplayNumber(fds[0]) : -1;
            ::close(fds[0]);
            if (number < 0)
                error = "Xvfb did not start (it named no display within a minute)";
            else if (!DisplayAnswers(number, c_AnswerSeconds))
                error = std::string("Xvfb named the display :") + std::to_string(number) +
                        " but it did not answer within " + std::to_string(c_AnswerSeconds) + " s";
            else
                display = number;
            std::atexit([] {
                if (server > 0)
                {
                    ::kill(server, SIGTERM);
                    ::waitpid(server, nullptr, 0);
                }
            });
        }
    }
    a_Error = error;
    return display;
}

std::string DataFolder(std::string& a_Error)
{
    static std::string error;
    static const std::string folder = DemoBenchDataCopy("kovo-cpu-share", error);
    a_Error = error;
    return folder;
}

// The profile a_Ini with Life=0 in its [Player] section: the first death is
// the last.
void SetNoLifeToSpare(const std::string& a_Ini)
{
    std::ifstream in(a_Ini, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    std::string out;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
    {
        std::string bare = line;
        if (!bare.empty() && bare.back() == '\r')
            bare.pop_back();
        if (bare.rfind("Life=", 0) == 0)
            continue;
        out += line + "\n";
        if (bare == "[Player]")
            out += "Life=0\n";
    }
    std::ofstream(a_Ini, std::ios::binary | std::ios::trunc) << out;
}

// The processor time of a process so far, in clock ticks (user + system, all
// threads); -1 when it is gone.
long CpuTicks(pid_t a_Pid)
{
    std::ifstream in("/proc/" + std::to_string(a_Pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The fields after the command name, which is in parentheses.
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    long user = 0, system = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i == 14)
            user = std::atol(field.c_str());
        else if (i == 15)
            system = std::atol(field.c_str());
    return user + system;
}

// One run of kovo in the window, watched through its debug log.
class CWindowRun
{
public:
    // a_Options come before -game (a clock step, a key script).
    CWindowRun(const std::string& a_Folder, int a_Display, const std::vector<std::string>& a_Options)
        : m_Folder(a_Folder), m_Display(a_Display)
    {
        std::ifstream ini(a_Folder + "/DAREVED.INI");
        std::string line;
        int number = 0;
        while (std::getline(ini, line))
            if (line.rfind("DebugFileNumber=", 0) == 0)
                number = std::atoi(line.c_str() + 16);
        m_Log = a_Folder + "/KovoDebug0" + std::to_string(number % 5 + 1) + ".log";
        std::remove(m_Log.c_str());
        m_Pid = ::fork();
        if (m_Pid == 0)
        {
            BenchChildTakesStopSignals();
            const int out = ::open((a_Folder + "/kovo.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(out, 1);
            ::dup2(out, 2);
            std::string display = ":";
            display += std::to_string(m_Display);
            ::setenv("DISPLAY", display.c_str(), 1);
            ::setenv("SDL_VIDEODRIVER", "x11", 1);
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            // The X libraries SDL loads leave allocations a leak check cannot place.
            ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
            std::vector<const char*> argv{"kovo", "--data", m_Folder.c_str()};
            for (const std::string& option : a_Options)
                argv.push_back(option.c_str());
            argv.push_back("-game");
            argv.push_back(nullptr);
            ::execv(KOVO_PROGRAM, const_cast<char* const*>(argv.data()));
            ::_exit(127);
        }
    }
    ~CWindowRun()
    {
        if (m_Pid <= 0)
            return;
        Tap("F12");
        const Clock::time_point until = Clock::now() + std::chrono::seconds(60);
        while (::waitpid(m_Pid, nullptr, WNOHANG) == 0)
        {
            if (Clock::now() > until)
            {
                ::kill(m_Pid, SIGKILL);
                ::waitpid(m_Pid, nullptr, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    CWindowRun(const CWindowRun&) = delete;
    CWindowRun& operator=(const CWindowRun&) = delete;

    // Waits (two minutes at most) for a line of the debug log beginning
    // with a_Text; false when the run ended first or it never came.
    bool WaitForLog(const char* a_Text)
    {
        const Clock::time_point until = Clock::now() + std::chrono::minutes(2);
        while (Clock::now() < until && ::waitpid(m_Pid, nullptr, WNOHANG) == 0)
        {
            std::ifstream in(m_Log);
            std::string line;
            while (std::getline(in, line))
                if (line.rfind(a_Text, 0) == 0)
                    return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    // The last lines the program wrote on its terminal, in one line.
    std::string Said() const
    {
        std::ifstream in(m_Folder + "/kovo.out");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (char& c : text)
            if (c == '\n')
                c = ' ';
        return text.size() > 300 ? text.substr(text.size() - 300) : text;
    }
    // A key pressed and let go at once, to the program's window.
    void Tap(const char* a_Key)
    {
        const std::string env = "DISPLAY=:" + std::to_string(m_Display) + " ";
        const std::string tool = std::string(KOVO_XDOTOOL);
        (void)BenchSystem(env + tool + " search --name '^Mirkel$' windowfocus >/dev/null 2>&1");
        (void)BenchSystem(env + tool + " key " + a_Key + " >/dev/null 2>&1");
    }
    // The program's processor share over a_Seconds from now; -1 when it ended.
    double CpuShare(double a_Seconds)
    {
        const long before = CpuTicks(m_Pid);
        const Clock::time_point start = Clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(a_Seconds));
        const long after = CpuTicks(m_Pid);
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        if (before < 0 || after < 0)
            return -1.0;
        return static_cast<double>(after - before) / static_cast<double>(::sysconf(_SC_CLK_TCK)) / wall;
    }

private:
    std::string m_Folder;
    int m_Display;
    std::string m_Log;
    pid_t m_Pid = -1;
};

// What a measure does: kovo's options (a clock step, a key script), the key
// tapped once play began (none: standing) and the line of the debug log
// that says the situation came.
struct CpuShareCase
{
    std::vector<std::string> m_Options;
    const char* m_Key = nullptr;
    const char* m_Line = nullptr;
};

// The share in the situation a_Case brings, measured once play began.
void CpuShareIn(benchmark::State& a_State, const CpuShareCase& a_Case)
{
    std::string error;
    const int display = Display(error);
    const std::string folder = display >= 0 ? DataFolder(error) : std::string();
    if (folder.empty())
    {
        a_State.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : a_State)
    {
        CWindowRun run(folder, display, a_Case.m_Options);
        if (!run.WaitForLog("First frame of play"))
        {
            a_State.SkipWithError(("kovo did not begin to play in the window; it said: " + run.Said()).c_str());
            return;
        }
        // The play state's fade-in is over by then.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        if (a_Case.m_Key != nullptr)
            run.Tap(a_Case.m_Key);
        if (a_Case.m_Line != nullptr)
        {
            if (!run.WaitForLog(a_Case.m_Line))
            {
                a_State.SkipWithError((std::string("the log never said: ") + a_Case.m_Line).c_str());
                return;
            }
            // What a state makes once (the retry question's pictures and
            // fonts, its first frame) is made by then.
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
        const double seconds = MeasureSeconds();
        const double share = run.CpuShare(seconds);
        if (share < 0.0)
        {
            a_State.SkipWithError("kovo ended while it was measured");
            return;
        }
        a_State.SetIterationTime(seconds);
        a_State.counters["cpu_share"] = share;
    }
}

// A fixed clock step of 20 ms, as a watched key script plays.
const std::vector<std::string> c_Step{"--step", "20"};

void BM_KovoCpuShareStanding(benchmark::State& a_State)
{
    CpuShareIn(a_State, {});
}
void BM_KovoCpuShareMenu(benchmark::State& a_State)
{
    CpuShareIn(a_State, {{}, "Escape", "The menu opens"});
}
void BM_KovoCpuSharePaused(benchmark::State& a_State)
{
    CpuShareIn(a_State, {{}, "p", "The pause begins"});
}
void BM_KovoCpuShareMenuStep20(benchmark::State& a_State)
{
    CpuShareIn(a_State, {c_Step, "Escape", "The menu opens"});
}
void BM_KovoCpuSharePausedStep20(benchmark::State& a_State)
{
    CpuShareIn(a_State, {c_Step, "p", "The pause begins"});
}
// The retry question ("Out of lives"): a hero with no life to spare walks
// into the pit by a key script (its last key let go before he dies), and the
// question waits for its answer.
void BM_KovoCpuShareRetryQuestion(benchmark::State& a_State)
{
    std::string error;
    const std::string folder = DataFolder(error);
    if (!folder.empty())
    {
        std::ofstream(folder + "/pit.keys") << "game 6 Right 150\ngame 170 Right 20\ngame 280 Right 60\n";
        SetNoLifeToSpare(folder + "/Settings/Player1.ini");
    }
    CpuShareIn(a_State,
               {{"--step", "20", "--keys", folder + "/pit.keys"}, nullptr, "Key script: retry question 1 begins"});
}
} // namespace

BENCHMARK(BM_KovoCpuShareStanding)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_KovoCpuShareMenu)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_KovoCpuSharePaused)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_KovoCpuShareMenuStep20)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_KovoCpuSharePausedStep20)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_KovoCpuShareRetryQuestion)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
