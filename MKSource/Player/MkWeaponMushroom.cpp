/*
 * Runs the mushroom brute's projectile and its ribbon trail. AddFrameNames lists the frames and
 * also ties the trail picture to its alpha map in the bitmap manager, and LoadSettings fills the
 * shared mushroom record. The first DoOnFrameCall builds a sprite particle with a textured trail
 * and keeps only a reference to it; later frames move the particle to the mushroom's position. The
 * destructor destroys the particle if the reference still resolves.
 */
#include "MkWeaponMushroom.h"

#include "MkMushroomProperties.h"
#include "MkProjectileSettings.h"

#include "KovoBitmapMgr.h"
#include "KovoBitmapWithAlpha.h"
#include "KovoEffectTexturedTrail.h"
#include "KovoEngine.h"
#include "KovoGameResources.h"
#include "KovoSpriteParticle.h"
#include "KovoSubLevel.h"

#include "NaloSetting.h"

#include <iterator>

namespace
{
// Declared for the start-up check that every listed file exists.
const CKovoBitmapWithAlpha g_Frames[] = {
    {"msh0.bmp", "msh0a.bmp"}, {"msh1.bmp", "msh1a.bmp"}, {"msh2.bmp", "msh2a.bmp"}, {"msh3.bmp", "msh3a.bmp"}};
// The picture is "mshTrailA.bmp", its alpha map "mshTrail.bmp".
const CKovoBitmapWithAlpha g_TrailPicture("mshTrailA.bmp", "mshTrail.bmp");

// Application setting GeneralWorldScale, read at the first use.
float GetWorldScale()
{
    // Read once through a static initialiser, with 32 passed as the setting's default.
    static const float s_Scale = [] {
        CNaloSetting scale("GeneralWorldScale", "Application", 32.0f);
        return scale.GetFloat();
    }();
    return s_Scale;
}

// A bitmap of a file-scope name without the manager's assertion: a missing
// file is data, reported by the manager.
CNaloRCPointer<CKovoBitmap> FindOrAdd(CKovoBitmapMgr& a_Bitmaps, const CNaloFileName& a_Name)
{
    CNaloRCPointer<CKovoBitmap> bitmap = a_Bitmaps.FindBitmapByFileName(a_Name);
    // Reuses an already loaded bitmap and adds the file only when none is found.
    return bitmap.IsNotNull() ? bitmap : a_Bitmaps.AddBitmapFromFileName(a_Name);
}
} // namespace

CMkMushroomProperties& CMkWeaponMushroom::GetProperties()
{
    // A function-local static, built on first use and shared by every mushroom.
    static CMkMushroomProperties s_Properties;
    return s_Properties;
}

CMkWeaponMushroom::~CMkWeaponMushroom()
{
    // The reference resolves only while the particle exists, so a particle the sub-level already
    // deleted is skipped.
    if (CKovoSpriteParticle* particle = GetTrailParticle())
        particle->Destroy();
    m_TrailParticle.Release();
}

CKovoSpriteParticle* CMkWeaponMushroom::GetTrailParticle() const
{
    // Null when no particle was made or the referenced object is not a sprite particle.
    return m_TrailParticle.IsNotNull() ? dynamic_cast<CKovoSpriteParticle*>(m_TrailParticle->GetObject()) : nullptr;
}

void CMkWeaponMushroom::AddFrameNames(std::vector<std::string>& a_Names)
{
    AppendFrames(a_Names, g_Frames, static_cast<int>(std::size(g_Frames)));
    SetFrameTime50();
    CKovoBitmapMgr* bitmaps = CKovoEngine::Instance().GetBitmapMgr();
    // Without a bitmap manager the trail picture is not prepared; the frames are already listed.
    if (bitmaps == nullptr)
        return;
    CNaloRCPointer<CKovoBitmap> picture = FindOrAdd(*bitmaps, g_TrailPicture.m_Bitmap);
    CNaloRCPointer<CKovoBitmap> alpha = FindOrAdd(*bitmaps, g_TrailPicture.m_Alpha);
    // Linked only when both loaded and not yet linked, so later launches set nothing again.
    if (picture.IsNotNull() && alpha.IsNotNull() && picture->GetAlphaBitmap().Get() != alpha.Get())
        picture->SetAlphaBitmap(alpha);
}

void CMkWeaponMushroom::LoadSettings(const std::string& a_File, const std::string& a_Section, const Vec3d& a_Direction)
{
    ApplyShotProperties(GetProperties(), a_File, a_Section, a_Direction, true);
}

void CMkWeaponMushroom::DoOnFrameCall(int32_t a_Now, int32_t a_Step)
{
    CMkWeaponProjectile::DoOnFrameCall(a_Now, a_Step);
    // Also when the mushroom burst in its first frame: the particle and its
    // trail are made and go when the mushroom is deleted.
    if (!m_TrailMade)
        CreateTrailParticle();
    if (CKovoSpriteParticle* particle = GetTrailParticle())
        particle->SetPosition(GetPosition());
}

void CMkWeaponMushroom::CreateTrailParticle()
{
    // Set first so later frames never make a second particle.
    m_TrailMade = true;
    const CMkMushroomProperties& properties = GetProperties();
    auto* particle =
        new CKovoSpriteParticle(CKovoGO::MakeUniqueName("SpriteProjectileParticle"), &g_BitmapRocket.m_Bitmap);
    particle->SetLifeTime(KOVOTIME_NONE);
    particle->SetActive(true);
    particle->m_Scale = 1.0f;
    // Zero velocity and gravity: the particle moves only when DoOnFrameCall sets its position.
    particle->SetVelocity(Vec3d{0.0f, 0.0f, 0.0f});
    particle->SetGravity(0.0f);
    particle->SetPosition(GetPosition());
    particle->EnableTexturedTrail(true);
    particle->SetSizeRange(70.0f, 100.0f);
    particle->SetAlphaRange(80.0f, 55.0f);
    if (CKovoEffectTexturedTrail* trail = particle->GetTexturedTrail())
    {
        trail->m_Color[0] = properties.m_TrailRed;
        trail->m_Color[1] = properties.m_TrailGreen;
        trail->m_Color[2] = properties.m_TrailBlue;
        trail->m_Color[3] = properties.m_TrailAlpha;
        trail->m_FadeOutTime = MsFromSeconds(properties.m_TrailFadeTime);
        // A segment length in world units, e.g. a scale of 32 gives 32 × 0.3 = 9.6 units.
        trail->m_MinSegmentLength = GetWorldScale() * 0.3f;
        trail->SetWidth(trail->GetWidth() * 5.0f);
        if (CKovoBitmapMgr* bitmaps = CKovoEngine::Instance().GetBitmapMgr())
        {
            CNaloRCPointer<CKovoBitmap> bitmap = bitmaps->FindOrAddBitmap("STrail.bmp");
            CNaloRCPointer<CKovoBitmap> alpha = bitmaps->FindOrAddBitmap("STrail_a.bmp");
            if (bitmap.IsNotNull() && alpha.IsNotNull() && bitmap->GetAlphaBitmap().Get() != alpha.Get())
                bitmap->SetAlphaBitmap(alpha);
            // Without the picture the trail keeps its default texture.
            if (bitmap.IsNotNull())
                trail->SetBitmap(bitmap);
        }
    }
    // Only a reference is kept; the particle itself goes to the sub-level.
    m_TrailParticle = particle->GetReference();
    GetSubLevel()->AddGameObject(particle);
}
