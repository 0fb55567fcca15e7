// Texture animators: claiming, saving and restoring the texture, and running
// the animation that draws into it.
#include "KovoTextureAnimator.h"

#include "KovoBitmapMgr.h"
#include "KovoEngine.h"
#include "KovoSubLevel.h"

#include "NaloAssert.h"
#include "NaloFormat.h"

#include "Bitmap/Bitmap.h"
#include "World/World.h"

CKovoTextureAnimator::CKovoTextureAnimator(const std::string& a_Name, const std::string& a_TextureName,
                                           int32_t a_TargetX, int32_t a_TargetY)
    : CKovoGO(a_Name), m_Animation(this), m_TextureName(a_TextureName), m_Backup(a_TextureName),
      m_TargetX(a_TargetX), m_TargetY(a_TargetY)
{
    NALO_ASSERT_TEXT(!m_TextureName.empty(), "m_TextureName != \"\"", std::string());
}

CKovoTextureAnimator::~CKovoTextureAnimator() = default;

bool CKovoTextureAnimator::SetPosition(const Vec3d& a_Position)
{
    m_Position = a_Position;
    return true;
}

void CKovoTextureAnimator::FindTextureBitmap()
{
    CNaloRCPointer<CKovoSubLevel> subLevel = GetSubLevel();
    m_TextureBitmap = geWorld_GetBitmapByName(subLevel->GetEngineWorld(), m_TextureName.c_str());
    NALO_ASSERT_TEXT(m_TextureBitmap != nullptr, "m_TextureBitmap", std::string());
    geBitmap_ClearMips(m_TextureBitmap);
}

void CKovoTextureAnimator::GetTextureSize(int32_t& a_Width, int32_t& a_Height) const
{
    geBitmap_Info info{};
    const int result = m_TextureBitmap != nullptr && geBitmap_GetInfo(m_TextureBitmap, &info, nullptr);
    NALO_ASSERT_MSG(result, "geBitmap_GetInfo() fails .");
    a_Width = info.Width;
    a_Height = info.Height;
}

void CKovoTextureAnimator::BlitBitmapToTexture(const std::string& a_BitmapName, int32_t a_DestX, int32_t a_DestY,
                                               int32_t a_SourceX, int32_t a_SourceY, int32_t a_MaxWidth,
                                               int32_t a_MaxHeight, bool a_ForceBackup)
{
    CKovoBitmapMgr* bitmapMgr = CKovoEngine::Instance().GetBitmapMgr();
    CNaloRCPointer<CKovoBitmap> bitmap = bitmapMgr->GetOrCreateBitmap(a_BitmapName);
    NALO_ASSERT_TEXT(bitmap.IsNotNull(), "bitmap.IsNotNull( )", std::string());
    if (m_TextureBitmap == nullptr)
        FindTextureBitmap();
    const bool result =
        bitmap->BlitToTextureBitmap(m_TextureBitmap, a_DestX, a_DestY, a_SourceX, a_SourceY, a_MaxWidth, a_MaxHeight,
                                    a_ForceBackup || m_UseBackup ? &m_Backup : nullptr);
    NALO_ASSERT(result);
}

void CKovoTextureAnimator::DoOnFrameCall(int32_t a_Now, int32_t a_Step)
{
    m_Animation.OnFrameCall(a_Now, a_Step, this);
    if (m_Animation.IsFinished(a_Now))
        Destroy();
}

void CKovoTextureAnimator::DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New)
{
    // The old sub-level is let go first, so that a move from one sub-level
    // to another can save the texture of the new one.
    if (a_Old.IsNotNull())
    {
        // Only what the entry got done is undone: an entry that failed
        // half-way leaves the sub-level through here as well.
        if (m_TextureLocked)
            a_Old->UnlockTexture(m_TextureName);
        m_TextureLocked = false;
        if (m_UseBackup && m_Backup.HasBackup())
            m_Backup.RestoreAndRelease();
        m_TextureBitmap = nullptr;
    }
    if (a_New.IsNotNull())
    {
        const bool result = a_New->LockTexture(m_TextureName);
        NALO_ASSERT(result);
        m_TextureLocked = true;
        if (m_UseBackup)
            m_Backup.Backup(a_New);
        FindTextureBitmap();
        // A sub-level entered before left its cell behind.
        m_Animation.DeleteAllCells();
        m_Animation.Reset();
        CreateAnimation();
    }
}
