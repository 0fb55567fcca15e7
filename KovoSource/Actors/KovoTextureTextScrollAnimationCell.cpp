// The text scroller's cell: drawing and moving the text.
#include "KovoTextureTextScrollAnimationCell.h"
#include "KovoTextureTextScrollAnimator.h"

#include "NaloAssert.h"
#include "NaloFormat.h"

CKovoTextureTextScrollAnimationCell::CKovoTextureTextScrollAnimationCell(
    int32_t a_StartTime, const std::string& a_TextureAnimatorName, const std::string& a_Text,
    int32_t a_TextPixelHeight, int32_t a_TextPixelWidth, int32_t a_TextureHeight, int32_t a_TextureWidth,
    int32_t a_XStep, int32_t a_YStep, int32_t a_XOffset, int32_t a_YOffset)
    : CKovoAnimationCell(a_StartTime), m_TextureHeight(a_TextureHeight), m_TextureWidth(a_TextureWidth),
      m_TextPixelHeight(a_TextPixelHeight),
      m_TextPixelWidth(a_TextPixelWidth), m_XOffset(a_XOffset), m_YOffset(a_YOffset), m_Text(a_Text),
      m_TextureAnimatorName(a_TextureAnimatorName), m_XStep(a_XStep), m_YStep(a_YStep)
{
}

int32_t CKovoTextureTextScrollAnimationCell::Advance(int32_t a_Offset, int32_t a_Step, int32_t a_TextureSize,
                                                     int32_t a_TextSize)
{
    // One round is the texture and the text; an offset of a_TextSize or more
    // drops by it, one below -a_TextureSize rises by it. Computed in 64 bits
    // and by remainder, so that steps from level data can neither overflow
    // nor leave the range.
    const int64_t round = static_cast<int64_t>(a_TextureSize) + a_TextSize;
    const int64_t moved = static_cast<int64_t>(a_Offset) + a_Step;
    if (round <= 0)
        return 0;
    int64_t shifted = (moved + a_TextureSize) % round;
    if (shifted < 0)
        shifted += round;
    return static_cast<int32_t>(shifted - a_TextureSize);
}

void CKovoTextureTextScrollAnimationCell::DoOnFrameCall(int32_t, int32_t, bool, CKovoGO* a_Context)
{
    CKovoGO* go = a_Context;
    NALO_ASSERT(go != 0 && go->GetName()==m_TextureAnimatorName);
    auto* textAnimator = dynamic_cast<CKovoTextureTextScrollAnimator*>(go);
    NALO_ASSERT_MSG(textAnimator != NULL,
                    NaloFormat("Couldn't cast CKovoTextureAnimator '%s'.", m_TextureAnimatorName.c_str()));
    // Where a failed check only reports, the cell does nothing this frame.
    if (textAnimator == nullptr)
        return;
    textAnimator->DrawText(m_Text, true, m_XOffset, m_YOffset, true);
    m_XOffset = Advance(m_XOffset, m_XStep, m_TextureWidth, m_TextPixelWidth);
    m_YOffset = Advance(m_YOffset, m_YStep, m_TextureHeight, m_TextPixelHeight);
}
