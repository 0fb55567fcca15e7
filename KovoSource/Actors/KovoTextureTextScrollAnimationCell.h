// The cell of the text scroller: each time it acts it redraws the text over
// the saved texture at its offsets and moves the offsets on by the steps,
// wrapping so that the text leaves the texture at one edge and comes back in
// at the other. It never finishes.
#pragma once

#include "KovoAnimationCell.h"

#include <cstdint>
#include <string>

class CKovoTextureTextScrollAnimationCell : public CKovoAnimationCell
{
public:
    CKovoTextureTextScrollAnimationCell(int32_t a_StartTime, const std::string& a_TextureAnimatorName,
                                        const std::string& a_Text, int32_t a_TextPixelHeight,
                                        int32_t a_TextPixelWidth, int32_t a_TextureHeight, int32_t a_TextureWidth,
                                        int32_t a_XStep, int32_t a_YStep, int32_t a_XOffset, int32_t a_YOffset);

    void DoOnFrameCall(int32_t a_Time, int32_t a_Step, bool a_FirstCall, CKovoGO* a_Context) override;
    bool CanEndWhileAlive(int32_t) override { return false; }
    const char* GetClassName() const override { return "CKovoTextureTextScrollAnimationCell"; }

    int32_t GetXOffset() const { return m_XOffset; }
    int32_t GetYOffset() const { return m_YOffset; }

    // The offset moved by the step and brought into [-texture, text): the
    // text enters at one edge after it has left at the other. Any step is
    // taken, also one larger than a whole round.
    static int32_t Advance(int32_t a_Offset, int32_t a_Step, int32_t a_TextureSize, int32_t a_TextSize);

private:
    int32_t m_TextureHeight;
    int32_t m_TextureWidth;
    int32_t m_TextPixelHeight;
    int32_t m_TextPixelWidth;
    int32_t m_XOffset;
    int32_t m_YOffset;
    std::string m_Text;
    std::string m_TextureAnimatorName;
    int32_t m_XStep;
    int32_t m_YStep;
};
