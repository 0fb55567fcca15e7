// A bitmap used in the world: a sub-level adds it to its world with its
// alpha map and colour key.
#pragma once

#include "KovoBitmapFileName.h"

#include <cstdint>

class CKovoAlphaBitmapFileName;

class CKovo3DBitmapFileName : public CKovoBitmapFileName
{
public:
    // The alpha map's name is not owned; declared before this name at file
    // scope, it outlives it.
    explicit CKovo3DBitmapFileName(const std::string& a_FileName,
                                   const CKovoAlphaBitmapFileName* a_AlphaBitmapFileName = nullptr,
                                   bool a_HasColorKey = false, uint32_t a_ColorKey = 0, bool a_SmartColorKey = false);

    const CKovoAlphaBitmapFileName* GetAlphaBitmapFileName() const { return m_AlphaBitmapFileName; }
    bool GetHasColorKey() const { return m_HasColorKey; }
    uint32_t GetColorKey() const { return m_ColorKey; }
    bool GetSmartColorKey() const { return m_SmartColorKey; }

private:
    const CKovoAlphaBitmapFileName* m_AlphaBitmapFileName;
    bool m_HasColorKey;
    uint32_t m_ColorKey;
    bool m_SmartColorKey;
};
