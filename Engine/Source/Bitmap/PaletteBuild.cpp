// Palettes made from pixels: the octree builders ("good" in YUV, "fast" in
// RGB), the palOptimize refinement, and the builders by bitmap.
#include "BitmapInternal.h"
#include "PaletteCache.h"
#include "YUV.h"

#include "Engine/ErrorLog.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
struct OctNode
{
    // Children holds node indices, or -1 for none. Count is the number of pixels through the node.
    // C is the colour in the tree's own space: exact in a leaf, and the mean in an inner node
    // after MeansAndErrors. Error is an accumulated squared distance.
    int Children[8];
    int Parent;
    uint32_t Count;
    int ChildCount;
    int C[3];
    int RGB[3]; // the exact colour of a leaf, before any colour-space change
    uint64_t Error;
};

struct Octree
{
    std::vector<OctNode> Nodes;
    // Counts the leaves created, which is the number of distinct colours added.
    int Distinct = 0;

    // The root is node 0 and its parent is -1.
    Octree() { Nodes.push_back(Make(-1)); }

    static OctNode Make(int a_Parent)
    {
        OctNode n{};
        std::fill(n.Children, n.Children + 8, -1);
        n.Parent = a_Parent;
        return n;
    }

    void Add(int a, int b, int c, const int* a_RGB = nullptr)
    {
        int node = 0;
        Nodes[0].Count++;
        // Eight levels, from bit 7 down, each slot made of one bit of a, b and c. Example: a =
        // 200, b = 10, c = 255 go into slot 5 at the top. Only bits 7..0 are used, so callers
        // clamp to 0..255.
        for (int k = 7; k >= 0; --k)
        {
            const int slot = (((a >> k) & 1) << 2) | (((b >> k) & 1) << 1) | ((c >> k) & 1);
            // Nodes are always re-indexed rather than held by reference, because push_back may
            // move the array.
            int child = Nodes[node].Children[slot];
            if (child < 0)
            {
                child = static_cast<int>(Nodes.size());
                Nodes.push_back(Make(node));
                Nodes[node].Children[slot] = child;
                Nodes[node].ChildCount++;
            }
            node = child;
            Nodes[node].Count++;
        }
        OctNode& leaf = Nodes[node];
        // The first pixel to reach a leaf fixes its colour and counts it as distinct.
        if (leaf.Count == 1)
        {
            leaf.C[0] = a, leaf.C[1] = b, leaf.C[2] = c;
            for (int k = 0; k < 3; ++k)
                leaf.RGB[k] = a_RGB ? a_RGB[k] : leaf.C[k];
            ++Distinct;
        }
    }
};

// Visits every pixel of an image as R, G, B.
template <typename F>
void ForEachPixel(const geBitmap_Info* a_Info, const void* a_Bits, F a_Visit)
{
    const uint32_t bpp = PixelFormat_BytesPerPixel(a_Info->Format);
    if (!bpp || !a_Bits)
        return;
    for (int y = 0; y < a_Info->Height; ++y)
    {
        // Rows are RowPixels apart; GetColor advances the cursor across a row.
        auto* cursor = const_cast<uint8_t*>(static_cast<const uint8_t*>(a_Bits)) +
                       static_cast<size_t>(y) * a_Info->RowPixels * bpp;
        for (int x = 0; x < a_Info->Width; ++x)
        {
            int r, g, b, a;
            PixelFormat_GetColor(a_Info->Format, &cursor, &r, &g, &b, &a);
            a_Visit(r, g, b);
        }
    }
}

int Distance3(const int* a_A, const int* a_B)
{
    const int d0 = a_A[0] - a_B[0], d1 = a_A[1] - a_B[1], d2 = a_A[2] - a_B[2];
    return d0 * d0 + d1 * d1 + d2 * d2;
}

