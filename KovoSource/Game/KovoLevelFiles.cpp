// A level's files and the folders they may lie in.
#include "KovoLevelFiles.h"

#include "KovoResourceFolderName.h"

#include "NaloPath.h"

#include <filesystem>

const char* const KOVO_OUTSIDE_LEVELS_FOLDER = "OutsideLevels";

std::string KovoWorldFilePath(const std::string& a_WorldFileName, const std::string& a_LevelsFolder)
{
    // Either separator marks a path (a level named on the command line may
    // use '/' or be absolute); only a bare name is looked for in the levels
    // folder.
    const bool bare = a_WorldFileName.find_first_of("\\/") == std::string::npos;
    return bare ? JoinPath(a_LevelsFolder, a_WorldFileName) : a_WorldFileName;
}

bool KovoIsInsideFolder(const std::string& a_Path, const std::string& a_Folder)
{
    const std::string base = NaloFullPath(a_Folder);
    const std::string full = NaloFullPath(a_Path);
    if (base.empty() || full.size() <= base.size() || full.compare(0, base.size(), base) != 0)
        return false;
    const char next = full[base.size()];
    return next == '/' || next == '\\' || base.back() == '/' || base.back() == '\\';
}

bool KovoIsInDataFolders(const std::string& a_Path, const std::string& a_LevelsFolder)
{
    return KovoIsInsideFolder(a_Path, ".") || KovoIsInsideFolder(a_Path, a_LevelsFolder);
}

std::string KovoLevelOwnFilePath(const std::string& a_WorldFilePath, const std::string& a_Extension)
{
    std::string drive;
    std::string folder;
    std::string name;
    SplitPath(a_WorldFilePath, &drive, &folder, &name, nullptr);
    std::string result;
    if (KovoIsInDataFolders(a_WorldFilePath, CKovoResourceFolderName::Levels().GetFullPath()))
    {
        MakePath(result, drive, folder, name, a_Extension);
        return result;
    }
    const std::string outside = std::string(".\\") + KOVO_OUTSIDE_LEVELS_FOLDER;
    std::error_code ec;
    std::filesystem::create_directory(NaloFullPath(outside), ec);
    MakePath(result, "", outside, name, a_Extension);
    return result;
}
