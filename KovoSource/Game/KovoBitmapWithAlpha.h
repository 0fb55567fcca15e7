// A world bitmap file name and the alpha map that goes with it.
#pragma once

#include "Kovo3DBitmapFileName.h"
#include "KovoAlphaBitmapFileName.h"

#include <string>

// A world bitmap with its alpha map, the alpha map built first.
struct CKovoBitmapWithAlpha
{
    CKovoBitmapWithAlpha(const std::string& a_Bitmap, const std::string& a_Alpha)
        : m_Alpha(a_Alpha), m_Bitmap(a_Bitmap, &m_Alpha)
    {
    }
    // Built in place only: the bitmap refers to the alpha map beside it.
    CKovoBitmapWithAlpha(const CKovoBitmapWithAlpha&) = delete;
    CKovoBitmapWithAlpha& operator=(const CKovoBitmapWithAlpha&) = delete;

    const CKovoAlphaBitmapFileName m_Alpha;
    const CKovo3DBitmapFileName m_Bitmap;
};
