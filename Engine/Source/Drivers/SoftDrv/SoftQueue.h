// The drawing of a frame: with one thread each polygon, bitmap and clear is
// drawn when it arrives; with more they are kept until the picture is needed
// and then drawn band by band on all threads, in the order they came. The
// polygons' planes and span routines are worked out on those threads too,
// each thread taking slices of the list before it draws.
#pragma once

#include "SoftBands.h"
#include "SoftRaster.h"

#include <atomic>
#include <memory>
#include <vector>

class SoftQueue
{
public:
    void SetThreads(int32_t Threads);
    int32_t Threads() const { return m_Bands.Threads(); }

    // Everything the target's pictures and the pointers in Setup or Source
    // are read at, until the next Flush: the texels and maps must stay.
    // A polygon's Basis comes from SoftRaster_Check on the same vertices; its
    // Setup holds all but the planes and alpha (SoftRaster_Planes fills them
    // in, then the fast span routine is picked).
    void Polygon(const SoftTarget& Target, const ScreenVertex* Vertices, int32_t Count, const SoftRasterBasis& Basis,
                 const SoftSpanSetup& Setup);
    void Blit(const SoftTarget& Target, const SoftBlitSource& Source, const DRV_Rect& Rect, int32_t X, int32_t Y);
    // Clears the rectangle (inclusive, inside the target) to black and/or far.
    void Clear(const SoftTarget& Target, const DRV_Rect& Rect, bool Color, bool Depth);
    // Draws everything kept.
    void Flush();
    // Calls Work(top, bottom) over the target's rows on all threads.
    void Rows(int32_t Height, const SoftBands::Work& Work) { m_Bands.Run(Height, Work); }
    // Forgets what is kept without drawing it, and ends the helper threads.
    void Stop();

private:
    enum class Kind : uint8_t
    {
        Polygon,
        Blit,
        Clear
    };
    // What every band looks through, kept small: the rows it may touch
    // (inclusive) and where the rest is.
    struct Command
    {
        int32_t Top, Bottom;
        Kind What;
        uint32_t Index; // into m_Polygons or m_Others
    };
    // Vertices First..First+Count and the rest of the set-up in
    // m_Materials[Material], as the caller gave them: what one thread writes
    // while the others wait, so kept small (polygons in a row mostly share
    // their texture, maps and flags).
    struct PolygonWork
    {
        SoftRasterBasis Basis;
        uint32_t First;
        int32_t Count;
        uint32_t Material;
    };
    // The whole set-up of polygon n and its span routine, worked out by Flush.
    struct ReadyPolygon
    {
        SoftSpanSetup Setup;
        SoftSpanFunc Span;
    };
    struct OtherWork // a blit or a clear
    {
        SoftBlitSource Source;
        DRV_Rect Rect;
        int32_t X, Y;
        bool Color, Depth;
    };
    // Starts a command (drawing what is kept first when the target changes).
    void Begin(const SoftTarget& Target);
    // Ends it, drawing what is kept when that has grown too much.
    void Add(Kind What, int32_t Top, int32_t Bottom, uint32_t Index);
    void Draw(const Command& Command, const SoftTarget& Target) const;
    // Sets up slices of the polygons until none is left to take.
    void SetUpSlices();
    // Returns when the slice is set up (its taker is working on it).
    void WaitForSlice(uint32_t Slice) const;

    SoftBands m_Bands;
    SoftTarget m_Target;
    std::vector<Command> m_Commands;
    std::vector<PolygonWork> m_Polygons;
    std::vector<SoftSpanSetup> m_Materials;
    std::vector<ReadyPolygon> m_Ready; // only grows, so a flush writes no more than it needs
    std::vector<OtherWork> m_Others;
    std::vector<ScreenVertex> m_Vertices;
    // Each flush's number marks the slices it has set up.
    uint32_t m_Flush = 0;
    alignas(64) std::atomic<uint32_t> m_NextSlice{0};
    std::unique_ptr<std::atomic<uint32_t>[]> m_SliceDone;
};
