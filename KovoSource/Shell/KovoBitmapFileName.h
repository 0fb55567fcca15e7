// The name of a bitmap file in the bitmaps folder. The start-up preload makes
// a bitmap for every registered name of this kind.
#pragma once

#include "NaloFileName.h"

class CKovoBitmapFileName : public CNaloFileName
{
public:
    explicit CKovoBitmapFileName(const std::string& a_FileName);
    CKovoBitmapFileName(const CNaloFolderName& a_Folder, const std::string& a_FileName);
};
