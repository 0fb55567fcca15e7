// A textured rectangle laid flat onto a surface of the world: a stain, a
// sign, a bullet hole or a splash. The decal finds its surface itself (the
// floor or ceiling below or above its origin, the nearest wall around it, or
// a fixed normal), floats a small distance in front of it, and can grow, fade
// and die over time. Placement is lazy: it runs when the decal is first drawn
// in a sub-level and again after each move of its origin.
#pragma once

#include "IKovoDecal.h"
#include "KovoGameObject.h"
#include "KovoLifeTime.h"

#include "EntityName.h"
#include "KovoBitmap.h"

#include "Engine/Engine.h"
#include "Engine/Vec3d.h"
#include "World/User.h"

#include <cstddef>
#include <cstdint>

// The record of an "EffectDecalEntity" as the entity loader lays it out.
struct KovoEffectDecalEntity
{
    const char* NaloName;
    const char* GroupName;
    const char* BitmapFileName;
    const char* AlphaBitmapFileName;
    int32_t ColorKey;
    Vec3d Origin;
    int32_t Enabled;
    int32_t OriginPlacement;
    // The record of an entity whose origin (its first field) gives the normal.
    void* OriginNormal;
    float SurfaceOffset;
    // In twelfths of a full turn (clock hours).
    float Rotation;
    float Unused52;
    float Height;
    float Width;
    float Alpha;
    geRGBA Color;
};
static_assert(offsetof(KovoEffectDecalEntity, Origin) == 36);
static_assert(offsetof(KovoEffectDecalEntity, OriginNormal) == 56);
static_assert(offsetof(KovoEffectDecalEntity, Color) == 88);

// Also the splash decal the weather effect makes through IKovoDecal.
class CKovoDecal : public CKovoGO, public IKovoDecal
{
public:
    // How the decal finds its surface.
    enum Positioning : int32_t
    {
        POSITION_FIXED = 0,
        POSITION_FLOOR = 1,
        POSITION_CEILING = 2,
        POSITION_NEAREST_WALL = 3
    };

    explicit CKovoDecal(const std::string& a_Name);
    ~CKovoDecal() override;

    static const CEntityName& GetEntityName();
    static CKovoGO* CreateFromEntity(KovoEffectDecalEntity* a_Entity);

    Vec3d GetPosition() override { return m_Position; }
    // A point that differs from the origin (exactly) moves the origin and
    // places the decal again before it is next drawn.
    bool SetPosition(const Vec3d& a_Position) override;

    void SetBitmap(const CNaloRCPointer<CKovoBitmap>& a_Bitmap);
    // Asserts "bmp.IsNotNull( )".
    void SetBitmapFromFileName(const CNaloFileName& a_FileName);
    void SetSizeRange(float a_Start, float a_End, int a_Milliseconds);
    void SetAlphaRange(float a_Start, float a_End, int a_Milliseconds);
    void UpdateVertexColours();

    // What the weather effect's splashes set (IKovoDecal).
    CKovoGO* GetGameObject() override { return this; }
    void SetNormal(const Vec3d& a_Normal) override;
    void SetSize(float a_Width, float a_Height) override;
    void SetColorAlpha(float a_Alpha) override;
    void SetLifeTime(int32_t a_LifeTime) override { m_LifeTime = CKovoLifeTime(a_LifeTime); }
    void SetSizeTransition(float a_From, float a_To, int32_t a_Milliseconds) override
    {
        SetSizeRange(a_From, a_To, a_Milliseconds);
    }
    void SetAlphaTransition(float a_From, float a_To, int32_t a_Milliseconds) override
    {
        SetAlphaRange(a_From, a_To, a_Milliseconds);
    }
    void SetBitmapFromFileName(const CKovo3DBitmapFileName& a_FileName) override;
    // The maker installed behind IKovoDecal: a fixed decal, not yet in a sub-level.
    static IKovoDecal* CreateDecal(const std::string& a_Name);

    const CNaloRCPointer<CKovoBitmap>& GetBitmap() const { return m_Bitmap; }
    const Vec3d& GetOrigin() const { return m_Origin; }
    const Vec3d& GetNormal() const { return m_Normal; }
    const geUserPolyVertex* GetVertices() const { return m_Vertices; }
    float GetScale() const { return m_Scale; }

    // Set directly by the makers of decals (the weather effect's splashes),
    // who then mark what they changed.
    CKovoLifeTime m_LifeTime{KOVOTIME_NONE};
    float m_Width = 32.0f;
    float m_Height = 32.0f;
    float m_Scale = 1.0f;
    geRGBA m_Color{255.0f, 255.0f, 255.0f, 255.0f};
    int32_t m_Positioning = POSITION_FIXED;
    Vec3d m_Normal{0.0f, 1.0f, 0.0f};
    // Radians about the normal.
    float m_Rotation = 0.0f;
    float m_SurfaceOffset = 0.64f;
    bool m_OriginChanged = true;
    bool m_VerticesChanged = true;
    Vec3d m_Origin{0.0f, 0.0f, 0.0f};

protected:
    void DoOnFrameCall(int32_t a_Now, int32_t a_Step) override;
    void DoOnRender() override;
    void DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New) override;

private:
    void Place();
    // The surface hit from the origin along a_Direction, moved off it by the
    // surface offset; false when nothing lies within 3200 units.
    bool FindSurface(const Vec3d& a_Direction, Vec3d& a_Position, Vec3d& a_Normal);
    void BuildVertices();

    float m_SizeStart = 1.0f;
    float m_SizeEnd = 1.0f;
    CKovoLifeTime m_SizeTime{KOVOTIME_NONE};
    float m_AlphaStart = 255.0f;
    float m_AlphaEnd = 255.0f;
    CKovoLifeTime m_AlphaTime{KOVOTIME_NONE};
    CNaloRCPointer<CKovoBitmap> m_Bitmap;
    bool m_BitmapChanged = true;
    Vec3d m_Position{0.0f, 0.0f, 0.0f};
    geUserPolyVertex m_Vertices[4] = {};
    // The record of the entity the normal points at, until it is read.
    const void* m_NormalEntity = nullptr;
};
