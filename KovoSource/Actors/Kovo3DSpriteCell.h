// An animation cell that, when it first acts, gives its context sprite a new
// picture (with its alpha map) and scale: cells at 0, 100, 200 ms ... make a
// flip-book.
#pragma once

#include "KovoAnimationCell.h"

#include <string>

class CKovoBitmapFileName;

class CKovo3DSpriteCell : public CKovoAnimationCell
{
public:
    // The names are not owned and must outlive the cell; the alpha map may be
    // null, which leaves the sprite's alpha map as it is.
    CKovo3DSpriteCell(int32_t a_StartTime, const std::string& a_SpriteName, const CKovoBitmapFileName* a_BitmapFileName,
                      const CKovoBitmapFileName* a_AlphaFileName = nullptr);

    // The scale given to the sprite; asserts "a_Size >= 0".
    void SetSize(float a_Size);
    float GetSize() const { return m_Scale; }
    const CKovoBitmapFileName* GetBitmapFileName() const { return m_BitmapFileName; }
    const CKovoBitmapFileName* GetAlphaFileName() const { return m_AlphaFileName; }

    void DoOnFrameCall(int32_t a_Time, int32_t a_Step, bool a_FirstCall, CKovoGO* a_Context) override;
    const char* GetClassName() const override { return "CKovo3DSpriteCell"; }

private:
    std::string m_SpriteName;
    float m_Scale = 1.0f;
    const CKovoBitmapFileName* m_BitmapFileName;
    const CKovoBitmapFileName* m_AlphaFileName;
};
