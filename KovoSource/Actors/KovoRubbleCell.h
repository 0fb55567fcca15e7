// An animation cell that throws a handful of sprite particles out of its
// context object each time it acts (the debris of an explosion): each flies
// off under gravity into the hemisphere of the cell's direction, with a
// random speed, life time, size and start point within the offset range.
#pragma once

#include "KovoAnimationCell.h"

#include "KovoBitmap.h"

#include "NaloRCPointer.h"

#include "Engine/Vec3d.h"

#include <string>

class CNaloFileName;

class CKovoRubbleCell : public CKovoAnimationCell
{
public:
    // Asserts "m_BitmapMgr".
    CKovoRubbleCell(int32_t a_StartTime, const std::string& a_GameObjectName, const Vec3d& a_Origin,
                    const CNaloFileName& a_BitmapFileName, const Vec3d& a_Direction);

    // How many particles an action throws: between the two counts, in
    // either order.
    int DrawCount() const;

    void DoOnFrameCall(int32_t a_Time, int32_t a_Step, bool a_FirstCall, CKovoGO* a_Context) override;
    const char* GetClassName() const override { return "CKovoRubbleCell"; }

    const CNaloRCPointer<CKovoBitmap>& GetBitmap() const { return m_Bitmap; }

    // Set directly by the makers.
    int32_t m_LifeMin = 1000;
    int32_t m_LifeMax = 1500;
    float m_ScaleMin = 0.01f;
    float m_ScaleMax = 0.02f;
    // Percent, copied into each particle's size and alpha curves.
    float m_SizeAtStart = 100.0f;
    float m_SizeAtEnd = 100.0f;
    float m_AlphaAtStart = 100.0f;
    float m_AlphaAtEnd = 100.0f;
    float m_Gravity = 9.8f;
    // World units per second.
    float m_SpeedMin = 100.0f;
    float m_SpeedMax = 150.0f;
    int32_t m_CountMin = 1;
    int32_t m_CountMax = 1;
    Vec3d m_Origin;
    Vec3d m_Direction;
    Vec3d m_OffsetMax = {0.0f, 0.0f, 0.0f};
    Vec3d m_OffsetMin = {0.0f, 0.0f, 0.0f};

private:
    std::string m_GameObjectName;
    CNaloRCPointer<CKovoBitmap> m_Bitmap;
};
