/*
 * Hands out effect bitmaps from the engine wrapper's bitmap manager, reading a file only when the
 * manager holds no bitmap under that name. The alpha variant fetches both names this way, then
 * links the second bitmap to the first as its alpha map.
 */
#include "KovoEffectBitmap.h"

#include "KovoEngine.h"

#include "NaloAssert.h"

CNaloRCPointer<CKovoBitmap> KovoFetchEffectBitmap(const std::string& a_Name)
{
    CKovoBitmapMgr* bitmapMgr = CKovoEngine::Instance().GetBitmapMgr();
    NALO_ASSERT_TEXT(bitmapMgr != nullptr, "m_BitmapMgr", std::string());
    CNaloRCPointer<CKovoBitmap> bitmap = bitmapMgr->FindBitmap(a_Name);
    if (bitmap.IsNull())
        bitmap = bitmapMgr->AddBitmapFromFile(a_Name);
    return bitmap;
}

CNaloRCPointer<CKovoBitmap> KovoFetchEffectBitmapWithAlpha(const std::string& a_Name, const std::string& a_AlphaName)
{
    CNaloRCPointer<CKovoBitmap> bitmap = KovoFetchEffectBitmap(a_Name);
    const CNaloRCPointer<CKovoBitmap> alpha = KovoFetchEffectBitmap(a_AlphaName);
    // A bitmap that has its alpha map already may be in a world: left alone.
    if (bitmap.IsNotNull() && alpha.IsNotNull() && bitmap->GetAlphaBitmap().Get() != alpha.Get())
        bitmap->SetAlphaBitmap(alpha);
    return bitmap;
}
