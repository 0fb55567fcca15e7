// The bitmap scroll cell: the copy into the texture and the window's move.
#include "KovoTextureBitmapScrollAnimationCell.h"

#include "KovoTextureAnimator.h"
#include "KovoTextureBitmapScrollAnimator.h"

#include "KovoBitmapMgr.h"
#include "KovoClock.h"
#include "KovoEngine.h"

#include "NaloAssert.h"
#include "NaloFormat.h"

#include <cmath>

CKovoTextureBitmapScrollAnimationCell::CKovoTextureBitmapScrollAnimationCell(
    int32_t a_StartTime, const std::string& a_TextureAnimatorName, const std::string* a_SourceFileName,
    int32_t a_TextureHeight, int32_t a_TextureWidth, float a_HorizontalPeriod, float a_VerticalPeriod,
    int32_t a_DestinationX, int32_t a_DestinationY, int32_t a_ScrollX, int32_t a_ScrollY)
    : CKovoAnimationCell(a_StartTime), m_SourceFileName(a_SourceFileName), m_TextureHeight(a_TextureHeight),
      m_TextureWidth(a_TextureWidth), m_DestinationX(a_DestinationX), m_DestinationY(a_DestinationY),
      m_ScrollX(a_ScrollX), m_ScrollY(a_ScrollY), m_TextureAnimatorName(a_TextureAnimatorName),
      m_HorizontalPeriod(a_HorizontalPeriod), m_VerticalPeriod(a_VerticalPeriod), m_LastActionTime(KOVOTIME_NONE)
{
    NALO_ASSERT(a_SourceFileName != 0);
}

CKovoAnimationCell* CKovoTextureBitmapScrollAnimationCell::Make(const CKovoTextureBitmapScrollCellSetup& a_Setup)
{
    return new CKovoTextureBitmapScrollAnimationCell(
        a_Setup.StartTime, a_Setup.TextureAnimatorName, a_Setup.SourceFileName, a_Setup.TextureHeight,
        a_Setup.TextureWidth, a_Setup.HorizontalPeriod, a_Setup.VerticalPeriod, a_Setup.DestinationX,
        a_Setup.DestinationY, a_Setup.ScrollX, a_Setup.ScrollY);
}

void CKovoTextureBitmapScrollAnimationCell::Install()
{
    CKovoTextureBitmapScrollAnimator::SetScrollCellMaker(Make);
}

void CKovoTextureBitmapScrollAnimationCell::Advance(int32_t& a_Scroll, float& a_Rest, float a_Seconds, float a_Period,
                                                    int32_t a_TextureSize, int32_t a_SourceSize)
{
    // 0 keeps the axis still; the scroller refuses periods below 0.
    if (!(a_Period > 0.0f) || a_SourceSize <= 0)
        return;
    const bool wider = a_TextureSize < a_SourceSize;
    const int32_t span = wider ? a_SourceSize - a_TextureSize : a_SourceSize;
    const double pixels = static_cast<double>(span) * a_Seconds / a_Period + a_Rest;
    if (!std::isfinite(pixels) || pixels < 0.0)
        return;
    // Whole pixels move; the rest waits, so that a slow scroll still moves.
    const double whole = std::trunc(pixels);
    a_Rest = static_cast<float>(pixels - whole);
    if (!(a_Rest < 1.0f))
        a_Rest = 0.0f;
    const int64_t moved = static_cast<int64_t>(std::fmod(whole, static_cast<double>(span)));
    int64_t scroll = static_cast<int64_t>(a_Scroll) + moved;
    if (wider)
    {
        // A pass ends when the window reaches the source's end: it restarts.
        if (scroll + a_TextureSize >= a_SourceSize)
            scroll = (scroll + a_TextureSize - a_SourceSize) % span;
    }
    else
        scroll %= span;
    a_Scroll = static_cast<int32_t>(scroll < 0 ? 0 : scroll);
}

void CKovoTextureBitmapScrollAnimationCell::DoOnFrameCall(int32_t a_Time, int32_t a_Step, bool a_FirstCall,
                                                          CKovoGO* a_Context)
{
    if (m_SourceMissing)
        return;
    if (a_FirstCall)
    {
        // The name comes from level data: a missing file stops this cell with
        // a report instead of failing every frame.
        CNaloRCPointer<CKovoBitmap> srcKovoBitmap =
            CKovoEngine::Instance().GetBitmapMgr()->FindOrAddBitmap(*m_SourceFileName);
        if (srcKovoBitmap.IsNull())
        {
            m_SourceMissing = true;
            if (a_Context != nullptr)
                a_Context->Error(NaloFormat("CKovoTextureBitmapScrollAnimationCell : cannot load '%s'",
                                            m_SourceFileName->c_str()));
            return;
        }
        m_SourceHeight = srcKovoBitmap->GetHeight();
        m_SourceWidth = srcKovoBitmap->GetWidth();
    }
    if (CheckTarget(a_Context, m_TextureAnimatorName, "go != 0 && go->GetName()==m_TextureAnimatorName"))
    {
        auto* textureAnimator = dynamic_cast<CKovoTextureAnimator*>(a_Context);
        NALO_ASSERT_TEXT(textureAnimator != NULL, "textureAnimator != NULL",
                         NaloFormat("Couldn't cast CKovoTextureAnimator '%s'.", m_TextureAnimatorName.c_str()));
        textureAnimator->BlitBitmapToTexture(*m_SourceFileName, m_DestinationX, m_DestinationY, m_ScrollX, m_ScrollY,
                                             0, 0, true);
    }
    // The cell acts every so often (100 ms for the scroller) but moves by all
    // the time since it last acted, so one pass takes the period.
    const int32_t elapsed = m_LastActionTime == KOVOTIME_NONE || a_Time < m_LastActionTime
                                ? a_Step
                                : a_Time - m_LastActionTime;
    m_LastActionTime = a_Time;
    const float seconds = static_cast<float>(elapsed) * 0.001f;
    Advance(m_ScrollX, m_RestX, seconds, m_HorizontalPeriod, m_TextureWidth, m_SourceWidth);
    Advance(m_ScrollY, m_RestY, seconds, m_VerticalPeriod, m_TextureHeight, m_SourceHeight);
}
