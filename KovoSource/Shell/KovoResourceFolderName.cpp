// Resource folders placed by section Folders of the default settings file.
#include "KovoResourceFolderName.h"

#include "NaloSetting.h"

#include "Engine/VFile.h"

CKovoResourceFolderName::CKovoResourceFolderName(const std::string& a_Key, const std::string& a_Default,
                                                 uint32_t a_FileSystemType)
    : CNaloFolderName(a_Default, a_FileSystemType), m_Key(a_Key)
{
}

std::string CKovoResourceFolderName::GetCurrentName() const
{
    const CNaloSetting setting(m_Key, "Folders", GetName());
    return setting.GetValue();
}

std::string CKovoResourceFolderName::GetFullPath() const
{
    return FullPathOf(GetCurrentName());
}

const CKovoResourceFolderName& CKovoResourceFolderName::Bitmaps()
{
    static const CKovoResourceFolderName s_Folder("BitmapFolder", ".\\Bitmaps", VFILE_TYPE_PLAIN);
    return s_Folder;
}

const CKovoResourceFolderName& CKovoResourceFolderName::Sounds()
{
    static const CKovoResourceFolderName s_Folder("SoundsFolder", ".\\Sounds", VFILE_TYPE_PLAIN);
    return s_Folder;
}

const CKovoResourceFolderName& CKovoResourceFolderName::SoundsLow()
{
    static const CKovoResourceFolderName s_Folder("SoundsLowFolder", ".\\SoundsLow", VFILE_TYPE_PLAIN);
    return s_Folder;
}
