// Diagnostic text over the frame: the printed-text queue, the statistics
// lines built at the end of each frame and the debug font that draws them.
#include "BitmapFile.h"
#include "Bitmap.h"
#include "Camera.h"
#include "EngineInternal.h"
#include "EngineWorld.h"
#include "ErrorLog.h"
#include "VFile.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace
{
constexpr int c_ErrFontFile = 60;
constexpr int c_ErrFontBitmap = 61;
constexpr int c_ErrFontDraw = 62;
constexpr int c_ErrFontRemove = 63;
constexpr int c_ErrPrintf = 64;

// Cells are 8 x 14 pixels in a 1024-pixel-wide image, so all 128 cells fit in one row and y stays
// 0.
constexpr int c_CellWidth = 8;
constexpr int c_CellHeight = 14;
constexpr int c_FontWidth = 1024;
constexpr int c_FpsRing = 20;

// Process-wide and shared by every engine; slots not yet written are zero, so five frames at 60
// fps average 300 x 0.05 = 15.
float g_FpsRing[c_FpsRing];
uint32_t g_FpsRingCounter = 0;

// Character c gets cell c x 8 in the image: 'A' (65) starts at x 520.
void BuildCellTable(geEngine* a_Engine)
{
    uint32_t x = 0;
    uint32_t y = 0;
    for (int i = 0; i < ENGINE_FONT_CELLS; ++i)
    {
        a_Engine->FontCells[i] = (x << 16) | y;
        x += c_CellWidth;
        if (x >= c_FontWidth)
        {
            x = 0;
            y += c_CellHeight;
        }
    }
}
} // namespace

int Engine_CreateDebugFont(geEngine* Engine)
{
    uint32_t size = 0;
    const uint8_t* image = Engine_DebugFontImage(&size);
    // The embedded image is read through a read-only memory file, which is closed on both the
    // failure path and the success path once the bitmap exists.
    VFile_MemoryBlock block{const_cast<uint8_t*>(image), static_cast<int32_t>(size)};
    geVFile* file =
        geVFile_OpenNewSystem(nullptr, VFILE_TYPE_MEMORY, nullptr, &block, VFILE_OPEN_READONLY);
    if (file == nullptr)
    {
        ERRORLOG_ADD(c_ErrFontFile);
        return 0;
    }
    geBitmap* bitmap = geBitmap_CreateFromFile(file);
    if (bitmap == nullptr || !geBitmap_SetColorKey(bitmap, 1, 0, 0) ||
        !geEngine_AddBitmap(Engine, bitmap))
    {
        ERRORLOG_ADD(c_ErrFontBitmap);
        if (bitmap != nullptr)
            geBitmap_Destroy(&bitmap);
        geVFile_Close(file);
        return 0;
    }
    geVFile_Close(file);
    // The engine's bitmap list holds its own reference; this one is the engine's.
    Engine->FontBitmap = bitmap;
    BuildCellTable(Engine);
    return 1;
}

// The engine's reference is destroyed even when removal from the engine fails; the result only
// reports that failure.
int Engine_DestroyDebugFont(geEngine* Engine)
{
    int result = 1;
    if (!geEngine_RemoveBitmap(Engine, Engine->FontBitmap))
    {
        ERRORLOG_ADD(c_ErrFontRemove);
        result = 0;
    }
    geBitmap_Destroy(&Engine->FontBitmap);
    Engine->FontBitmap = nullptr;
    return result;
}

int geEngine_Print(geEngine* Engine, int32_t X, int32_t Y, const char* Text)
{
    if (Engine == nullptr || Text == nullptr)
        return 0;
    // The length is measured only up to 120: a text of 119 characters is queued, while one of 120
    // or more, or any text once 40 are queued, is refused.
    const size_t length = strnlen(Text, GE_PRINT_MAX_TEXT);
    if (length >= GE_PRINT_MAX_TEXT || Engine->NumPrinted >= GE_PRINT_MAX_ENTRIES)
        return 0;
    Engine_PrintedText* entry = &Engine->Printed[Engine->NumPrinted++];
    entry->X = X;
    entry->Y = Y;
    // The text is copied into the entry, so the caller's string need not outlive the call.
    std::memcpy(entry->Text, Text, length);
    entry->Text[length] = '\0';
    return 1;
}

int geEngine_Printf(geEngine* Engine, int32_t X, int32_t Y, const char* Format, ...)
{
    if (Format == nullptr)
        return 0;
    char buffer[GE_PRINTF_BUFFER];
    va_list args;
    va_start(args, Format);
    const int length = std::vsnprintf(buffer, sizeof(buffer), Format, args);
    va_end(args);
    // Encoding errors and outputs of 1024 characters or more are logged and refused;
    // geEngine_Print then refuses anything of 120 or more, and it also handles a null engine.
    if (length < 0 || length >= GE_PRINTF_BUFFER)
    {
        ERRORLOG_ADD(c_ErrPrintf);
        return 0;
    }
    return geEngine_Print(Engine, X, Y, buffer);
}

