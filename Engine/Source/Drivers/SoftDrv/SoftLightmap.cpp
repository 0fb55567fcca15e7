// Lightmap cache: entries keyed by the request, which is the world surface's
// record and lives as long as the world; a reset empties the cache whenever
// the engine re-attaches its worlds.
#include "SoftLightmap.h"

#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

namespace
{
constexpr int32_t MAX_LIGHTMAP_SIDE = 1024; // texels; a larger surface is drawn unlit

struct Entry
{
    int32_t Width = 0, Height = 0, MinS = 0, MinT = 0, FaceIndex = 0;
    std::vector<uint8_t> Light, Fog;
    bool HasFog = false;
    uint64_t LastUse = 0;
};

std::unordered_map<const DRV_LightmapRequest*, Entry> g_Cache;
int64_t g_Bytes = 0;
uint64_t g_Clock = 0;
// Maps removed while drawing that is kept may still read them: freed only when
// the driver says that drawing is done.
std::vector<std::vector<uint8_t>> g_Retired;

int64_t EntryBytes(const Entry& a_E)
{
    return static_cast<int64_t>(a_E.Light.size() + a_E.Fog.size());
}

void Remove(std::unordered_map<const DRV_LightmapRequest*, Entry>::iterator a_It)
{
    g_Bytes -= EntryBytes(a_It->second);
    g_Retired.push_back(std::move(a_It->second.Light));
    g_Retired.push_back(std::move(a_It->second.Fog));
    g_Cache.erase(a_It);
}

// Removes the least recently used entries (never the one being filled) until
// Bytes more fit.
void MakeRoom(int64_t a_Bytes, const DRV_LightmapRequest* a_Keep, int32_t* a_Counters)
{
    if (g_Bytes + a_Bytes <= SOFT_LIGHTMAP_BUDGET)
        return;
    ++a_Counters[SOFT_CACHE_FULL];
    while (g_Bytes + a_Bytes > SOFT_LIGHTMAP_BUDGET)
    {
        auto oldest = g_Cache.end();
        for (auto it = g_Cache.begin(); it != g_Cache.end(); ++it)
            if (it->first != a_Keep && (oldest == g_Cache.end() || it->second.LastUse < oldest->second.LastUse))
                oldest = it;
        if (oldest == g_Cache.end())
            return; // only the new one is left: it stays even when over budget
        Remove(oldest);
        ++a_Counters[SOFT_CACHE_REMOVE];
    }
}
} // namespace

bool SoftLightmap_Get(DRV_LightmapRequest* a_Request, DRV_SetupLightmapFunc a_Setup, int32_t* a_Counters,
                      SoftLightmapView* a_View)
{
    if (!a_Request || !a_Setup || !a_View)
        return false;
    int32_t changed = 0;
    a_Setup(a_Request, &changed);
    const int32_t w = a_Request->Width, h = a_Request->Height;
    auto it = g_Cache.find(a_Request);
    if (!a_Request->LightmapData || w <= 0 || h <= 0 || w > MAX_LIGHTMAP_SIDE || h > MAX_LIGHTMAP_SIDE)
    {
        if (it != g_Cache.end())
            Remove(it);
        return false;
    }
    const bool hasFog = a_Request->FogData != nullptr;
    const bool hit = it != g_Cache.end() && !changed && it->second.Width == w && it->second.Height == h &&
                     it->second.MinS == a_Request->MinS && it->second.MinT == a_Request->MinT &&
                     it->second.FaceIndex == a_Request->FaceIndex && it->second.HasFog == hasFog;
    if (!hit)
    {
        ++a_Counters[SOFT_CACHE_LIGHTMAP_MISS];
        const size_t bytes = static_cast<size_t>(w) * h * 3;
        if (it != g_Cache.end())
            Remove(it);
        MakeRoom(static_cast<int64_t>(bytes * (hasFog ? 2 : 1)), a_Request, a_Counters);
        Entry& e = g_Cache[a_Request];
        e.Width = w;
        e.Height = h;
        e.MinS = a_Request->MinS;
        e.MinT = a_Request->MinT;
        e.FaceIndex = a_Request->FaceIndex;
        e.HasFog = hasFog;
        e.Light.assign(a_Request->LightmapData, a_Request->LightmapData + bytes);
        if (hasFog)
            e.Fog.assign(a_Request->FogData, a_Request->FogData + bytes);
        g_Bytes += EntryBytes(e);
        it = g_Cache.find(a_Request);
    }
    Entry& e = it->second;
    e.LastUse = ++g_Clock;
    a_View->Light = e.Light.data();
    a_View->Fog = e.HasFog ? e.Fog.data() : nullptr;
    a_View->Width = e.Width;
    a_View->Height = e.Height;
    a_View->MinS = e.MinS;
    a_View->MinT = e.MinT;
    return true;
}

void SoftLightmap_Flush(int32_t* a_Counters)
{
    if (!g_Cache.empty() && a_Counters)
        ++a_Counters[SOFT_CACHE_FLUSH];
    for (auto it = g_Cache.begin(); it != g_Cache.end();)
        Remove(it++);
    g_Bytes = 0;
}

void SoftLightmap_ReleaseRetired()
{
    g_Retired.clear();
}

int64_t SoftLightmap_Bytes()
{
    return g_Bytes;
}

