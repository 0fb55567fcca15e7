// Test harness for world rendering: levels from the level writer, an engine
// running an in-process driver that records each call and forwards it to the
// recording driver or to the software driver, and a camera.
#pragma once

#include "DriverInterface.h"
#include "Engine/Xform.h"

#include <cstdint>
#include <string>
#include <vector>

struct geEngine;
struct geWorld;
struct geCamera;

namespace WorldHarness
{
enum class Base
{
    Recording,
    Soft
};

struct Event
{
    std::string Name;
    DRV_Texture* Texture = nullptr;
    uint32_t Flags = 0;
    int32_t Face = -1; // world polygons and lightmaps: the face of the request
    bool HasLightmap = false;
    bool HasFog = false;
    int32_t Width = 0, Height = 0;
    std::vector<ScreenVertex> Verts;
    std::vector<uint8_t> Texels; // lightmaps: the texels handed over
    std::vector<uint8_t> Fog;
};

std::vector<Event>& Events();
std::vector<std::string> Names();
int Count(const std::string& a_Name);

// A world file from level-description text (bitmap names relative to the
// level writer's examples).
bool CompileLevel(const std::string& a_Text, std::vector<uint8_t>& a_Bytes, std::string& a_Error);
geWorld* CreateWorld(const std::vector<uint8_t>& a_Bytes);

// Camera-to-world transform at a position, turned by yaw about +y (yaw 0
// looks along -z, yaw -pi/2 along +x) and then by pitch.
Xform LookFrom(float a_X, float a_Y, float a_Z, float a_Yaw, float a_Pitch = 0.0f);

class Session
{
public:
    // Engine with the driver started at 640 x 480, the world added, a camera.
    bool Start(Base a_Base, geWorld* a_World);
    ~Session();
    // One frame: begin, render the world, end. False when a step fails.
    bool Frame();
    void Look(const Xform& a_CameraToWorld);
    // The software driver's picture as 0x00RRGGBB (Soft base only).
    uint32_t Pixel(int a_X, int a_Y) const;
    // Mean brightness (r + g + b) / 3 of a screen rectangle.
    double MeanBrightness(int a_X0, int a_Y0, int a_X1, int a_Y1) const;
    void MeanColor(int a_X0, int a_Y0, int a_X1, int a_Y1, double a_Rgb[3]) const;

    geEngine* Engine = nullptr;
    geWorld* World = nullptr;
    geCamera* Camera = nullptr;
};
} // namespace WorldHarness
