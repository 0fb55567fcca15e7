// The program's hooks around a run.
#include "IKovoProgramHook.h"

#include <algorithm>

namespace
{
std::vector<IKovoProgramHook*> g_Hooks;
int g_PlayFrames = 0;
int g_SubLevelLoads = 0;
} // namespace

void KovoAddProgramHook(IKovoProgramHook* a_Hook)
{
    // A null or already listed hook is skipped, so each hook is called once per event, in the
    // order it was first added.
    if (a_Hook != nullptr && std::find(g_Hooks.begin(), g_Hooks.end(), a_Hook) == g_Hooks.end())
        g_Hooks.push_back(a_Hook);
}

void KovoRemoveProgramHook(IKovoProgramHook* a_Hook)
{
    // Removes every copy; a hook that is not listed leaves the list unchanged.
    g_Hooks.erase(std::remove(g_Hooks.begin(), g_Hooks.end(), a_Hook), g_Hooks.end());
}

const std::vector<IKovoProgramHook*>& KovoGetProgramHooks()
{
    return g_Hooks;
}

bool KovoProgramHooksMessagePass()
{
    // Every hook sees every pass, even after one asked to quit.
    bool quit = false;
    for (IKovoProgramHook* hook : g_Hooks)
        quit = hook->OnMessagePass() || quit;
    return quit;
}

bool KovoProgramHooksInputToCome()
{
    return std::any_of(g_Hooks.begin(), g_Hooks.end(),
                       [](const IKovoProgramHook* a_Hook) { return a_Hook->HasInputToCome(); });
}

void KovoProgramHooksCreateGame()
{
    // Both counters restart with each game made, before any hook sees OnCreateGame.
    g_PlayFrames = 0;
    g_SubLevelLoads = 0;
    for (IKovoProgramHook* hook : g_Hooks)
        hook->OnCreateGame();
}

void KovoProgramHooksPlayFrameBegin()
{
    // Counted as begun, so a frame that ends in a quit counts.
    const int done = g_PlayFrames++;
    // For the first frame after CreateGame, hooks receive 0 while the counter already reads 1.
    for (IKovoProgramHook* hook : g_Hooks)
        hook->OnPlayFrameBegin(done);
}

void KovoProgramHooksPlayFrameEnd()
{
    for (IKovoProgramHook* hook : g_Hooks)
        hook->OnPlayFrameEnd(g_PlayFrames - 1);
}

void KovoProgramHooksSubLevelLoad(const std::string& a_Name)
{
    // Incremented before the calls, so the first load passes 1.
    ++g_SubLevelLoads;
    for (IKovoProgramHook* hook : g_Hooks)
        hook->OnSubLevelLoad(a_Name, g_SubLevelLoads);
}

void KovoProgramHooksGameEnd()
{
    for (IKovoProgramHook* hook : g_Hooks)
        hook->OnGameEnd();
}

int KovoProgramHooksPlayFrames()
{
    return g_PlayFrames;
}

int KovoProgramHooksSubLevelLoads()
{
    return g_SubLevelLoads;
}
