// The engine of the bitmap scroller: each time it acts it copies a window of
// a source bitmap into the scroller's world texture and moves the window on,
// so that one pass through the source takes the period. It never finishes.
#pragma once

#include "KovoAnimationCell.h"

#include <string>

struct CKovoTextureBitmapScrollCellSetup;

class CKovoTextureBitmapScrollAnimationCell : public CKovoAnimationCell
{
public:
    // The source file name is not owned and must outlive the cell.
    CKovoTextureBitmapScrollAnimationCell(int32_t a_StartTime, const std::string& a_TextureAnimatorName,
                                          const std::string* a_SourceFileName, int32_t a_TextureHeight,
                                          int32_t a_TextureWidth, float a_HorizontalPeriod, float a_VerticalPeriod,
                                          int32_t a_DestinationX, int32_t a_DestinationY, int32_t a_ScrollX,
                                          int32_t a_ScrollY);

    // The bitmap scroller's maker of its cell.
    static CKovoAnimationCell* Make(const CKovoTextureBitmapScrollCellSetup& a_Setup);
    // Makes the bitmap scrollers use this cell (the start-up calls it once).
    static void Install();

    int32_t GetScrollX() const { return m_ScrollX; }
    int32_t GetScrollY() const { return m_ScrollY; }
    int32_t GetSourceWidth() const { return m_SourceWidth; }
    int32_t GetSourceHeight() const { return m_SourceHeight; }

    // Asserts "textureAnimator != NULL" ("Couldn't cast CKovoTextureAnimator
    // '%s'.") when the context is no texture animator.
    void DoOnFrameCall(int32_t a_Time, int32_t a_Step, bool a_FirstCall, CKovoGO* a_Context) override;
    bool CanEndWhileAlive(int32_t) override { return false; }
    const char* GetClassName() const override { return "CKovoTextureBitmapScrollAnimationCell"; }

    // One axis moved on by a_Seconds: a source wider than the texture runs
    // its extra width once per period and restarts, a narrower one wraps
    // after a full pass. a_Rest keeps the part of a pixel not yet moved.
    static void Advance(int32_t& a_Scroll, float& a_Rest, float a_Seconds, float a_Period, int32_t a_TextureSize,
                        int32_t a_SourceSize);

private:
    const std::string* m_SourceFileName;
    int32_t m_TextureHeight;
    int32_t m_TextureWidth;
    int32_t m_DestinationX;
    int32_t m_DestinationY;
    int32_t m_SourceHeight = 0;
    int32_t m_SourceWidth = 0;
    int32_t m_ScrollX;
    int32_t m_ScrollY;
    std::string m_TextureAnimatorName;
    float m_HorizontalPeriod;
    float m_VerticalPeriod;
    // Time of the last action (since the animation's start), or KOVOTIME_NONE.
    int32_t m_LastActionTime;
    float m_RestX = 0.0f;
    float m_RestY = 0.0f;
    bool m_SourceMissing = false;
};
