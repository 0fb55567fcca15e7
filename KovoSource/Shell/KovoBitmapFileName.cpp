/*
 * Names a bitmap file: with one argument in the bitmaps resource folder, with two in the given
 * folder.
 */
#include "KovoBitmapFileName.h"

#include "KovoResourceFolderName.h"

CKovoBitmapFileName::CKovoBitmapFileName(const std::string& a_FileName)
    : CNaloFileName(CKovoResourceFolderName::Bitmaps(), a_FileName)
{
}

CKovoBitmapFileName::CKovoBitmapFileName(const CNaloFolderName& a_Folder, const std::string& a_FileName)
    : CNaloFileName(a_Folder, a_FileName)
{
}
