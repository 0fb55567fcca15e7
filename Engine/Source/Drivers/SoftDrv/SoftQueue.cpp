// The frame's drawing kept for the band threads.
#include "SoftQueue.h"

#include <algorithm>

namespace
{
// Kept drawing is drawn when this much has piled up, bounding the memory.
constexpr size_t MAX_COMMANDS = 16384;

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

void SoftQueue::Polygon(const SoftTarget& a_T, const ScreenVertex* a_V, int32_t a_Count, const SoftSpanSetup& a_S,
                        SoftSpanFunc a_Span)
{
    if (m_Bands.Threads() <= 1)
    {
        SoftRaster_Scan(a_T, a_V, a_Count, a_S, a_Span);
        return;
    }
    if (!a_V || a_Count < 3)
        return;
    float minY = a_V[0].y, maxY = a_V[0].y;
    for (int32_t i = 1; i < a_Count; ++i)
        minY = std::min(minY, a_V[i].y), maxY = std::max(maxY, a_V[i].y);
    Command c{};
    c.What = Kind::Polygon;
    // The set-up accepted only finite points well inside the int range.
    c.Top = static_cast<int32_t>(std::floor(minY)) - 1;
    c.Bottom = static_cast<int32_t>(std::ceil(maxY)) + 1;
    c.Setup = a_S;
    c.Span = a_Span;
    c.First = static_cast<uint32_t>(m_Vertices.size());
    c.Count = a_Count;
    m_Vertices.insert(m_Vertices.end(), a_V, a_V + a_Count);
    Add(a_T, c);
}

void SoftQueue::Blit(const SoftTarget& a_T, const SoftBlitSource& a_Source, const DRV_Rect& a_R, int32_t a_X,
                     int32_t a_Y)
{
    if (m_Bands.Threads() <= 1)
    {
        SoftBlit_Fast(a_T, a_Source, a_R, a_X, a_Y);
        return;
    }
    Command c{};
    c.What = Kind::Blit;
    const int64_t top = a_Y, bottom = static_cast<int64_t>(a_Y) + a_R.Bottom - a_R.Top;
    c.Top = static_cast<int32_t>(std::clamp<int64_t>(top, INT32_MIN, INT32_MAX));
    c.Bottom = static_cast<int32_t>(std::clamp<int64_t>(bottom, INT32_MIN, INT32_MAX));
    c.Source = a_Source;
    c.Rect = a_R;
    c.X = a_X;
    c.Y = a_Y;
    Add(a_T, c);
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
    Command c{};
    c.What = Kind::Clear;
    c.Top = a_R.Top;
    c.Bottom = a_R.Bottom;
    c.Rect = a_R;
    c.Color = a_Color;
    c.Depth = a_Depth;
    Add(a_T, c);
}

void SoftQueue::Add(const SoftTarget& a_T, const Command& a_C)
{
    if (!m_Commands.empty() && (a_T.Color != m_Target.Color || a_T.Depth != m_Target.Depth ||
                                a_T.Width != m_Target.Width || a_T.Height != m_Target.Height))
        Flush();
    m_Target = a_T;
    m_Commands.push_back(a_C);
    if (m_Commands.size() >= MAX_COMMANDS)
        Flush();
}

void SoftQueue::Draw(const Command& a_C, const SoftTarget& a_T) const
{
    switch (a_C.What)
    {
    case Kind::Polygon:
        SoftRaster_Scan(a_T, m_Vertices.data() + a_C.First, a_C.Count, a_C.Setup, a_C.Span);
        break;
    case Kind::Blit:
        SoftBlit_Fast(a_T, a_C.Source, a_C.Rect, a_C.X, a_C.Y);
        break;
    case Kind::Clear:
        ClearRows(a_T, a_C.Rect, a_C.Color, a_C.Depth);
        break;
    }
}

void SoftQueue::Flush()
{
    if (m_Commands.empty())
        return;
    m_Bands.Run(m_Target.Height, [this](int32_t a_Top, int32_t a_Bottom) {
        SoftTarget band = m_Target;
        band.BandTop = a_Top;
        band.BandBottom = a_Bottom;
        for (const Command& c : m_Commands)
            if (c.Bottom >= a_Top && c.Top < a_Bottom)
                Draw(c, band);
    });
    m_Commands.clear();
    m_Vertices.clear();
}

void SoftQueue::Stop()
{
    m_Commands.clear();
    m_Vertices.clear();
    m_Bands.Stop();
}
