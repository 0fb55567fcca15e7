// An animation cell that draws, in every frame of its owner, an expanding
// and fading picture around its context object that faces the camera, and
// the same picture lying on the floor below it while the floor is within
// its reach. Its own wave life drives size and alpha.
#pragma once

#include "KovoAnimationCell.h"
#include "KovoLifeTime.h"

#include "KovoBitmap.h"

#include "NaloRCPointer.h"

#include "Engine/Vec3d.h"
#include "World/User.h"

#include <string>

class CNaloFileName;

class CKovoShockwaveCell : public CKovoAnimationCell
{
public:
    // Half-size of the picture per unit of size factor.
    static constexpr float SIZE_SCALE = 50.0f;
    // Distance of the floor picture from the floor.
    static constexpr float FLOOR_OFFSET = 0.64f;

    // Asserts "m_BitmapMgr".
    CKovoShockwaveCell(int32_t a_StartTime, const std::string& a_GameObjectName, const CNaloFileName& a_BitmapFileName);

    void SetWaveLifeTime(int32_t a_LifeTime) { m_WaveLife = CKovoLifeTime(a_LifeTime); }
    const CKovoLifeTime& GetWaveLife() const { return m_WaveLife; }
    CKovoGO* GetGameObject() const { return m_Go; }
    const CNaloRCPointer<CKovoBitmap>& GetBitmap() const { return m_Bitmap; }

    // The half-size at the wave's remaining fraction f.
    float GetHalfSize() const;
    float GetAlpha() const;
    // The upright picture around a_Center seen from a_Eye.
    void GetUprightQuad(const Vec3d& a_Center, const Vec3d& a_Eye, geUserPolyVertex a_Vertices[4]) const;
    // The floor picture at the floor point a_Floor below a_Center; false when
    // the floor is beyond the half-size.
    bool GetFloorQuad(const Vec3d& a_Center, const Vec3d& a_Eye, const Vec3d& a_Floor,
                      geUserPolyVertex a_Vertices[4]) const;

    void DoOnFrameCall(int32_t a_Time, int32_t a_Step, bool a_FirstCall, CKovoGO* a_Context) override;
    void DoOnRender() override;
    const char* GetClassName() const override { return "CKovoShockwaveCell"; }

    float m_SizeAtStart = 0.1f;
    float m_SizeAtEnd = 1.0f;
    // 0..255; the makers set both.
    float m_AlphaAtStart = 255.0f;
    float m_AlphaAtEnd = 0.0f;

private:
    // The view vector scaled to the half-size and the side vector across it.
    void GetAxes(const Vec3d& a_Center, const Vec3d& a_Eye, Vec3d& a_View, Vec3d& a_Side) const;

    std::string m_GameObjectName;
    CKovoLifeTime m_WaveLife{1500};
    CNaloRCPointer<CKovoBitmap> m_Bitmap;
    CKovoGO* m_Go = nullptr;
};
