// The 3D sprite cell: one picture change of the context sprite.
#include "Kovo3DSpriteCell.h"

#include "Kovo3DSprite.h"

#include "NaloAssert.h"

CKovo3DSpriteCell::CKovo3DSpriteCell(int32_t a_StartTime, const std::string& a_SpriteName,
                                     const CKovoBitmapFileName* a_BitmapFileName,
                                     const CKovoBitmapFileName* a_AlphaFileName)
    : CKovoAnimationCell(a_StartTime),
      m_SpriteName(a_SpriteName),
      m_BitmapFileName(a_BitmapFileName),
      m_AlphaFileName(a_AlphaFileName)
{
}

void CKovo3DSpriteCell::SetSize(float a_Size)
{
    NALO_ASSERT(a_Size >= 0);
    m_Scale = a_Size;
}

void CKovo3DSpriteCell::DoOnFrameCall(int32_t, int32_t, bool a_FirstCall, CKovoGO* a_Context)
{
    // Only the first call acts, so each cell changes the picture once.
    if (!a_FirstCall)
        return;
    if (!CheckTarget(a_Context, m_SpriteName, "go != 0 && go->GetName()==m_SpriteName"))
        return;
    // The context must be a 3D sprite; any other game object trips the assert.
    auto* sprite = dynamic_cast<CKovo3DSprite*>(a_Context);
    NALO_ASSERT_TEXT(sprite != nullptr, "sprite != 0", std::string());
    sprite->SetBitmapFileName(m_BitmapFileName);
    // The alpha map goes onto the sprite's current bitmap, so with an alpha file the sprite must
    // already hold one.
    if (m_AlphaFileName != nullptr)
    {
        NALO_ASSERT_TEXT(sprite->GetBitmap().IsNotNull(), "m_Bitmap.IsNotNull()", std::string());
        sprite->GetBitmap()->SetAlphaBitmapFromFileName(*m_AlphaFileName);
    }
    // The scale is copied every time, so a cell whose size was never set resets the sprite to 1.
    sprite->m_Scale = m_Scale;
}
