// The nearest-colour cache: exact answers are remembered per colour, other
// colours search the candidates of their grid cell, or all entries.
#include "PaletteCache.h"

#include "Engine/ErrorLog.h"

#include <new>
#include <unordered_map>
#include <vector>

// Holds a private copy of the 256 palette triples, a map from packed colour to an index already
// chosen, and 4097 candidate lists indexed by a grid cell 16 levels wide per axis.
struct PaletteCache
{
    uint8_t RGB[768];
    std::unordered_map<uint32_t, int> Exact;
    std::vector<int> Cells[4097];
};

namespace
{
// Packs three 0..255 components as 0xRRGGBB, so (1, 2, 3) becomes 0x010203.
uint32_t Key(int a_R, int a_G, int a_B)
{
    return (static_cast<uint32_t>(a_R) << 16) | (static_cast<uint32_t>(a_G) << 8) |
           static_cast<uint32_t>(a_B);
}

// Squared distance; the square root is skipped because only the order of distances is compared.
int Distance(const uint8_t* a_Entry, int a_R, int a_G, int a_B)
{
    const int dr = a_Entry[0] - a_R, dg = a_Entry[1] - a_G, db = a_Entry[2] - a_B;
    return dr * dr + dg * dg + db * db;
}
} // namespace

PaletteCache* PaletteCache_Create(const uint8_t* PaletteRGB)
{
    auto* cache = new (std::nothrow) PaletteCache;
    if (!cache)
    {
        ERRORLOG_ADD(20);
        return nullptr;
    }
    static const int neighbours[8] = {0, 1, 16, 17, 256, 257, 272, 273};
    for (int i = 0; i < 256; ++i)
    {
        const uint8_t* e = PaletteRGB + i * 3;
        cache->RGB[i * 3] = e[0];
        cache->RGB[i * 3 + 1] = e[1];
        cache->RGB[i * 3 + 2] = e[2];
        // The lowest index keeps an exact colour, as the fallback search does.
        cache->Exact.emplace(Key(e[0], e[1], e[2]), i);
        // Each entry's cell is its components divided by 16, so (40, 200, 7) gives 2*256 + 12*16 +
        // 0 = 704. It is also listed in the seven cells one step higher on each axis, so every
        // cell collects entries from two 16-wide bands per axis.
        const int cell = (e[0] / 16) * 256 + (e[1] / 16) * 16 + e[2] / 16;
        for (int n : neighbours)
            if (cell + n <= 4096)
                cache->Cells[cell + n].push_back(i);
    }
    return cache;
}

int PaletteCache_Find(PaletteCache* Cache, int R, int G, int B)
{
    const uint32_t key = Key(R & 0xFF, G & 0xFF, B & 0xFF);
    auto hit = Cache->Exact.find(key);
    if (hit != Cache->Exact.end())
        return hit->second;
    // Adding 8 rounds to the nearer grid line: R = G = B = 40 gives 3*256 + 3*16 + 3 = 819, whose
    // list holds the entries with every component in 32..63.
    int cell = ((R + 8) / 16) * 256 + ((G + 8) / 16) * 16 + (B + 8) / 16;
    // A component of 248 or more rounds up to 16, which lands past the 4096 grid cells, so such
    // colours share the last list.
    if (cell > 4096)
        cell = 4096;
    const std::vector<int>& candidates = Cache->Cells[cell];
    int best = 0, bestDistance = -1;
    if (!candidates.empty())
    {
        for (int i : candidates)
        {
            const int d = Distance(Cache->RGB + i * 3, R, G, B);
            // Strict less-than keeps the earlier entry on a tie.
            if (bestDistance < 0 || d < bestDistance)
                best = i, bestDistance = d;
        }
    }
    else
    {
        for (int i = 0; i < 256; ++i)
        {
            const int d = Distance(Cache->RGB + i * 3, R, G, B);
            if (bestDistance < 0 || d < bestDistance)
                best = i, bestDistance = d;
        }
    }
    // The answer is remembered, so the map grows by one entry for each distinct colour asked.
    Cache->Exact[key] = best;
    return best;
}

void PaletteCache_Destroy(PaletteCache** Cache)
{
    if (Cache)
    {
        delete *Cache;
        *Cache = nullptr;
    }
}
