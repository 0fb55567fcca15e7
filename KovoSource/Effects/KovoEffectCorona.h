// A halo of light placed in a level: one camera-facing textured point whose
// size grows with the distance from the camera and which fades in while it
// is seen and out while it is hidden (outside the visible leaves, behind the
// camera or behind a wall). Dynamic lights set its colour and a size factor;
// the planetoid effect makes its swarm of coronas from a corona entity.
#pragma once

#include "KovoGameObject.h"

#include "EntityName.h"
#include "KovoBitmap.h"

#include "Engine/Engine.h"
#include "Engine/Vec3d.h"
#include "World/User.h"

#include <cstddef>
#include <cstdint>

// The record of an "EffectCoronaEntity" as the entity loader lays it out.
struct KovoEffectCoronaEntity
{
    const char* NaloName;
    const char* GroupName;
    Vec3d Origin;
    int32_t Enabled;
    float RadiusMin;
    float RadiusMax;
    float RadiusDistanceMin;
    float RadiusDistanceMax;
    // Seconds; 0 or less: no fading.
    float FadeTime;
    // Red, green and blue; the fourth value is not read.
    geRGBA Color;
    const char* AlphaBitmapFileName;
};
static_assert(offsetof(KovoEffectCoronaEntity, Origin) == 16);
static_assert(offsetof(KovoEffectCoronaEntity, Color) == 52);
static_assert(offsetof(KovoEffectCoronaEntity, AlphaBitmapFileName) == 72);

class CKovoEffectCorona : public CKovoGO
{
public:
    // Least time between two frame calls of a corona made from an entity.
    static constexpr int32_t MIN_CALL_INTERVAL = 79;

    // Checks the record (bad values are reported, replaced and written back).
    CKovoEffectCorona(const std::string& a_Name, KovoEffectCoronaEntity* a_Entity);
    ~CKovoEffectCorona() override;

    static const CEntityName& GetEntityName();
    // Asserts "a_Entity != 0".
    static CKovoEffectCorona* CreateFromEntity(KovoEffectCoronaEntity* a_Entity);

    // Red, green and blue, 0..255.
    void SetColor(float a_Red, float a_Green, float a_Blue);
    void SetSizeFactor(float a_Factor);
    // The vertex alpha, 0..255 (the planetoids fade their coronas with it).
    void SetAlpha(float a_Alpha) { m_Vertex.a = a_Alpha; }

    Vec3d GetPosition() override;
    bool SetPosition(const Vec3d& a_Position) override;

    float GetRadius() const { return m_Radius; }
    float GetSizeFactor() const { return m_SizeFactor; }
    int32_t GetLeaf() const { return m_Leaf; }
    const geUserPolyVertex& GetVertex() const { return m_Vertex; }
    float GetRadiusMin() const { return m_RadiusMin; }
    float GetRadiusMax() const { return m_RadiusMax; }
    float GetRadiusDistanceMin() const { return m_RadiusDistanceMin; }
    float GetRadiusDistanceMax() const { return m_RadiusDistanceMax; }
    const CNaloRCPointer<CKovoBitmap>& GetBitmap() const { return m_Bitmap; }
    const KovoEffectCoronaEntity* GetEntity() const { return m_Entity; }

    // One step of the fade by dt seconds against the current camera.
    void UpdateRadius(float a_Seconds);
    // Both above 0 and finite, the maximum not below the minimum (NaN fails).
    static bool IsPositiveRange(float a_Min, float a_Max);
    // The radius the corona shows at a distance from the camera.
    float TargetRadius(float a_Distance) const;

protected:
    void DoOnFrameCall(int32_t a_Now, int32_t a_Step) override;
    void DoOnRender() override;
    void DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New) override;

private:
    // Whether the camera sees the position: visible leaf, in front, no wall between.
    bool IsSeen(float& a_Distance);

    KovoEffectCoronaEntity* m_Entity;
    float m_Radius = 0.0f;
    int32_t m_Leaf = 0;
    geUserPolyVertex m_Vertex{};
    float m_FadeTime = 0.0f;
    float m_RadiusMin = 1.0f;
    float m_RadiusMax = 10.0f;
    float m_RadiusDistanceMax = 1000.0f;
    float m_RadiusDistanceMin = 100.0f;
    float m_SizeFactor = 1.0f;
    CNaloRCPointer<CKovoBitmap> m_Bitmap;
};
