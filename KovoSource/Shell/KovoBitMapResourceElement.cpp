/*
 * Loads one frame's bitmap through the engine's bitmap manager, applies the colour key when asked
 * and keeps the returned handle.
 */
#include "KovoBitMapResourceElement.h"

#include "KovoEngine.h"

#include "NaloAssert.h"

CKovoBitMapResourceElement::CKovoBitMapResourceElement(const std::string& a_Name, const std::string& a_FileName)
    : m_Name(a_Name), m_FileName(a_FileName)
{
}

CNaloRCPointer<CKovoBitmap> CKovoBitMapResourceElement::Load(bool a_UseColorKey, uint32_t a_ColorKey, bool a_Smart)
{
    CKovoBitmapMgr* bitmapMgr = CKovoEngine::Instance().GetBitmapMgr();
    NALO_ASSERT_TEXT(bitmapMgr != nullptr, "m_BitmapMgr", std::string());
    // Loading again replaces the handle, dropping the earlier hold.
    m_Handle = bitmapMgr->GetOrCreateBitmap(m_FileName);
    if (a_UseColorKey)
        m_Handle->SetColorKey(true, a_ColorKey, a_Smart);
    NALO_ASSERT(m_Handle.IsNotNull());
    return m_Handle;
}
