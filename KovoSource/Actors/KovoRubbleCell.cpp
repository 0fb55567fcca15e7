// The rubble cell: sprite particles thrown out of the context.
#include "KovoRubbleCell.h"

#include "KovoSpriteParticle.h"

#include "KovoBitmapMgr.h"
#include "KovoEngine.h"
#include "KovoSubLevel.h"

#include "NaloGeometry.h"

#include "Runtime/PlatformRandom.h"

// The bitmap is fetched once here and shared by every particle the cell throws.
CKovoRubbleCell::CKovoRubbleCell(int32_t a_StartTime, const std::string& a_GameObjectName, const Vec3d& a_Origin,
                                 const CNaloFileName& a_BitmapFileName, const Vec3d& a_Direction)
    : CKovoAnimationCell(a_StartTime), m_Origin(a_Origin), m_Direction(a_Direction),
      m_GameObjectName(a_GameObjectName)
{
    m_Bitmap = CKovoEngine::Instance().GetBitmapMgr()->GetOrCreateBitmapFromFileName(a_BitmapFileName);
}

int CKovoRubbleCell::DrawCount() const
{
    // Min and max may come in either order: 3 and 7, or 7 and 3, both draw 3 to 7 inclusive, e.g.
    // 3 + rand % 5.
    if (m_CountMin == m_CountMax)
        return m_CountMin;
    if (m_CountMin < m_CountMax)
        return m_CountMin + PlatformRand() % (m_CountMax - m_CountMin + 1);
    return m_CountMax + PlatformRand() % (m_CountMin - m_CountMax + 1);
}

void CKovoRubbleCell::DoOnFrameCall(int32_t, int32_t, bool, CKovoGO* a_Context)
{
    // The cell acts only on the game object it was made for.
    if (!CheckTarget(a_Context, m_GameObjectName, "go != 0 && go->GetName()==m_GameObjectName"))
        return;
    const int count = DrawCount();
    // A count of 0 or less throws nothing.
    if (count <= 0)
        return;
    CNaloRCPointer<CKovoSubLevel> subLevel = a_Context->GetSubLevel();
    for (int i = 0; i < count; ++i)
    {
        float direction[3];
        for (float& component : direction)
        {
            const float sign = (PlatformRand() & 1) != 0 ? -1.0f : 1.0f;
            // Each component is plus or minus 2 to 16, never 0, so the vector can always be
            // normalised.
            component = sign * static_cast<float>(2 + PlatformRand() % 15);
        }
        direction[1] *= 1.5f;
        Vec3d velocity{direction[0], direction[1], direction[2]};
        Vec3d_Normalize(&velocity);
        Vec3d_Scale(&velocity, RandomFloat(m_SpeedMin, m_SpeedMax), &velocity);
        // A velocity pointing away from m_Direction is flipped, so rubble only flies into the half
        // facing that direction.
        if (Vec3d_DotProduct(&velocity, &m_Direction) < 0.0f)
            Vec3d_Scale(&velocity, -1.0f, &velocity);

        auto* particle = new CKovoSpriteParticle(CKovoGO::MakeUniqueName("particle"), nullptr);
        // The start point is random within the offset box around the origin.
        const float x = RandomFloat(m_Origin.x + m_OffsetMin.x, m_Origin.x + m_OffsetMax.x);
        const float y = RandomFloat(m_Origin.y + m_OffsetMin.y, m_Origin.y + m_OffsetMax.y);
        const float z = RandomFloat(m_Origin.z + m_OffsetMin.z, m_Origin.z + m_OffsetMax.z);
        particle->SetPosition(Vec3d{x, y, z});
        particle->SetVelocity(velocity);
        particle->SetGravity(m_Gravity);
        particle->SetBitmap(m_Bitmap);
        // The lifetime is drawn as a float and truncated to whole units.
        particle->SetLifeTime(static_cast<int>(RandomFloat(static_cast<float>(m_LifeMin), static_cast<float>(m_LifeMax))));
        particle->SetActive(true);
        particle->m_Scale = RandomFloat(m_ScaleMin, m_ScaleMax);
        particle->SetSizeRange(m_SizeAtStart, m_SizeAtEnd);
        particle->SetAlphaRange(m_AlphaAtStart, m_AlphaAtEnd);
        subLevel->AddGameObject(particle);
    }
}