// Picks 256 entries, each pass taking the candidates at least the threshold
// away from those already taken; the threshold halves down to 0.
void ChooseEntries(const std::vector<std::array<int, 3>>& a_Candidates, int a_Out[256][3])
{
    int chosen = 0;
    if (a_Candidates.empty())
    {
        std::memset(a_Out, 0, sizeof(int) * 256 * 3);
        return;
    }
    // The threshold is a squared distance, halving 256, 128, ..., 1, 0. At 0 every candidate
    // passes, so with fewer than 256 candidates the same ones repeat until all 256 slots are
    // filled. Example: 3 candidates give 3 distinct entries followed by copies.
    for (int threshold = 256; chosen < 256; threshold /= 2)
    {
        for (const auto& c : a_Candidates)
        {
            if (chosen == 256)
                break;
            int nearest = -1;
            for (int i = 0; i < chosen; ++i)
            {
                const int d = Distance3(c.data(), a_Out[i]);
                if (nearest < 0 || d < nearest)
                    nearest = d;
            }
            // The first candidate is always taken, since nothing has been chosen yet.
            if (nearest < 0 || nearest >= threshold)
            {
                a_Out[chosen][0] = c[0], a_Out[chosen][1] = c[1], a_Out[chosen][2] = c[2];
                ++chosen;
            }
        }
    }
}

Palette* MakeRGBPalette(int a_Entries[256][3])
{
    Palette* pal = Palette_Create(GE_PIXELFORMAT_24BIT_RGB, 256);
    if (!pal)
        return nullptr;
    uint8_t rgb[768];
    for (int i = 0; i < 256; ++i)
        for (int k = 0; k < 3; ++k)
            rgb[i * 3 + k] = static_cast<uint8_t>(std::clamp(a_Entries[i][k], 0, 255));
    std::memcpy(pal->Data, rgb, sizeof(rgb));
    return pal;
}

// Mean colours of inner nodes and the errors, bottom-up (children always
// come after their parent in the node array).
void MeansAndErrors(Octree& a_Tree)
{
    auto& nodes = a_Tree.Nodes;
    // Runs in reverse index order, so every child is handled before its parent. Leaves keep their
    // exact colour.
    for (size_t i = nodes.size(); i-- > 0;)
    {
        OctNode& n = nodes[i];
        if (n.ChildCount == 0 || n.Count == 0)
            continue;
        uint64_t sum[3] = {0, 0, 0};
        for (int c : n.Children)
            if (c >= 0)
                for (int k = 0; k < 3; ++k)
                    sum[k] += static_cast<uint64_t>(nodes[c].C[k]) * nodes[c].Count;
        for (int k = 0; k < 3; ++k)
            n.C[k] = static_cast<int>(sum[k] / n.Count);
    }
    for (size_t i = nodes.size(); i-- > 0;)
    {
        OctNode& n = nodes[i];
        const OctNode& parent = n.Parent >= 0 ? nodes[n.Parent] : n;
        // The node's error is its count times the squared distance to its parent's mean, plus the
        // errors its children have already added. The root compares with itself and adds nothing
        // of its own.
        n.Error += static_cast<uint64_t>(n.Count) * Distance3(n.C, parent.C);
        if (n.Parent >= 0)
            nodes[n.Parent].Error += n.Error;
    }
}

void Prune(Octree& a_Tree, int a_Node)
{
    auto& nodes = a_Tree.Nodes;
    for (int s = 0; s < 8; ++s)
    {
        int child = nodes[a_Node].Children[s];
        if (child < 0)
            continue;
        // Drops children seen only once or with error below 2. Dropped nodes stay in the array but
        // are unlinked. A node that loses all its children becomes a leaf with its mean colour.
        if (nodes[child].Count < 2 || nodes[child].Error < 2)
        {
            nodes[a_Node].Children[s] = -1;
            nodes[a_Node].ChildCount--;
            continue;
        }
        Prune(a_Tree, child);
        // A chain of single-child nodes collapses: the lone grandchild takes the child's slot,
        // parent link and error.
        while (nodes[child].ChildCount == 1)
        {
            int only = -1;
            for (int c : nodes[child].Children)
                if (c >= 0)
                    only = c;
            nodes[only].Error = nodes[child].Error;
            nodes[only].Parent = a_Node;
            nodes[a_Node].Children[s] = only;
            child = only;
        }
    }
}

void CollectLeaves(const Octree& a_Tree, int a_Node, std::vector<int>& a_Leaves)
{
    const OctNode& n = a_Tree.Nodes[a_Node];
    if (n.ChildCount == 0)
    {
        a_Leaves.push_back(a_Node);
        return;
    }
    for (int c : n.Children)
        if (c >= 0)
            CollectLeaves(a_Tree, c, a_Leaves);
}

