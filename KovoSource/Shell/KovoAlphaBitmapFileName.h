// The alpha map of a world bitmap: a world bitmap itself, but never added to
// a world on its own.
#pragma once

#include "Kovo3DBitmapFileName.h"

class CKovoAlphaBitmapFileName : public CKovo3DBitmapFileName
{
public:
    explicit CKovoAlphaBitmapFileName(const std::string& a_FileName) : CKovo3DBitmapFileName(a_FileName) {}
};
