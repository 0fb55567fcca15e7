// 3D sprites: life time, the textured point of each frame, and the bitmap
// hand-over between sub-levels.
#include "Kovo3DSprite.h"

#include "KovoBitmapMgr.h"
#include "KovoDebugSwitches.h"
#include "KovoEngine.h"

#include "NaloAssert.h"
#include "NaloTrace.h"

int CKovo3DSprite::s_Count = 0;

// The vertex starts with its first five members at zero and its last four at 255.
CKovo3DSprite::CKovo3DSprite(const std::string& a_Name, const CKovoBitmapFileName* a_BitmapFileName)
    : CKovoGO(a_Name), m_Vertex{0, 0, 0, 0, 0, 255.0f, 255.0f, 255.0f, 255.0f}, m_BitmapFileName(a_BitmapFileName)
{
    // s_Count rises here and falls in the destructor, so it counts the sprites that are alive.
    ++s_Count;
}

CKovo3DSprite::~CKovo3DSprite()
{
    --s_Count;
    m_Bitmap.Release();
}

void CKovo3DSprite::SetBitmapFileName(const CKovoBitmapFileName* a_BitmapFileName)
{
    // In a sub-level the bitmap is loaded and registered now; otherwise only the name is kept for
    // DoOnSubLevelChange.
    if (TestSubLevel())
        LoadBitmap(GetSubLevel(), a_BitmapFileName);
    else
        m_BitmapFileName = a_BitmapFileName;
}

void CKovo3DSprite::SetBitmap(const CNaloRCPointer<CKovoBitmap>& a_Bitmap)
{
    // Clearing the name stops DoOnSubLevelChange from reloading a file over this bitmap.
    m_BitmapFileName = nullptr;
    m_Bitmap = a_Bitmap;
}

void CKovo3DSprite::LoadBitmap(CNaloRCPointer<CKovoSubLevel> a_SubLevel, const CKovoBitmapFileName* a_BitmapFileName)
{
    // A null file name trips the assert; the debug trace names the sprite and its bitmap.
    NALO_ASSERT(a_BitmapFileName != 0);
    if (GET_GLOBAL_SETTING_DebugSprite().GetBool())
        NaloTrace("sprite %s uses bitmap %s", GetName().c_str(), a_BitmapFileName->GetText());
    CKovoBitmapMgr* bitmapMgr = CKovoEngine::Instance().GetBitmapMgr();
    NALO_ASSERT(bitmapMgr);
    CNaloRCPointer<CKovoBitmap> bitmap = bitmapMgr->GetOrCreateBitmapFromFileName(*a_BitmapFileName);
    if (bitmap.Get() != m_Bitmap.Get())
        m_Bitmap = bitmap;
    NALO_ASSERT(m_Bitmap.IsNotNull( ));
    // The name is kept so a later sub-level change can load it again.
    m_BitmapFileName = a_BitmapFileName;
    // With a null sub-level the bitmap is only stored. A bitmap already in the sub-level's world
    // is not added twice.
    if (a_SubLevel.IsNotNull() && !a_SubLevel->GetBitmapHasBeenAdded(m_Bitmap))
    {
        const bool result = a_SubLevel->AddBitmap(m_Bitmap);
        NALO_ASSERT(result);
        if (GET_GLOBAL_SETTING_DebugSprite().GetBool())
            NaloTrace("sprite %s adds bitmap %s to world", GetName().c_str(), a_BitmapFileName->GetText());
    }
}

Vec3d CKovo3DSprite::GetPosition()
{
    return Vec3d{m_Vertex.X, m_Vertex.Y, m_Vertex.Z};
}

bool CKovo3DSprite::SetPosition(const Vec3d& a_Position)
{
    SetPositionXYZ(a_Position.x, a_Position.y, a_Position.z);
    return true;
}

void CKovo3DSprite::SetPositionXYZ(float a_X, float a_Y, float a_Z)
{
    m_Vertex.X = a_X;
    m_Vertex.Y = a_Y;
    m_Vertex.Z = a_Z;
}

void CKovo3DSprite::DoOnFrameCall(int32_t a_Now, int32_t)
{
    // When Update reports that the life time is over, the sprite destroys itself.
    if (!m_LifeTime.Update(a_Now))
        Destroy();
}

void CKovo3DSprite::DoOnRender()
{
    // Inactive or hidden sprites, and sprites without a bitmap, draw nothing.
    if (!IsActive() || IsHidden() || m_Bitmap.IsNull())
        return;
    CNaloRCPointer<CKovoSubLevel> subLevel = GetSubLevel();
    NALO_ASSERT_TEXT(subLevel.IsNotNull(), "m_Pointer", std::string());
    geWorld* world = subLevel->GetEngineWorld();
    NALO_ASSERT_TEXT(world != nullptr, "m_EngineWorld", std::string());
    // One vertex is drawn as a textured point, sized by m_Scale.
    geWorld_AddUserPolyForFrame(world, &m_Vertex, 1, m_Bitmap->GetEngineBitmap(), GE_TEXTURED_POINT,
                                GE_RENDER_DO_NOT_OCCLUDE_OTHERS, m_Scale);
}

void CKovo3DSprite::DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New)
{
    // The old sub-level's bitmaps can be freed.
    if (a_Old.IsNotNull())
        m_Bitmap.Release();
    // On entering a sub-level, a set file name is loaded again; otherwise an existing bitmap is
    // registered with the new world if needed.
    if (a_New.IsNotNull())
    {
        if (m_BitmapFileName != nullptr)
            LoadBitmap(a_New, m_BitmapFileName);
        else if (m_Bitmap.IsNotNull() && !a_New->GetBitmapHasBeenAdded(m_Bitmap))
        {
            const bool result = a_New->AddBitmap(m_Bitmap);
            NALO_ASSERT(result);
        }
    }
}