// Receives the palOptimize progress lines; by default they are discarded.
void (*g_TraceHook)(const char* Tag, const char* Text) = [](const char*, const char*) {};
} // namespace

Palette* createPalGood(const geBitmap_Info* Info, const void* Bits)
{
    Octree tree;
    // The tree is keyed on clamped Y, U, V, but each leaf remembers the pixel's RGB.
    ForEachPixel(Info, Bits, [&](int r, int g, int b) {
        int y, u, v;
        RGB_to_YUV(r, g, b, &y, &u, &v);
        const int rgb[3] = {r, g, b};
        tree.Add(std::clamp(y, 0, 255), std::clamp(u, 0, 255), std::clamp(v, 0, 255), rgb);
    });
    int entries[256][3];
    if (tree.Distinct <= 256)
    {
        // Few colours: the exact colours are the best palette. (Pruning
        // drops every colour seen only once, which would turn a small
        // image of distinct pixels into one average gray.)
        std::vector<std::array<int, 3>> exact;
        // Node 0 is the root and is skipped. For an image with no pixels the list stays empty and
        // the palette is all black. This path returns RGB directly, skipping the YUV conversion at
        // the end.
        for (size_t i = 1; i < tree.Nodes.size(); ++i)
            if (tree.Nodes[i].ChildCount == 0)
                exact.push_back({tree.Nodes[i].RGB[0], tree.Nodes[i].RGB[1], tree.Nodes[i].RGB[2]});
        ChooseEntries(exact, entries);
        return MakeRGBPalette(entries);
    }
    MeansAndErrors(tree);
    Prune(tree, 0);
    std::vector<int> leaves;
    CollectLeaves(tree, 0, leaves);

    std::vector<std::array<int, 3>> picked;
    if (leaves.size() < 256)
    {
        for (int l : leaves)
            picked.push_back({tree.Nodes[l].C[0], tree.Nodes[l].C[1], tree.Nodes[l].C[2]});
        ChooseEntries(picked, entries);
    }
    else
    {
        // Merge the leaves of least error until 256 remain.
        std::vector<std::vector<int>> buckets(1024);
        auto enter = [&](int a_Node) {
            const uint64_t e = tree.Nodes[a_Node].Error;
            if (e < 1023)
                buckets[e].push_back(a_Node);
            else
            {
                auto& last = buckets[1023];
                auto at = std::upper_bound(last.begin(), last.end(), e, [&](uint64_t v, int n) {
                    return v < tree.Nodes[n].Error;
                });
                last.insert(at, a_Node);
            }
        };
        for (int l : leaves)
            enter(l);
        size_t count = leaves.size();
        size_t bucket = 0;
        // Repeatedly unlinks the lowest-error leaf. A parent left without children becomes a leaf
        // itself and is bucketed, so the leaf count is unchanged. Otherwise the count drops by
        // one. Example: from a parent with 3 leaves, two removals lower the count by 2, and the
        // third makes the parent a leaf.
        while (count > 256)
        {
            while (bucket < 1024 && buckets[bucket].empty())
                ++bucket;
            if (bucket == 1024)
                break;
            const int node = buckets[bucket].front();
            buckets[bucket].erase(buckets[bucket].begin());
            const int parent = tree.Nodes[node].Parent;
            for (int& c : tree.Nodes[parent].Children)
                if (c == node)
                    c = -1;
            if (--tree.Nodes[parent].ChildCount == 0)
                enter(parent);
            else
                --count;
        }
        // Survivors are taken from the highest-error bucket down, and from the back of each
        // bucket, up to 256.
        for (int b = 1023; b >= 0 && picked.size() < 256; --b)
            for (size_t i = buckets[b].size(); i-- > 0 && picked.size() < 256;)
            {
                const OctNode& n = tree.Nodes[buckets[b][i]];
                picked.push_back({n.C[0], n.C[1], n.C[2]});
            }
        ChooseEntries(picked, entries);
    }
    // Both pruned paths hold YUV means, which are turned back into RGB here.
    for (auto& e : entries)
    {
        int r, g, b;
        YUV_to_RGB(e[0], e[1], e[2], &r, &g, &b);
        e[0] = r, e[1] = g, e[2] = b;
    }
    return MakeRGBPalette(entries);
}

