// A benchmark's Lua 5.4 twin: a .lua file beside the benchmarks that, loaded
// into an embedded interpreter, returns the function to time. Run by hand
// with `lua5.4 FILE.lua` the same file times itself.
#pragma once

#include <cstdint>
#include <string>

namespace benchmark
{
class State;
}
struct lua_State;

class CLuaTwin
{
public:
    // Loads the file from the benchmark folder; Ok() tells whether it worked.
    explicit CLuaTwin(const std::string& a_FileName);
    ~CLuaTwin();
    CLuaTwin(const CLuaTwin&) = delete;
    CLuaTwin& operator=(const CLuaTwin&) = delete;

    bool Ok() const { return m_Error.empty(); }
    const std::string& Error() const { return m_Error; }

    // Calls the function with one integer; its first result as an integer
    // (0, and Error() set, when the call failed).
    int64_t Call(int64_t a_Argument);

private:
    lua_State* m_State = nullptr;
    int m_Function = 0;  // registry reference
    std::string m_Error;
};

// Times the file's function called with a_Argument; false (the benchmark
// skipped with the reason) when it cannot run or does not give a_Expected.
bool TimeLuaTwin(benchmark::State& a_State, const std::string& a_FileName, int64_t a_Argument, int64_t a_Expected);
