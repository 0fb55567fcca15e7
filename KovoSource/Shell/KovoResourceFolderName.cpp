// Resource folders placed by section Folders of the default settings file.
#include "KovoResourceFolderName.h"

#include "NaloSetting.h"

#include "Engine/VFile.h"

// The default goes to the base folder name, and GetName later hands it to the setting as the key's
// default.
CKovoResourceFolderName::CKovoResourceFolderName(const std::string& a_Key, const std::string& a_Default,
                                                 uint32_t a_FileSystemType)
    : CNaloFolderName(a_Default, a_FileSystemType), m_Key(a_Key)
{
}

std::string CKovoResourceFolderName::GetCurrentName() const
{
    // The kept value is tied to this file; Find gives null outside a settings burst or once the
    // file's text changed, which forces the fresh read below.
    const std::string& file = CNaloSetting::GetDefaultIniFileName();
    if (const std::string* kept = m_Current.Find(file))
        return *kept;
    // The inner block ends the setting before Keep, so a default written for a missing key is
    // already in the file when Keep records its version.
    std::string name;
    {
        // Gone before the value is kept: a missing key is written when it goes.
        const CNaloSetting setting(m_Key, "Folders", GetName());
        name = setting.GetValue();
    }
    m_Current.Keep(file, name);
    return name;
}

std::string CKovoResourceFolderName::GetFullPath() const
{
    // Reads the key on each call, so a moved folder counts from the next path built.
    return FullPathOf(GetCurrentName());
}

const CKovoResourceFolderName& CKovoResourceFolderName::Bitmaps()
{
    // Each accessor has one static object per key, built on its first call and kept until the
    // program ends.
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
