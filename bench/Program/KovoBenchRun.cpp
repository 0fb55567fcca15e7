// The program kovo run for a benchmark through its own start.
#include "KovoBenchRun.h"

#include "BenchChild.h"

#include "KovoProgram.h"

#include "KovoEngine.h"

#include "NaloTrace.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <semaphore>
#include <thread>
#include <vector>

#include <unistd.h>

namespace
{
// The current data copy's path; empty until the first DemoBenchDataCopy, which uses that emptiness
// to register RemoveFolder with atexit just once.
std::filesystem::path g_Folder;
void RemoveFolder()
{
    std::error_code ec;
    // Not left as the working folder once gone.
    std::filesystem::current_path(std::filesystem::temp_directory_path(ec), ec);
    std::filesystem::remove_all(g_Folder, ec);
}

// Each pass of the run loop from the first frame of play on is an iteration
// of the benchmark; the run is quit once they are done.
class CPassIterations : public IKovoProgramHook
{
public:
    explicit CPassIterations(benchmark::State& a_State) : m_State(a_State) {}
    const char* GetHookName() const override { return "benchmark's passes"; }
    // Returns true once the passes are done or the screen check failed, and false to let the pass
    // go on.
    bool OnMessagePass() override
    {
        // Once done, every later pass gets true again.
        if (m_Done)
            return true;
        // The start-up is not timed.
        if (KovoProgramHooksPlayFrames() == 0)
            return false;
        // The screen is checked at the first played pass only; on failure m_Error holds the reason
        // and a_State gets no iteration.
        if (!m_Started)
        {
            m_Started = true;
            if (!DemoBenchScreenIs640x480(m_Error))
            {
                m_Done = true;
                return true;
            }
        }
        // Each KeepRunning call counts one iteration, and the first one starts the timer, so the
        // time between calls is one pass of the run loop.
        if (m_State.KeepRunning())
            return false;
        m_Done = true;
        // Reported by DemoBenchPlay as the "frames" counter.
        m_Frames = KovoProgramHooksPlayFrames();
        return true;
    }

    benchmark::State& m_State;
    bool m_Started = false;
    bool m_Done = false;
    int m_Frames = 0;
    std::string m_Error;
};
} // namespace

std::string DemoBenchDataCopy(const std::string& a_Name, std::string& a_Error)
{
    // The process id keeps copies of processes apart, e.g. "kovo-arena-brutes-bench-1234" under
    // the temporary folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / (a_Name + "-" + std::to_string(::getpid()));
    // Later calls first remove the previous copy, so at most one copy exists per process.
    if (g_Folder.empty())
        std::atexit(RemoveFolder);
    else
        RemoveFolder();
    g_Folder = folder;
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    // On success create_directories clears ec, so a failed remove_all of a leftover folder does
    // not stop the copy.
    std::filesystem::create_directories(folder, ec);
    if (!ec)
        std::filesystem::copy(KOVO_DATA_DIR, folder, std::filesystem::copy_options::recursive, ec);
    if (ec)
    {
        a_Error = "cannot copy the demo data into " + folder.string() + ": " + ec.message();
        return std::string();
    }
    // kovo_demodata gets the folder as its argument; its output is discarded and any nonzero
    // status fails the copy.
    const std::string command = std::string(KOVO_DEMODATA) + " " + folder.string() + " >/dev/null";
    if (BenchSystem(command) != 0)
    {
        a_Error = "kovo_demodata failed";
        return std::string();
    }
    return folder.string();
}

int DemoBenchRunKovo(const std::string& a_Folder, const std::vector<std::string>& a_Args,
                     const std::vector<IKovoProgramHook*>& a_Hooks, KovoCreateApplicationFunc a_CreateApplication)
{
    // The fixed options come first, then a_Args, e.g. --keys ArenaBrutes.keys -game.
    std::vector<std::string> words = {"kovo", "--data", a_Folder, "--drivers", KOVO_DRIVERS, "--step", "20"};
    words.insert(words.end(), a_Args.begin(), a_Args.end());
    std::vector<char*> argv;
    // argv points into the strings of words, which live until RunKovoProgram returns.
    for (std::string& word : words)
        argv.push_back(word.data());
    // The terminating null is not counted in argc.
    argv.push_back(nullptr);
    return RunKovoProgram(static_cast<int>(words.size()), argv.data(), a_Hooks, a_CreateApplication);
}

std::vector<std::string> DemoBenchLogLines(const std::string& a_Prefix)
{
    std::vector<std::string> lines;
    std::ifstream in(GetDebugLogFileName(), std::ios::binary);
    std::string line;
    while (std::getline(in, line))
    {
        // Stripping a trailing '\r' lets lines with CRLF endings match as well.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // A prefix test: an empty a_Prefix matches every line, and a line shorter than the prefix
        // matches none.
        if (line.compare(0, a_Prefix.size(), a_Prefix) == 0)
            lines.push_back(line);
    }
    return lines;
}

bool DemoBenchScreenIs640x480(std::string& a_Error)
{
    const CKovoEngine& engine = CKovoEngine::Instance();
    if (engine.GetScreenWidth() == 640 && engine.GetScreenHeight() == 480)
        return true;
    a_Error = "the screen is " + std::to_string(engine.GetScreenWidth()) + " x " +
              std::to_string(engine.GetScreenHeight()) + ", not 640 x 480";
    return false;
}

