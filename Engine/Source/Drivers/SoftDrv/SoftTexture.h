// Textures of the software driver: levels kept in the format the engine asked
// for, plus an unpacked 0xAARRGGBB copy per level that the rasterizer reads.
#pragma once

#include "DriverInterface.h"

#include <cstdint>
#include <vector>

constexpr int SOFT_MAX_LEVELS = 8;
constexpr int32_t SOFT_MAX_TEXTURE_SIZE = 4096;

// The formats the driver offers, in the order it lists them.
const std::vector<DRV_PixelFormat>& SoftTexture_Formats();

struct SoftLevel
{
    int32_t Width = 0;
    int32_t Height = 0;
    std::vector<uint8_t> Data; // Width x Height pixels of the texture's format
    bool Locked = false;
    // Unpacked copy; valid while the stamps below match the sources.
    std::vector<uint32_t> Argb;
    uint64_t ArgbStamp = 0;
};

struct DRV_Texture
{
    DRV_PixelFormat Format{};
    int32_t Levels = 0;
    SoftLevel Level[SOFT_MAX_LEVELS];
    DRV_Texture* Palette = nullptr; // palettized formats
    DRV_Texture* Alpha = nullptr;   // separate alpha, "8bit gray"
    uint64_t Version = 1;           // raised by every change of its pixels
};

// A format record the driver offers (pixel format and flags both), or null.
const DRV_PixelFormat* SoftTexture_FindFormat(const DRV_PixelFormat* Format);

DRV_Texture* SoftTexture_Create(int32_t Width, int32_t Height, int32_t Levels, const DRV_PixelFormat* Format);
// Destroying clears every palette and alpha reference other textures hold to it.
int SoftTexture_Destroy(DRV_Texture* Texture);
void SoftTexture_DestroyAll();
bool SoftTexture_IsLive(const DRV_Texture* Texture);
int SoftTexture_Lock(DRV_Texture* Texture, int32_t Level, void** Pixels);
int SoftTexture_UnLock(DRV_Texture* Texture, int32_t Level);
int SoftTexture_SetPalette(DRV_Texture* Texture, DRV_Texture* Palette);
int SoftTexture_SetAlpha(DRV_Texture* Texture, DRV_Texture* Alpha);
int SoftTexture_GetInfo(DRV_Texture* Texture, int32_t Level, DRV_TextureInfo* Info);
int64_t SoftTexture_Bytes();

// The unpacked level (rebuilt when the texture, its palette or its alpha
// changed); null for a level the texture lacks. Alpha 0 marks a hole (the
// colour key); palettized and keyed formats map their key there.
const uint32_t* SoftTexture_Argb(DRV_Texture* Texture, int32_t Level);
// How many times a level was unpacked (a texture-cache miss), since loading.
int64_t SoftTexture_Unpacks();