Palette* createPalFast(const geBitmap_Info* Info, const void* Bits)
{
    Octree tree;
    // The tree is plain RGB with no pruning, so every leaf is one distinct colour.
    ForEachPixel(Info, Bits, [&](int r, int g, int b) { tree.Add(r, g, b); });
    std::vector<int> leaves;
    for (size_t i = 0; i < tree.Nodes.size(); ++i)
        if (tree.Nodes[i].ChildCount == 0 && i != 0)
            leaves.push_back(static_cast<int>(i));
    std::vector<int> candidates;
    // Keeps leaves seen more than limit times, lowering limit from 3 towards 0 until at least 256
    // remain. At 0 every leaf qualifies. Example: 300 colours each seen more than 3 times stop at
    // limit 3.
    for (uint32_t limit = 3;; --limit)
    {
        candidates.clear();
        for (int l : leaves)
            if (tree.Nodes[l].Count > limit)
                candidates.push_back(l);
        if (candidates.size() >= 256 || limit == 0)
            break;
    }
    // Most frequent first, with ties in node order, so ChooseEntries takes frequent colours before
    // rare ones.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&](int a, int b) { return tree.Nodes[a].Count > tree.Nodes[b].Count; });
    std::vector<std::array<int, 3>> picked;
    for (int c : candidates)
        picked.push_back({tree.Nodes[c].C[0], tree.Nodes[c].C[1], tree.Nodes[c].C[2]});
    int entries[256][3];
    ChooseEntries(picked, entries);
    return MakeRGBPalette(entries);
}

void palOptimize(const geBitmap_Info* Info, const void* Bits, uint8_t* PaletteRGB, int Used,
                 int SampleBudget)
{
    static const int steps[] = {1009, 757, 499, 401, 307, 239, 197, 157, 131,
                                103,  67,  41,  29,  17,  13,  7,   4,   1};
    const uint32_t bpp = PixelFormat_BytesPerPixel(Info->Format);
    if (Used < 1 || Used > 256 || !bpp || !Bits || Info->Height <= 0 || Info->RowPixels <= 0)
        return;
    // Entries past Used become copies of the last used entry. Any match on them is folded back to
    // Used - 1.
    for (int i = Used; i < 256; ++i)
        std::memcpy(PaletteRGB + i * 3, PaletteRGB + (Used - 1) * 3, 3);

    // Pixels are counted by RowPixels, and the pixel offset is linear, so samples can include row
    // padding beyond Width.
    const int64_t pixels = static_cast<int64_t>(Info->Height) * Info->RowPixels;
    uint8_t saved[768];
    std::memcpy(saved, PaletteRGB, sizeof(saved));
    int64_t previousMse = -1;
    int64_t totalSamples = 0;
    for (int step : steps)
    {
        PaletteCache* cache = PaletteCache_Create(PaletteRGB);
        if (!cache)
            return;
        int64_t sums[256][3] = {};
        int64_t counts[256] = {};
        int64_t error = 0, samples = 0;
        // Each pass samples every step-th pixel. The steps shrink to 1, which is a full pass.
        for (int64_t p = 0; p < pixels; p += step)
        {
            auto* cursor = const_cast<uint8_t*>(static_cast<const uint8_t*>(Bits)) + p * bpp;
            int r, g, b, a;
            PixelFormat_GetColor(Info->Format, &cursor, &r, &g, &b, &a);
            int index = PaletteCache_Find(cache, r, g, b);
            if (index >= Used)
                index = Used - 1;
            const uint8_t* e = PaletteRGB + index * 3;
            sums[index][0] += r, sums[index][1] += g, sums[index][2] += b;
            counts[index]++;
            error += (r - e[0]) * (r - e[0]) + (g - e[1]) * (g - e[1]) + (b - e[2]) * (b - e[2]);
            ++samples;
        }
        PaletteCache_Destroy(&cache);
        if (samples == 0)
            continue;
        // Scaled by 256 to keep fractions in integers. Example: an error of 1000 over 40 samples
        // gives 6400.
        const int64_t mse = error * 256 / samples;
        char line[128];
        std::snprintf(line, sizeof(line), "mse*256 = %7d , extrastep = %4d, samples = %7d\n",
                      static_cast<int>(mse), step - 1, static_cast<int>(samples));
        g_TraceHook("palOptimize", line);
        // An improvement or a tie saves the palette as the best so far. A final full pass without
        // improvement restores the best and stops.
        if (previousMse < 0 || mse < previousMse)
            std::memcpy(saved, PaletteRGB, sizeof(saved));
        else if (step == 1)
        {
            std::memcpy(PaletteRGB, saved, sizeof(saved));
            return;
        }
        else if (mse == previousMse)
            std::memcpy(saved, PaletteRGB, sizeof(saved));
        totalSamples += samples;
        // A positive budget stops after that many samples in total; 0 means no limit.
        if (SampleBudget > 0 && totalSamples >= SampleBudget)
            return;
        for (int i = 0; i < 256; ++i)
        {
            if (!counts[i])
                continue;
            for (int k = 0; k < 3; ++k)
            {
                // Moves each used entry halfway towards the mean of its samples, rounding away
                // from zero. Example: an entry of 100 with mean 105 becomes 103, and with mean 95
                // becomes 97.
                const int mean = static_cast<int>(sums[i][k] / counts[i]);
                const int correction = mean - PaletteRGB[i * 3 + k];
                const int half = correction > 0 ? (correction + 1) / 2 : -((-correction + 1) / 2);
                PaletteRGB[i * 3 + k] = static_cast<uint8_t>(std::clamp(PaletteRGB[i * 3 + k] + half, 0, 255));
            }
        }
        const int64_t change = previousMse < 0 ? mse : (mse > previousMse ? mse - previousMse : previousMse - mse);
        previousMse = mse;
        // At the full pass, a change in mse below 50 ends the refinement.
        if (step == 1 && change < 50)
            return;
    }
}

