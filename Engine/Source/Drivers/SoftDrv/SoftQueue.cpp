// The frame's drawing kept for the band threads.
#include "SoftQueue.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace
{
// Kept drawing is drawn when this much has piled up, bounding the memory.
constexpr size_t MAX_COMMANDS = 16384;
// Commands a thread sets up at a time: enough that taking a slice costs
// little beside it, few enough that the threads share the work evenly.
constexpr uint32_t SLICE = 16;
constexpr uint32_t MAX_SLICES = (MAX_COMMANDS + SLICE - 1) / SLICE;

bool SameBits(float a_A, float a_B)
{
    uint32_t a, b;
    std::memcpy(&a, &a_A, sizeof a);
    std::memcpy(&b, &a_B, sizeof b);
    return a == b;
}

// How many polygons ahead the lines for keeping them are asked for.
constexpr size_t AHEAD = 16;

// Asks for the lines of a_Count items a_Items past the end of the list, to
// write them (a plain prefetch would bring them in shared, and the writes
// would wait all the same).
template <typename T>
void Ahead(const std::vector<T>& a_List, size_t a_Items, size_t a_Count = 1)
{
    if (a_List.size() + a_Items + a_Count > a_List.capacity())
        return;
    const char* at = reinterpret_cast<const char*>(a_List.data() + a_List.size() + a_Items);
    for (size_t i = 0; i < a_Count * sizeof(T); i += 64)
    {
#if defined(__x86_64__) || defined(__i386__)
        asm volatile("prefetchw %0" : : "m"(at[i]));
#else
        __builtin_prefetch(at + i, 1);
#endif
    }
}

uint32_t Flags(const SoftSpanSetup& a_S)
{
    return static_cast<uint32_t>(a_S.Clamp) | static_cast<uint32_t>(a_S.ZTest) << 1 |
           static_cast<uint32_t>(a_S.ZWrite) << 2 | static_cast<uint32_t>(a_S.Fog) << 3;
}

// All but the planes, origin and alpha the same, to the bit. (Neighbouring
// fields are not compared one after the other and the flags are read one by
// one: the caller has just written them one by one, and a read across
// several of those writes would wait for them to reach the cache.)
bool SameMaterial(const SoftSpanSetup& a_A, const SoftSpanSetup& a_B)
{
    return a_A.FogB == a_B.FogB && a_A.Texels == a_B.Texels && a_A.TexW == a_B.TexW && a_A.TexH == a_B.TexH &&
           SameBits(a_A.TexUScale, a_B.TexUScale) && SameBits(a_A.TexUOffset, a_B.TexUOffset) &&
           SameBits(a_A.TexVScale, a_B.TexVScale) && SameBits(a_A.TexVOffset, a_B.TexVOffset) &&
           a_A.Lightmap == a_B.Lightmap && a_A.FogMap == a_B.FogMap && a_A.LmW == a_B.LmW && a_A.LmH == a_B.LmH &&
           SameBits(a_A.LmUScale, a_B.LmUScale) && SameBits(a_A.LmUOffset, a_B.LmUOffset) &&
           SameBits(a_A.LmVScale, a_B.LmVScale) && SameBits(a_A.LmVOffset, a_B.LmVOffset) &&
           SameBits(a_A.FogStart, a_B.FogStart) && SameBits(a_A.FogEnd, a_B.FogEnd) && a_A.FogR == a_B.FogR &&
           Flags(a_A) == Flags(a_B) && a_A.FogG == a_B.FogG;
}

#if defined(__x86_64__) || defined(__i386__)
void Relax()
{
    _mm_pause();
}
#else
void Relax()
{
}
#endif

void ClearRows(const SoftTarget& a_T, const DRV_Rect& a_R, bool a_Color, bool a_Depth)
{
    const int32_t top = std::max(a_R.Top, a_T.BandTop), bottom = std::min(a_R.Bottom, a_T.BandBottom - 1);
    if (top > bottom)
        return;
    const size_t width = static_cast<size_t>(a_R.Right - a_R.Left + 1);
    // A clear of whole rows is one run of memory.
    const bool whole = a_R.Left == 0 && a_R.Right == a_T.Width - 1;
    const size_t runs = whole ? 1 : static_cast<size_t>(bottom - top + 1);
    const size_t run = whole ? width * static_cast<size_t>(bottom - top + 1) : width;
    for (size_t i = 0; i < runs; ++i)
    {
        const size_t at = (static_cast<size_t>(top) + i) * a_T.Width + a_R.Left;
        if (a_Color)
            std::fill_n(a_T.Color + at, run, 0u);
        if (a_Depth)
            std::fill_n(a_T.Depth + at, run, 0.0f);
    }
}
} // namespace

