// The bitmap scroller (level entity "TextureBitmapScroller"): a window of a
// bitmap copied into a world texture at a target position every 100 ms, the
// window moving through the bitmap so that one pass takes the period. The
// copying and moving is the work of its scroll cell.
#pragma once

#include "KovoTextureAnimator.h"

#include "EntityName.h"

#include "Engine/Vec3d.h"

#include <cstddef>
#include <cstdint>
#include <string>

class CKovoAnimationCell;

// The "TextureBitmapScroller" record as the entity loader lays it out; the
// Unused fields hold places the program does not read.
struct KovoTextureBitmapScrollerEntity
{
    const char* NaloName;
    const char* GroupName;
    Vec3d Origin;
    // Where the window goes in the texture, in pixels.
    int32_t TargetX;
    int32_t TargetY;
    // Seconds for one pass through the bitmap; 0 keeps that axis still.
    float XPeriod;
    float YPeriod;
    int32_t Unused1;
    const char* TextureName;
    // Without ".bmp"; empty means "Text_scl.bmp".
    const char* BitmapName;
    int32_t Unused2;
    int32_t Active;
    int32_t Unused3;
};
static_assert(offsetof(KovoTextureBitmapScrollerEntity, Origin) == 16);
static_assert(offsetof(KovoTextureBitmapScrollerEntity, XPeriod) == 36);
static_assert(offsetof(KovoTextureBitmapScrollerEntity, TextureName) == 48);
static_assert(offsetof(KovoTextureBitmapScrollerEntity, BitmapName) == 56);
static_assert(offsetof(KovoTextureBitmapScrollerEntity, Active) == 68);

// What the scroller hands its scroll cell, in the order of the cell's
// constructor arguments.
struct CKovoTextureBitmapScrollCellSetup
{
    int32_t StartTime;
    std::string TextureAnimatorName;
    // The scroller's bitmap file name; lives as long as the scroller.
    const std::string* SourceFileName;
    int32_t TextureHeight;
    int32_t TextureWidth;
    float HorizontalPeriod;
    float VerticalPeriod;
    int32_t DestinationX;
    int32_t DestinationY;
    int32_t ScrollX;
    int32_t ScrollY;
};
// Makes the scroll cell (a new cell the animation takes over).
using KovoTextureBitmapScrollCellMaker = CKovoAnimationCell* (*)(const CKovoTextureBitmapScrollCellSetup& a_Setup);

class CKovoTextureBitmapScrollAnimator : public CKovoTextureAnimator
{
public:
    static constexpr const char* DEFAULT_BITMAP_FILE_NAME = "Text_scl.bmp";

    CKovoTextureBitmapScrollAnimator(const std::string& a_Name, const std::string& a_TextureName, int32_t a_TargetX,
                                     int32_t a_TargetY, float a_XPeriod, float a_YPeriod,
                                     const std::string& a_BitmapFileName);
    ~CKovoTextureBitmapScrollAnimator() override;

    static const CEntityName& GetEntityName();
    // None without a texture name. A bitmap name with folder parts and a
    // period below 0 or not a number are reported and replaced by the
    // defaults ("Text_scl.bmp", 0).
    static CKovoGO* CreateFromEntity(KovoTextureBitmapScrollerEntity* a_Entity);

    // Where the scroll cell comes from; returns the maker it replaces.
    static KovoTextureBitmapScrollCellMaker SetScrollCellMaker(KovoTextureBitmapScrollCellMaker a_Maker);

    float GetXPeriod() const { return m_XPeriod; }
    float GetYPeriod() const { return m_YPeriod; }
    const std::string& GetBitmapFileName() const { return m_BitmapFileName; }

protected:
    // A target position outside the texture is reported and replaced by 0,
    // so that every copy lands inside it.
    void CreateAnimation() override;

private:
    float m_XPeriod;
    float m_YPeriod;
    std::string m_BitmapFileName;
};
