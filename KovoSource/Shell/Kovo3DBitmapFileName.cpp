/*
 * Builds the name of a world bitmap with its alpha map and colour-key options, each stored
 * unchanged for the getters.
 */
#include "Kovo3DBitmapFileName.h"

// Nothing is checked: a colour key is kept even when a_HasColorKey is false.
CKovo3DBitmapFileName::CKovo3DBitmapFileName(const std::string& a_FileName,
                                             const CKovoAlphaBitmapFileName* a_AlphaBitmapFileName,
                                             bool a_HasColorKey, uint32_t a_ColorKey, bool a_SmartColorKey)
    : CKovoBitmapFileName(a_FileName), m_AlphaBitmapFileName(a_AlphaBitmapFileName), m_HasColorKey(a_HasColorKey),
      m_ColorKey(a_ColorKey), m_SmartColorKey(a_SmartColorKey)
{
}
