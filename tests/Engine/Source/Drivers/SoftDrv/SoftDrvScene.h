// A known scene drawn through the engine on the software driver: a shaded
// triangle, a textured and lightmapped world quad, a transparent quad over
// it, a textured screen quad, a fogged quad and a bitmap; and the colours
// the polygons' data says chosen pixels must have.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct geEngine;
struct geBitmap;
struct DriverInterface;

constexpr int SOFTDRV_SCENE_WIDTH = 320;
constexpr int SOFTDRV_SCENE_HEIGHT = 240;

struct SoftDrvScenePoint
{
    int X, Y;
    uint32_t Rgb; // 0x00RRGGBB
    int Tolerance; // per channel
    const char* What;
};

class SoftDrvScene
{
public:
    // Creates the engine on the window (may be null: headless), starts the
    // windowed SoftDrv device from DriverFolder and adds the scene's bitmaps.
    bool Start(void* Window, const std::string& DriverFolder, std::string* Error);
    // One frame of the scene; false with a reason when a call fails.
    bool RenderFrame(std::string* Error);
    // Releases the bitmaps and the engine.
    void Stop();
    ~SoftDrvScene() { Stop(); }

    geEngine* Engine() const { return m_Engine; }
    // The driver record the engine loaded (the same library, found again).
    DriverInterface* DriverRecord() const { return m_Driver; }
    // The points to check, in frame coordinates.
    static std::vector<SoftDrvScenePoint> ExpectedPoints();
    // Compares a picture (rows of Width pixels, the frame's top-left at X0, Y0)
    // with the expected points; the empty text when all match.
    static std::string Check(const uint32_t* Pixels, int Width, int Height, int X0, int Y0);

private:
    geEngine* m_Engine = nullptr;
    DriverInterface* m_Driver = nullptr;
    void* m_Library = nullptr;
    geBitmap* m_Texture = nullptr;
    geBitmap* m_Sprite = nullptr;
};