void SoftQueue::SetThreads(int32_t a_Threads)
{
    Flush();
    m_Bands.SetThreads(a_Threads);
}

void SoftQueue::Polygon(const SoftTarget& a_T, const ScreenVertex* a_V, int32_t a_Count,
                        const SoftRasterBasis& a_Basis, const SoftSpanSetup& a_S)
{
    if (!a_V || a_Count < 3)
        return;
    if (m_Bands.Threads() <= 1)
    {
        SoftSpanSetup s = a_S;
        SoftRaster_Planes(a_V, a_Basis, &s);
        SoftRaster_Scan(a_T, a_V, a_Count, s, SoftSpan_PickFast(s));
        return;
    }
    float minY = a_V[0].y, maxY = a_V[0].y;
    for (int32_t i = 1; i < a_Count; ++i)
        minY = std::min(minY, a_V[i].y), maxY = std::max(maxY, a_V[i].y);
    Begin(a_T);
    // The other threads read what the last flush kept, so each line written
    // here must first come back from their caches, and those waits would
    // queue up one behind the other: the lines a few polygons ahead are
    // asked for now (inside what the lists hold already, so never past
    // their memory).
    Ahead(m_Vertices, AHEAD * static_cast<size_t>(a_Count), static_cast<size_t>(a_Count));
    Ahead(m_Polygons, AHEAD);
    Ahead(m_Commands, AHEAD);
    if (m_Materials.empty() || !SameMaterial(m_Materials.back(), a_S))
        m_Materials.push_back(a_S);
    const auto first = static_cast<uint32_t>(m_Vertices.size());
    m_Vertices.insert(m_Vertices.end(), a_V, a_V + a_Count);
    m_Polygons.push_back(PolygonWork{a_Basis, first, a_Count, static_cast<uint32_t>(m_Materials.size() - 1)});
    // The check accepted only finite points well inside the int range.
    Add(Kind::Polygon, static_cast<int32_t>(std::floor(minY)) - 1, static_cast<int32_t>(std::ceil(maxY)) + 1,
        static_cast<uint32_t>(m_Polygons.size() - 1));
}

void SoftQueue::Blit(const SoftTarget& a_T, const SoftBlitSource& a_Source, const DRV_Rect& a_R, int32_t a_X,
                     int32_t a_Y)
{
    if (m_Bands.Threads() <= 1)
    {
        SoftBlit_Fast(a_T, a_Source, a_R, a_X, a_Y);
        return;
    }
    Begin(a_T);
    m_Others.push_back(OtherWork{a_Source, a_R, a_X, a_Y, false, false});
    const int64_t top = a_Y, bottom = static_cast<int64_t>(a_Y) + a_R.Bottom - a_R.Top;
    Add(Kind::Blit, static_cast<int32_t>(std::clamp<int64_t>(top, INT32_MIN, INT32_MAX)),
        static_cast<int32_t>(std::clamp<int64_t>(bottom, INT32_MIN, INT32_MAX)),
        static_cast<uint32_t>(m_Others.size() - 1));
}

void SoftQueue::Clear(const SoftTarget& a_T, const DRV_Rect& a_R, bool a_Color, bool a_Depth)
{
    if (a_R.Left > a_R.Right || a_R.Top > a_R.Bottom || (!a_Color && !a_Depth))
        return;
    if (m_Bands.Threads() <= 1)
    {
        ClearRows(a_T, a_R, a_Color, a_Depth);
        return;
    }
    Begin(a_T);
    m_Others.push_back(OtherWork{SoftBlitSource{}, a_R, 0, 0, a_Color, a_Depth});
    Add(Kind::Clear, a_R.Top, a_R.Bottom, static_cast<uint32_t>(m_Others.size() - 1));
}

