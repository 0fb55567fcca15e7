/*
 * Registers the "FlashEffect" entity and plays a one-second star of ten camera-facing triangular
 * rays. CreateFromEntity loads its bitmap and copies the record's names and active flag. OnEnable
 * calls Restart, which moves the flash to the record's origin and arms a 1000 ms life. Each frame,
 * Update (only while active and in camera range) grows the spin, fades the outer corners and
 * rebuilds every ray's corners until the life runs out, which deactivates it. DoOnRender draws the
 * ten rays.
 */
#include "MkFlashEffect.h"

#include "MkEffectGeometry.h"

#include "NaloAssert.h"

#include "Entities/EntitySet.h"

#include <algorithm>
#include <iterator>
#include <numbers>

namespace
{
const geEntity_FieldLayout c_Fields[] = {
    GE_ENTITY_FIELD(MkFlashEffectEntity, NaloName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(MkFlashEffectEntity, GroupName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(MkFlashEffectEntity, Origin, ENTITY_KIND_POINT),
    GE_ENTITY_FIELD(MkFlashEffectEntity, Active, ENTITY_KIND_INT),
};
const CEntityLayout c_Layout = {c_Fields, static_cast<int32_t>(std::size(c_Fields)), sizeof(MkFlashEffectEntity)};
const CEntityName c_EntityName("FlashEffect", &c_Layout);

// A ray's corners in units of its size, and their texture coordinates.
const Vec3d c_Corners[3] = {{-0.5f, 2.5f, 0.0f}, {0.5f, 1.5f, 0.0f}, {0.0f, 0.0f, 0.0f}};
// Texture coordinates of the three corners, in the same order as c_Corners.
const float c_U[3] = {1.0f, 0.0f, 0.0f};
const float c_V[3] = {1.0f, 1.0f, 0.0f};
} // namespace

// The two outer corners are pale and faint; the third corner, at the centre, is deep blue.
CMkFlashEffect::CMkFlashEffect(const std::string& a_Name, MkFlashEffectEntity* a_Entity)
    : CMkEffectObject(a_Name), m_Entity(a_Entity)
{
    for (auto& ray : m_Rays)
    {
        ray[0] = geUserPolyVertex{0.0f, 0.0f, 0.0f, c_U[0], c_V[0], 245.0f, 245.0f, 255.0f, 50.0f};
        ray[1] = geUserPolyVertex{0.0f, 0.0f, 0.0f, c_U[1], c_V[1], 245.0f, 245.0f, 255.0f, 50.0f};
        ray[2] = geUserPolyVertex{0.0f, 0.0f, 0.0f, c_U[2], c_V[2], 10.0f, 5.0f, 255.0f, 150.0f};
    }
}

CMkFlashEffect::~CMkFlashEffect() = default;

const CEntityName& CMkFlashEffect::GetEntityName()
{
    return c_EntityName;
}

// Null names in the record become empty strings.
CKovoGO* CMkFlashEffect::CreateFromEntity(MkFlashEffectEntity* a_Entity)
{
    NALO_ASSERT(a_Entity != 0);
    auto* flash = new CMkFlashEffect(CKovoGO::MakeObjectName(a_Entity->NaloName, "FlashEffect"), a_Entity);
    flash->m_Bitmap = flash->KeepBitmapPair("kaboom2.bmp", "kaboom2_a.bmp");
    flash->SetNaloName(a_Entity->NaloName != nullptr ? a_Entity->NaloName : "");
    flash->SetGroupName(a_Entity->GroupName != nullptr ? a_Entity->GroupName : "");
    flash->SetActive(a_Entity->Active != 0);
    return flash;
}

void CMkFlashEffect::Restart()
{
    m_Position = m_Entity->Origin;
    SetActive(true);
    m_LifeTime = CKovoLifeTime(1000);
    // The rays open at their steady brightness rather than one bright and
    // one dark frame first.
    m_RayAlpha = 180.0f;
    m_SpinAngle = 0.0f;
    m_SpinSpeed = 0.0f;
    m_Opening = 0.0f;
}

void CMkFlashEffect::OnEnable()
{
    Restart();
}

// The flash neither ages nor moves while it is off-camera.
void CMkFlashEffect::DoOnFrameCall(int32_t a_Now, int32_t a_Step)
{
    if (IsActive() && IsInCameraRange())
        Update(a_Now, a_Step);
}

void CMkFlashEffect::Update(int32_t a_Now, int32_t a_Step)
{
    // When the life ends, the opening is zeroed and the flash deactivates, so it stays hidden
    // until the next enable.
    if (!m_LifeTime.Update(a_Now))
    {
        m_Opening = 0.0f;
        SetActive(false);
        return;
    }
    const float s = static_cast<float>(a_Step) * 0.001f;
    // The spin gains 12 radians per second each second, up to 12, so it is near its cap as the
    // second ends.
    m_SpinSpeed = std::min(m_SpinSpeed + 12.0f * s, 12.0f);
    m_SpinAngle += m_SpinSpeed * s;
    // Falling 160 per second from 180, the alpha would wrap only after 1.125 s, past the
    // one-second life.
    m_RayAlpha -= 160.0f * s;
    if (m_RayAlpha < 0.0f)
        m_RayAlpha = 180.0f;
    // The opening rises to 0.5 and falls back, mirrored about the middle: a value of 0.8 becomes
    // 0.2. At 0.5, odd rays reach 25 and even rays 16.25.
    float f = 1.0f - m_LifeTime.GetFraction();
    if (f > 0.5f)
        f = 1.0f - f;
    m_Opening = f;
    const CMkFacing facing = MakeFacing(m_Position, GetCameraPosition());
    for (int r = 0; r < c_RayCount; ++r)
    {
        const bool odd = (r & 1) != 0;
        const float size = odd ? GetOddRaySize() : GetEvenRaySize();
        // Rays sit 36 degrees apart; only the odd ones add the spin.
        const float turn = static_cast<float>(r) * 2.0f * std::numbers::pi_v<float> / 10.0f + (odd ? m_SpinAngle : 0.0f);
        for (int c = 0; c < 3; ++c)
        {
            const Vec3d corner = {c_Corners[c].x * size, c_Corners[c].y * size, c_Corners[c].z * size};
            const Vec3d at = PlaceFacingCorner(m_Position, facing, turn, corner);
            m_Rays[r][c].X = at.x;
            m_Rays[r][c].Y = at.y;
            m_Rays[r][c].Z = at.z;
        }
        // The outer corners take the fading alpha; the centre corner is held at 180.
        m_Rays[r][0].a = m_RayAlpha;
        m_Rays[r][1].a = m_RayAlpha;
        m_Rays[r][2].a = 180.0f;
    }
}

void CMkFlashEffect::DoOnRender()
{
    if (!IsActive() || !GetInCameraRange())
        return;
    for (const auto& ray : m_Rays)
        DrawPolygon(ray, 3, m_Bitmap);
}
