// The data folder's check before the run.
#include "KovoDataFolderCheck.h"

#include "KovoProgramOptions.h"

#include "KovoLevelFiles.h"
#include "KovoLevelStructureWalk.h"
#include "KovoResourceFolderName.h"
#include "NaloIniPeek.h"
#include "NaloPath.h"
#include "NaloSetting.h"

#include "File/PlatformPath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <utility>

namespace
{
// The longest path the system opens, without its terminating zero.
constexpr size_t c_MaxPath = PATH_MAX - 1;
// A settings file is written through a temporary file beside it, of its
// name with "." before it and ".tmp" and six characters after it.
constexpr size_t c_TemporaryNameRoom = 11;

const char* const c_GameIni = ".\\Settings\\GAME.INI";

// The game path a_Path as it lies in the data folder, for messages.
std::string Shown(const std::string& a_Path)
{
    return PlatformResolvePath(a_Path);
}

// Empty when the game path a_Path names a file; else why not.
std::string WhyNoFile(const std::string& a_Path)
{
    struct stat found;
    if (::stat(PlatformResolvePath(a_Path).c_str(), &found) != 0)
        return errno == ENOENT || errno == ENOTDIR ? std::string("is missing") : std::strerror(errno);
    return S_ISREG(found.st_mode) ? std::string() : std::string("is not a file");
}

// Empty when the full path of the game path a_Path, a_Room characters
// longer, fits the system; else the fault.
std::string TooLong(const std::string& a_Path, size_t a_Room)
{
    const size_t length = NaloFullPath(a_Path).size() + a_Room;
    if (length <= c_MaxPath)
        return {};
    return "the data folder's path is too long for the system: " + Shown(a_Path) + " in it needs a full path of " +
           std::to_string(length) + " characters" + (a_Room > 0 ? " when it is written" : "") + ", more than " +
           std::to_string(c_MaxPath) + " (move the data folder to a shorter path)";
}

// Empty when the game path a_Path can be written or does not exist (it is
// made in its folder then); else why not. A file without any write bit is
// read-only to everyone, as the settings writer takes it.
std::string WhyNotWritable(const std::string& a_Path)
{
    const std::string host = PlatformResolvePath(a_Path);
    struct stat found;
    if (::stat(host.c_str(), &found) != 0)
        return {};
    const bool folder = S_ISDIR(found.st_mode);
    if (!folder && (found.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return "it is read-only";
    if (::access(host.c_str(), folder ? W_OK | X_OK : W_OK) == 0)
        return {};
    return std::strerror(errno);
}

// The level structure of GAME.INI as the start-up builds it, read without
// writing: the first world file that lies outside the data folders or is
// missing.
class CCheckWalk : public CKovoLevelStructureWalk
{
public:
    CCheckWalk(CNaloIniPeek& a_Settings, std::string a_LevelsFolder)
        : m_Settings(a_Settings), m_LevelsFolder(std::move(a_LevelsFolder))
    {
    }

    std::string Fault() const
    {
        if (!m_Fault.empty() || m_Missing.empty())
            return m_Fault;
        if (m_NamedCount == 0)
            return "Settings/GAME.INI names no level file (LevelFileName), and " + m_Missing +
                   " that its level structure gives " + m_MissingSubLevel +
                   " is missing: the demo data is not written there yet (run kovo_demodata FOLDER)";
        if (m_MissingNamed)
            return "the level file " + m_Missing + " that LevelFileName of section " + m_MissingSubLevel +
                   " in Settings/GAME.INI names is missing (kovo_demodata FOLDER writes the demo's levels)";
        return "the level file " + m_Missing + " of " + m_MissingSubLevel +
               " (Settings/GAME.INI names no LevelFileName for it) is missing";
    }

protected:
    int ReadInt(const char* a_Key, const std::string& a_Section, int a_Default) override
    {
        std::string value;
        return m_Settings.Find(c_GameIni, a_Section, a_Key, value) ? CNaloSetting::ParseInt(value) : a_Default;
    }
    std::string ReadText(const char* a_Key, const std::string& a_Section, const std::string& a_Default,
                         bool& a_Named) override
    {
        std::string value;
        a_Named = m_Settings.Find(c_GameIni, a_Section, a_Key, value);
        return a_Named ? value : a_Default;
    }
    void OnSubLevel(int, int, int, const std::string& a_Name, const std::string& a_WorldFileName,
                    bool a_Named) override
    {
        m_NamedCount += a_Named ? 1 : 0;
        if (!m_Fault.empty())
            return;
        const std::string path = KovoWorldFilePath(a_WorldFileName, m_LevelsFolder);
        if (a_Named && !KovoIsInDataFolders(path, m_LevelsFolder))
        {
            m_Fault = "LevelFileName '" + a_WorldFileName + "' of section " + a_Name +
                        " in Settings/GAME.INI lies outside the data folder: a level the game's settings name "
                        "must lie in it (or in the levels folder its settings place)";
            return;
        }
        if (!m_Missing.empty())
            return;
        if (const std::string tooLong = TooLong(path, 0); !tooLong.empty())
            m_Fault = tooLong;
        else if (!WhyNoFile(path).empty())
        {
            m_Missing = Shown(path);
            m_MissingSubLevel = a_Name;
            m_MissingNamed = a_Named;
        }
    }

private:
    CNaloIniPeek& m_Settings;
    const std::string m_LevelsFolder;
    int m_NamedCount = 0;
    std::string m_Fault;
    std::string m_Missing;
    std::string m_MissingSubLevel;
    bool m_MissingNamed = false;
};
} // namespace

KovoDataFolderCheck CheckKovoDataFolder(const KovoProgramOptions& a_Options)
{
    KovoDataFolderCheck check;
    std::string& fault = check.m_Fault;
    // The files the run reads and writes by name (the settings through
    // their temporary files).
    for (const char* path : {".\\DAREVED.INI", c_GameIni, ".\\Settings\\Player1.ini", ".\\Settings\\Computer.ini"})
        if (fault = TooLong(path, c_TemporaryNameRoom); !fault.empty())
            return check;
    for (const char* path : {".\\DAREVED.INI", c_GameIni})
        if (const std::string why = WhyNoFile(path); why == "is missing")
        {
            fault = "the data folder holds no " + Shown(path) +
                    " (it holds no game data: copy Data/ of the source tree there and run kovo_demodata FOLDER)";
            return check;
        }
        else if (!why.empty())
        {
            fault = "the data folder's " + Shown(path) + " cannot be read: " + why;
            return check;
        }

    CNaloIniPeek settings;
    const CKovoResourceFolderName& levels = CKovoResourceFolderName::Levels();
    const std::string levelsFolder =
        CNaloFolderName::FullPathOf(settings.Read("", "Folders", levels.GetKey(), levels.GetName()));
    if (a_Options.m_Game)
    {
        CCheckWalk walk(settings, levelsFolder);
        walk.Walk();
        if (fault = walk.Fault(); !fault.empty())
            return check;
    }
    else if (!a_Options.m_LevelFile.empty())
    {
        const std::string path = KovoWorldFilePath(a_Options.m_LevelFile, levelsFolder);
        if (fault = TooLong(path, 0); !fault.empty())
            return check;
        if (!WhyNoFile(path).empty())
        {
            fault = "the level file " + Shown(path) + " does not exist";
            return check;
        }
    }

    if (const std::string why = WhyNotWritable("."); !why.empty())
    {
        check.m_LogsSaved = false;
        check.m_Notice = "the data folder cannot be written (" + why +
                         "): the game plays, but its settings and logs are not saved";
        return check;
    }
    for (const char* path :
         {".\\DAREVED.INI", ".\\Settings", c_GameIni, ".\\Settings\\Player1.ini", ".\\Settings\\Computer.ini"})
        if (const std::string why = WhyNotWritable(path); !why.empty())
        {
            check.m_Notice = Shown(path) + " cannot be written (" + why +
                             "): the game plays, but its changed settings are not saved";
            return check;
        }
    return check;
}