int DemoBenchRunGame(const std::string& a_Name, const std::string& a_Keys,
                     const std::vector<IKovoProgramHook*>& a_Hooks, std::string& a_Error,
                     const std::function<bool(std::string&)>& a_InData, KovoCreateApplicationFunc a_CreateApplication)
{
    const std::string folder = DemoBenchDataCopy(a_Name, a_Error);
    if (folder.empty())
        return -1;
    if (a_InData)
    {
        // The working folder moves into the copy only when a_InData is given, so its relative
        // paths such as Settings/GAME.INI land in the copy; it is not restored afterwards.
        std::filesystem::current_path(folder);
        if (!a_InData(a_Error))
            return -1;
    }
    std::vector<std::string> args;
    // With no key script the arguments are just -game.
    if (!a_Keys.empty())
        args = {"--keys", a_Keys};
    args.push_back("-game");
    return DemoBenchRunKovo(folder, args, a_Hooks, a_CreateApplication);
}

void DemoBenchPlay(benchmark::State& a_State, const std::string& a_Name, const std::string& a_Keys,
                   const std::function<bool(std::string&)>& a_InData, KovoCreateApplicationFunc a_CreateApplication)
{
    CPassIterations passes(a_State);
    std::string error;
    const int status = DemoBenchRunGame(a_Name, a_Keys, {&passes}, error, a_InData, a_CreateApplication);
    // The first fault that stopped the run (the data copy, the benchmark's
    // own check, the program) names it.
    if (!error.empty() || !passes.m_Error.empty())
        error = error.empty() ? passes.m_Error : error;
    else if (status != 0)
        error = "kovo ended with status " + std::to_string(status);
    else if (!passes.m_Started)
        error = "the program did not reach its first frame of play";
    else if (!passes.m_Done)
        error = "the run ended after " + std::to_string(KovoProgramHooksPlayFrames()) +
                " frames of play, before the benchmark's passes were done";
    if (!error.empty())
    {
        a_State.SkipWithError(error.c_str());
        return;
    }
    // Reached only when the run quit after the iterations were done.
    a_State.counters["frames"] = static_cast<double>(passes.m_Frames);
}

// Holds the run at each pass of message processing once play has begun,
// until the benchmark's thread lets it go on.
class CDemoBenchSteppedProgram::CHook : public IKovoProgramHook
{
public:
    const char* GetHookName() const override { return "benchmark's steps"; }
    bool OnMessagePass() override
    {
        // Passes before the first frame of play go through without waiting.
        if (KovoProgramHooksPlayFrames() == 0)
            return false;
        // Hands control to the benchmark's thread, then waits until Pass releases m_Go.
        m_Back.release();
        m_Go.acquire();
        return false;
    }

    // Both start at zero, so each acquire waits for a release from the other thread.
    std::binary_semaphore m_Go{0};
    std::binary_semaphore m_Back{0};
    // Written by the run's thread before its last release of m_Back.
    bool m_Ended = false;
    int m_Status = 0;
    std::string m_Error;
};

CDemoBenchSteppedProgram* CDemoBenchSteppedProgram::Start(const std::string& a_Name, std::string& a_Error,
                                                           KovoCreateApplicationFunc a_CreateApplication,
                                                           const std::function<bool(std::string&)>& a_InData,
                                                           const std::vector<IKovoProgramHook*>& a_Hooks)
{
    // Static, so later calls hand back the first call's reason along with its program.
    static std::string s_Error;
    // The static's initializer runs only on the first call; it captures that call's arguments by
    // reference.
    static CDemoBenchSteppedProgram* s_Program = [&]() -> CDemoBenchSteppedProgram* {
        // Kept for the process: the run's thread waits on it to the end.
        auto* program = new CDemoBenchSteppedProgram;
        program->m_Hook = new CHook;
        CHook* hook = program->m_Hook;
        std::vector<IKovoProgramHook*> hooks = a_Hooks;
        hooks.push_back(hook);
        // The thread gets copies of the name, hooks and callbacks, so they outlive this call.
        std::thread([hook, hooks, a_Name, a_InData, a_CreateApplication] {
            hook->m_Status = DemoBenchRunGame(a_Name, std::string(), hooks, hook->m_Error, a_InData, a_CreateApplication);
            hook->m_Ended = true;
            // This last release wakes Start or Pass when the run ends before or during a step.
            hook->m_Back.release();
        }).detach();
        // Blocks until the run reaches its first played pass or ends.
        hook->m_Back.acquire();
        if (hook->m_Ended)
            s_Error = !hook->m_Error.empty() ? hook->m_Error
                      : "the run ended (status " + std::to_string(hook->m_Status) +
                            ") before its first frame of play";
        else
            DemoBenchScreenIs640x480(s_Error);
        if (s_Error.empty())
            return program;
        // The hook stays: the run's thread may still wait on it.
        delete program;
        return nullptr;
    }();
    a_Error = s_Error;
    return s_Program;
}

bool CDemoBenchSteppedProgram::Pass()
{
    if (m_Hook->m_Ended)
        return false;
    // Lets the run play one pass, then waits until it reaches the next message pass or ends.
    m_Hook->m_Go.release();
    m_Hook->m_Back.acquire();
    return !m_Hook->m_Ended;
}