// Each character draws its 8 x 14 cell, stepping 8 pixels right per character; the queue is
// emptied at the end, so text shows for one frame only.
int Engine_DrawPrintedText(geEngine* Engine)
{
    // Entries queued while drawing (a failure notice) are drawn in this pass too.
    for (int i = 0; i < Engine->NumPrinted; ++i)
    {
        const Engine_PrintedText entry = Engine->Printed[i];
        for (int j = 0; entry.Text[j] != '\0'; ++j)
        {
            const auto c = static_cast<unsigned char>(entry.Text[j]);
            if (c >= ENGINE_FONT_CELLS)
                continue; // no cell: the place stays empty
            const uint32_t cell = Engine->FontCells[c];
            const int32_t cellX = static_cast<int32_t>(cell >> 16);
            const int32_t cellY = static_cast<int32_t>(cell & 0xFFFF);
            const geRect rect{cellX, cellX + c_CellWidth - 1, cellY, cellY + c_CellHeight};
            if (!geEngine_DrawBitmap(Engine, Engine->FontBitmap, &rect, entry.X + c_CellWidth * j,
                                     entry.Y))
            {
                ERRORLOG_ADD(c_ErrFontDraw);
                // Each failed character queues one more notice, but geEngine_Print refuses entries
                // past 40, so the loop stays bounded.
                geEngine_Print(Engine, 10, 50, "Could not draw font...\n");
            }
        }
    }
    Engine->NumPrinted = 0;
    return 1;
}

void Engine_QueueStatistics(geEngine* Engine, float Fps)
{
    g_FpsRing[g_FpsRingCounter % c_FpsRing] = Fps;
    ++g_FpsRingCounter;
    float sum = 0.0f;
    for (float value : g_FpsRing)
        sum += value;
    // 0.05 is 1/20, the size of the ring.
    const float average = sum * 0.05f;

    DriverInterface* driver = Engine->DriverInfo;
    Engine_FrameStats& s = Engine->Stats;
    if (driver != nullptr)
        s.WorldPolysR = driver->PolysDrawn;

    geEngine_Printf(Engine, 2, 114, "Fps   : %2.2f / %2.2f", static_cast<double>(Fps),
                    static_cast<double>(average));
    geEngine_Printf(Engine, 2, 128, "Polys : (t)%4i (s)%4i (r)%4i (trans: %3i) (user: %3i, %3i)",
                    s.WorldPolysT, s.WorldPolysS, s.WorldPolysR, s.TranslucentPolys, s.UserPolys1,
                    s.UserPolys2);
    geEngine_Printf(Engine, 2, 142, "Mirrors: %3i", s.Mirrors);
    if (driver != nullptr && driver->CacheCounters != nullptr)
    {
        const int32_t* cache = driver->CacheCounters;
        geEngine_Printf(Engine, 2, 142,
                        "Cache:  Full %4i/Remove %4i/Flush %4i/TMiss %4i/Lmiss %4i", cache[0],
                        cache[1], cache[2], cache[3], cache[4]);
    }
    geEngine_Printf(Engine, 2, 156, "Actors : %3i (polys: %4i), Models: %3i", s.Actors,
                    s.ActorPolys, s.Models);
    geEngine_Printf(Engine, 2, 170, "DLights: %3i  Fog: %3i  LMap1/2: %3i /%3i", s.DynamicLights,
                    s.FogVolumes, s.Lightmaps1, s.Lightmaps2);
    // World statistics come from the first world in use only, and are cleared along with the trace
    // counters after printing.
    if (Engine->NumWorldsInUse == 0)
        return;
    geWorld* world = Engine->WorldsInUse[0];
    int32_t w[6];
    World_GetStatistics(world, w);
    int32_t t[3];
    Trace_GetStatistics(t);
    geEngine_Printf(Engine, 2, 184, "Nodes: %3i/%3i, Leafs: %3i/%3i, Userp: %3i/%3i", w[0], w[1],
                    w[2], w[3], w[4], w[5]);
    geEngine_Printf(Engine, 2, 198, "Cast: %3i/%3i, GetC: %3i", t[0], t[1], t[2]);
    geEngine_Printf(Engine, 2, 212, "Texture cache used: %4i", geEngine_GetTextureCacheUsage(Engine));
    World_ClearStatistics(world);
    Trace_ClearStatistics();
}
