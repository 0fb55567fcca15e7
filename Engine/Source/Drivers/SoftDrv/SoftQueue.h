// The drawing of a frame: with one thread each polygon, bitmap and clear is
// drawn when it arrives; with more they are kept until the picture is needed
// and then drawn band by band on all threads, in the order they came.
#pragma once

#include "SoftBands.h"
#include "SoftRaster.h"

#include <vector>

class SoftQueue
{
public:
    void SetThreads(int32_t Threads);
    int32_t Threads() const { return m_Bands.Threads(); }

    // Everything the target's pictures and the pointers in Setup or Source
    // are read at, until the next Flush: the texels and maps must stay.
    void Polygon(const SoftTarget& Target, const ScreenVertex* Vertices, int32_t Count, const SoftSpanSetup& Setup,
                 SoftSpanFunc Span);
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
    struct Command
    {
        Kind What;
        int32_t Top, Bottom; // the rows it may touch, inclusive
        // Polygon: the set-up, the span routine and vertices First..First+Count.
        SoftSpanSetup Setup;
        SoftSpanFunc Span;
        uint32_t First;
        int32_t Count;
        // Blit and clear.
        SoftBlitSource Source;
        DRV_Rect Rect;
        int32_t X, Y;
        bool Color, Depth;
    };
    void Add(const SoftTarget& Target, const Command& Command);
    void Draw(const Command& Command, const SoftTarget& Target) const;

    SoftBands m_Bands;
    SoftTarget m_Target;
    std::vector<Command> m_Commands;
    std::vector<ScreenVertex> m_Vertices;
};
