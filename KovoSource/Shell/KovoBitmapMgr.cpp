// The bitmap registry: lookups by name without regard to case, creation in
// timed load steps, and the check at the end that nothing else holds a
// bitmap.
#include "KovoBitmapMgr.h"

#include "KovoCompareKeys.h"
#include "KovoDebugSwitches.h"
#include "KovoLoadUpdater.h"

#include "NaloAssert.h"
#include "NaloDataError.h"
#include "NaloException.h"
#include "NaloFileName.h"
#include "NaloFormat.h"
#include "NaloReportError.h"
#include "NaloTrace.h"

namespace
{
// A bitmap its asker cannot do without: one that cannot be loaded ends the
// run in order, naming the file (the loader's report before says why).
const CNaloRCPointer<CKovoBitmap>& Needed(const CNaloRCPointer<CKovoBitmap>& a_Bitmap, const std::string& a_Name)
{
    if (a_Bitmap.IsNull())
        throw CNaloDataError("Bitmap " + a_Name + " cannot be loaded: the file is missing or damaged");
    return a_Bitmap;
}
} // namespace

CKovoBitmapMgr::CKovoBitmapMgr() : m_Bitmaps(CompareKeyWithBitmapName<CKovoBitmap>)
{
}

CKovoBitmapMgr::~CKovoBitmapMgr()
{
    // What a holder left over means has been reported; the list lets go of
    // every bitmap all the same, and the other holders keep theirs.
    try
    {
        Exit();
    }
    catch (const std::exception&)
    {
    }
    m_Bitmaps.DeleteAll();
}

void CKovoBitmapMgr::Init()
{
    NALO_ASSERT(! m_Initialized);
    m_Initialized = true;
}

void CKovoBitmapMgr::Exit()
{
    // Bitmaps and their alpha maps hold each other and all live here.
    for (int i = 0; i < m_Bitmaps.Count(); ++i)
        if (m_Bitmaps[i].IsNotNull())
            m_Bitmaps[i]->SetAlphaBitmap(CNaloRCPointer<CKovoBitmap>());
    m_Initialized = false;

    int firstHeld = -1;
    for (int i = 0; i < m_Bitmaps.Count(); ++i)
    {
        const CNaloRCPointer<CKovoBitmap>& bitmap = m_Bitmaps[i];
        NALO_ASSERT_TEXT(bitmap.IsNotNull(), "m_Pointer", std::string());
        if (bitmap->GetUseCount() == 1)
            continue;
        NaloReportErrorAt(__FILE__, __LINE__,
                          NaloFormat("bitmap %s is still in use(%d)", bitmap->GetName().c_str(), bitmap->GetUseCount()));
        if (firstHeld < 0)
            firstHeld = i;
    }
    if (firstHeld >= 0)
    {
        const int i = firstHeld;
        NALO_ASSERT_MSG(m_Bitmaps[ i ]->GetUseCount()==1,
                        NaloFormat("bitmap %s is still in use(%d)", m_Bitmaps[i]->GetName().c_str(),
                                   m_Bitmaps[i]->GetUseCount()));
    }
}

CNaloRCPointer<CKovoBitmap> CKovoBitmapMgr::Insert(const CNaloRCPointer<CKovoBitmap>& a_Bitmap)
{
    if (a_Bitmap.IsNotNull())
        m_Bitmaps.Insert(a_Bitmap->GetName(), a_Bitmap);
    return a_Bitmap;
}

CNaloRCPointer<CKovoBitmap> CKovoBitmapMgr::AddBitmap(const std::string& a_Name, const geBitmap_Info& a_Info,
                                                      bool a_WithAlpha)
{
    const std::string description = NaloFormat("CKovoBitmapMgr::AddBitmap( %s )", a_Name.c_str());
    const CKovoLoadUpdater step(description);
    if (GET_GLOBAL_SETTING_DebugLoading().GetInt() != 0)
        NaloTraceString(description);
    // Checked before the creation, so a duplicate leaves no half-made bitmap.
    NALO_ASSERT(!m_Bitmaps.GetIsLocked());
    const bool exist = m_Bitmaps.Exists(a_Name);
    NALO_ASSERT(! exist);
    return Insert(CKovoBitmap::Create(a_Name, a_Info, a_WithAlpha));
}

CNaloRCPointer<CKovoBitmap> CKovoBitmapMgr::AddBitmapFromFile(const std::string& a_Name)
{
    const CKovoLoadUpdater step(NaloFormat("CKovoBitmapMgr::AddBitmapFromFile( %s )", a_Name.c_str()));
    NALO_ASSERT(!m_Bitmaps.GetIsLocked());
    const bool exist = m_Bitmaps.Exists(a_Name);
    NALO_ASSERT(! exist);
    return Insert(CKovoBitmap::CreateFromFile(a_Name));
}

CNaloRCPointer<CKovoBitmap> CKovoBitmapMgr::AddBitmapFromFileName(const CNaloFileName& a_FileName)
{
    NALO_ASSERT(!m_Bitmaps.GetIsLocked());
    const bool exist = m_Bitmaps.Exists(a_FileName.GetName());
    NALO_ASSERT(! exist);
    return Insert(CKovoBitmap::CreateFromFile(a_FileName));
}

CNaloRCPointer<CKovoBitmap> CKovoBitmapMgr::FindBitmap(const std::string& a_Name) const
{
    bool found = false;
    const int index = m_Bitmaps.FindIndex(a_Name, found);
    return found ? m_Bitmaps[index] : CNaloRCPointer<CKovoBitmap>();
}

CNaloRCPointer<CKovoBitmap> CKovoBitmapMgr::FindBitmapByFileName(const CNaloFileName& a_FileName) const
{
    return FindBitmap(a_FileName.GetName());
}

CNaloRCPointer<CKovoBitmap> CKovoBitmapMgr::GetOrCreateBitmap(const std::string& a_Name)
{
    return Needed(FindOrAddBitmap(a_Name), a_Name);
}

CNaloRCPointer<CKovoBitmap> CKovoBitmapMgr::FindOrAddBitmap(const std::string& a_Name)
{
    CNaloRCPointer<CKovoBitmap> result = FindBitmap(a_Name);
    if (result.IsNull())
        result = AddBitmapFromFile(a_Name);
    return result;
}

CNaloRCPointer<CKovoBitmap> CKovoBitmapMgr::GetOrCreateBitmapFromFileName(const CNaloFileName& a_FileName)
{
    CNaloRCPointer<CKovoBitmap> result = FindBitmapByFileName(a_FileName);
    if (result.IsNull())
        result = AddBitmapFromFileName(a_FileName);
    return Needed(result, a_FileName.GetName());
}

CNaloRCPointer<CKovoBitmap> CKovoBitmapMgr::GetOrCreateBitmapFromInfo(const std::string& a_Name,
                                                                      const geBitmap_Info& a_Info, bool a_WithAlpha)
{
    CNaloRCPointer<CKovoBitmap> result = FindBitmap(a_Name);
    if (result.IsNull())
        result = AddBitmap(a_Name, a_Info, a_WithAlpha);
    NALO_ASSERT(result.IsNotNull());
    return result;
}