void SoftQueue::Begin(const SoftTarget& a_T)
{
    if (!m_Commands.empty() && (a_T.Color != m_Target.Color || a_T.Depth != m_Target.Depth ||
                                a_T.Width != m_Target.Width || a_T.Height != m_Target.Height))
        Flush();
    m_Target = a_T;
}

void SoftQueue::Add(Kind a_What, int32_t a_Top, int32_t a_Bottom, uint32_t a_Index)
{
    m_Commands.push_back(Command{a_Top, a_Bottom, a_What, a_Index});
    if (m_Commands.size() >= MAX_COMMANDS)
        Flush();
}

void SoftQueue::Draw(const Command& a_C, const SoftTarget& a_T) const
{
    if (a_C.What == Kind::Polygon)
    {
        const PolygonWork& p = m_Polygons[a_C.Index];
        const ReadyPolygon& r = m_Ready[a_C.Index];
        SoftRaster_Scan(a_T, m_Vertices.data() + p.First, p.Count, r.Setup, r.Span);
        return;
    }
    const OtherWork& o = m_Others[a_C.Index];
    if (a_C.What == Kind::Blit)
        SoftBlit_Fast(a_T, o.Source, o.Rect, o.X, o.Y);
    else
        ClearRows(a_T, o.Rect, o.Color, o.Depth);
}

void SoftQueue::SetUpSlices()
{
    const auto count = static_cast<uint32_t>(m_Polygons.size());
    const uint32_t slices = (count + SLICE - 1) / SLICE;
    for (;;)
    {
        // Relaxed: the flush's polygons were published by the run's start.
        const uint32_t slice = m_NextSlice.fetch_add(1, std::memory_order_relaxed);
        if (slice >= slices)
            return;
        const uint32_t end = std::min(count, (slice + 1) * SLICE);
        for (uint32_t i = slice * SLICE; i < end; ++i)
        {
            const PolygonWork& p = m_Polygons[i];
            ReadyPolygon& r = m_Ready[i];
            r.Setup = m_Materials[p.Material];
            SoftRaster_Planes(m_Vertices.data() + p.First, p.Basis, &r.Setup);
            r.Span = SoftSpan_PickFast(r.Setup);
        }
        m_SliceDone[slice].store(m_Flush, std::memory_order_release);
    }
}

void SoftQueue::WaitForSlice(uint32_t a_Slice) const
{
    while (m_SliceDone[a_Slice].load(std::memory_order_acquire) != m_Flush)
        Relax();
}

void SoftQueue::Flush()
{
    if (m_Commands.empty())
        return;
    if (!m_SliceDone)
        m_SliceDone = std::make_unique<std::atomic<uint32_t>[]>(MAX_SLICES);
    // A slice counts as set up when it holds this flush's number; after a
    // full turn of the numbers the marks start again from none.
    if (++m_Flush == 0)
    {
        for (uint32_t i = 0; i < MAX_SLICES; ++i)
            m_SliceDone[i].store(0, std::memory_order_relaxed);
        m_Flush = 1;
    }
    if (m_Ready.size() < m_Polygons.size())
        m_Ready.resize(m_Polygons.size());
    m_NextSlice.store(0, std::memory_order_relaxed);
    m_Bands.Run(m_Target.Height, [this](int32_t a_Top, int32_t a_Bottom) {
        // Every thread sets up slices until all are taken, so a thread only
        // ever waits for a slice another one is working on.
        SetUpSlices();
        SoftTarget band = m_Target;
        band.BandTop = a_Top;
        band.BandBottom = a_Bottom;
        uint32_t ready = 0; // polygons before it are set up
        for (const Command& c : m_Commands)
        {
            if (c.Bottom < a_Top || c.Top >= a_Bottom)
                continue;
            if (c.What == Kind::Polygon && c.Index >= ready)
            {
                WaitForSlice(c.Index / SLICE);
                ready = (c.Index / SLICE + 1) * SLICE;
            }
            Draw(c, band);
        }
    });
    m_Commands.clear();
    m_Polygons.clear();
    m_Materials.clear();
    m_Others.clear();
    m_Vertices.clear();
}

void SoftQueue::Stop()
{
    m_Commands.clear();
    m_Polygons.clear();
    m_Materials.clear();
    m_Others.clear();
    m_Vertices.clear();
    m_Bands.Stop();
}