namespace
{
Palette_Builder g_Builder = createPalGood;
}

Palette_Builder Palette_SetBuilder(Palette_Builder Builder)
{
    Palette_Builder old = g_Builder;
    // A null builder restores createPalGood. The previous builder is returned.
    g_Builder = Builder ? Builder : createPalGood;
    return old;
}

Palette* Palette_CreateFromBits(const geBitmap_Info* Info, const void* Bits)
{
    if (!Info)
        return nullptr;
    if (PixelFormat_IsPalettized(Info->Format))
    {
        // A palettized source yields its own palette with a new reference, which the caller must
        // destroy.
        if (Info->Palette && Palette_CreateRef(Info->Palette))
            return Info->Palette;
        ERRORLOG_ADD(21);
        return nullptr;
    }
    if (Info->Format == GE_PIXELFORMAT_8BIT_GRAY)
    {
        // The gray ramp is an 8-bit gray palette, not 24-bit RGB, with entry i equal to i.
        Palette* ramp = Palette_Create(GE_PIXELFORMAT_8BIT_GRAY, 256);
        if (ramp)
            for (int i = 0; i < 256; ++i)
                ramp->Data[i] = static_cast<uint8_t>(i);
        return ramp;
    }
    if (!PixelFormat_IsRaw(Info->Format))
    {
        ERRORLOG_ADD(21);
        return nullptr;
    }
    // Bits is not checked here. With null Bits the built-in builders see no pixels and give an
    // all-black palette.
    return g_Builder(Info, Bits);
}

Palette* Palette_CreateFromBitmap(geBitmap* Bitmap, int Optimize)
{
    if (!Bitmap)
        return nullptr;
    if (Bitmap->Info.Palette)
    {
        Palette_CreateRef(Bitmap->Info.Palette);
        return Bitmap->Info.Palette;
    }
    geBitmap* lock = nullptr;
    // Level 0 is read as 24-bit RGB through a lock, and the builder works on the lock's info and
    // bits.
    if (!geBitmap_LockForReadFormat(Bitmap, &lock, 0, 0, GE_PIXELFORMAT_24BIT_RGB, 0, 0))
        return nullptr;
    geBitmap_Info info;
    geBitmap_GetInfo(lock, &info, nullptr);
    const void* bits = geBitmap_GetBits(lock);
    Palette* pal = bits ? g_Builder(&info, bits) : nullptr;
    // Refinement runs only when the builder returned a 256-entry 24-bit RGB system palette, since
    // another builder may return something else.
    if (pal && Optimize && pal->Data && pal->Format == GE_PIXELFORMAT_24BIT_RGB && pal->Size == 256)
        palOptimize(&info, bits, pal->Data, 256, 0);
    geBitmap_UnLockNoChange(lock);
    return pal;
}
