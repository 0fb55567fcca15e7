// Embeds Lua 5.4 for the benchmarks' twins.
#include "LuaTwin.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

CLuaTwin::CLuaTwin(const std::string& a_FileName) : m_State(luaL_newstate())
{
    if (!m_State)
    {
        m_Error = "no Lua state";
        return;
    }
    luaL_openlibs(m_State);
    const std::string path = std::string(NS_BENCH_DIR) + "/" + a_FileName;
    if (luaL_loadfile(m_State, path.c_str()) != LUA_OK || lua_pcall(m_State, 0, 1, 0) != LUA_OK)
    {
        m_Error = lua_tostring(m_State, -1);
        return;
    }
    if (!lua_isfunction(m_State, -1))
    {
        m_Error = path + " returned no function";
        return;
    }
    m_Function = luaL_ref(m_State, LUA_REGISTRYINDEX);
}

CLuaTwin::~CLuaTwin()
{
    if (m_State)
        lua_close(m_State);
}

int64_t CLuaTwin::Call(int64_t a_Argument)
{
    if (!Ok())
        return 0;
    lua_rawgeti(m_State, LUA_REGISTRYINDEX, m_Function);
    lua_pushinteger(m_State, a_Argument);
    if (lua_pcall(m_State, 1, 1, 0) != LUA_OK)
    {
        m_Error = lua_tostring(m_State, -1);
        lua_pop(m_State, 1);
        return 0;
    }
    const int64_t result = lua_tointeger(m_State, -1);
    lua_pop(m_State, 1);
    return result;
}

bool TimeLuaTwin(benchmark::State& a_State, const std::string& a_FileName, int64_t a_Argument, int64_t a_Expected)
{
    CLuaTwin lua(a_FileName);
    if (lua.Call(a_Argument) != a_Expected || !lua.Ok())
    {
        a_State.SkipWithError(lua.Ok() ? "Lua computed a wrong result" : lua.Error().c_str());
        return false;
    }
    for (auto _ : a_State)
        lua.Call(a_Argument);
    return true;
}
