// Resource folders placed by section Folders of the default settings file.
#include "KovoResourceFolderName.h"

#include "NaloSetting.h"

#include "Engine/VFile.h"

#include "Runtime/PlatformProfile.h"

CKovoResourceFolderName::CKovoResourceFolderName(const std::string& a_Key, const std::string& a_Default,
                                                 uint32_t a_FileSystemType)
    : CNaloFolderName(a_Default, a_FileSystemType), m_Key(a_Key)
{
}

std::string CKovoResourceFolderName::GetCurrentName() const
{
    const uint64_t stamp = PlatformProfileStamp();
    if (stamp != 0 && stamp == m_Stamp && m_IniFile == CNaloSetting::GetDefaultIniFileName())
        return m_CurrentName;
    {
        // Gone before the stamp is taken: a missing key is written when it goes.
        const CNaloSetting setting(m_Key, "Folders", GetName());
        m_CurrentName = setting.GetValue();
    }
    m_IniFile = CNaloSetting::GetDefaultIniFileName();
    m_Stamp = PlatformProfileStamp();
    return m_CurrentName;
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

const CKovoResourceFolderName& CKovoResourceFolderName::Levels()
{
    static const CKovoResourceFolderName s_Folder("LevelsFolder", ".\\Levels", VFILE_TYPE_PLAIN);
    return s_Folder;
}

const CKovoResourceFolderName& CKovoResourceFolderName::Actors()
{
    static const CKovoResourceFolderName s_Folder("ActorsFolder", ".\\Actors", VFILE_TYPE_PLAIN);
    return s_Folder;
}

const CKovoResourceFolderName& CKovoResourceFolderName::Settings()
{
    static const CKovoResourceFolderName s_Folder("SettingsFolder", ".\\Settings", VFILE_TYPE_PLAIN);
    return s_Folder;
}

const CKovoResourceFolderName& CKovoResourceFolderName::ScreenShots()
{
    static const CKovoResourceFolderName s_Folder("ScreenShotsFolder", ".\\ScreenShots", VFILE_TYPE_PLAIN);
    return s_Folder;
}
