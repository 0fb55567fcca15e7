// A wrapper of one open engine virtual file, opened by path or through the
// file system, that closes the file before the folder handles it came through.
#include "NaloEngineFile.h"

#include "NaloAssert.h"
#include "NaloFormat.h"
#include "NaloPath.h"
#include "NaloReportError.h"

#include "Engine/VFile.h"

#include <climits>

namespace
{
// The system's own limit on a path, not the 260 characters of old.
constexpr size_t kMaxFullPath = PATH_MAX - 1;

// Opens a file on disk by path: its folder as a plain file system, then the
// file inside. The folder handle comes back in a_Folder; the caller closes
// it after the file.
geVFile* OpenDosFile(const std::string& a_Path, geVFile** a_Folder)
{
    *a_Folder = nullptr;
    const std::string fullPath = NaloFullPath(a_Path);
    if (fullPath.size() > kMaxFullPath)
    {
        NaloReportErrorAt(__FILE__, __LINE__,
                          NaloFormat("Cannot open engine file %s: its full path is %d characters long, more than %d",
                                     a_Path.c_str(), static_cast<int>(fullPath.size()),
                                     static_cast<int>(kMaxFullPath)));
        return nullptr;
    }
    std::string drive, folder, name, extension;
    SplitPath(fullPath, &drive, &folder, &name, &extension);
    std::string folderPath = drive + folder;
    if (folderPath.size() > 1 && (folderPath.back() == '\\' || folderPath.back() == '/'))
        folderPath.pop_back();
    const std::string fileName = name + extension;

    geVFile* folderHandle = geVFile_OpenNewSystem(nullptr, VFILE_TYPE_PLAIN, folderPath.c_str(),
                                                  nullptr, VFILE_OPEN_READONLY | VFILE_OPEN_DIRECTORY);
    if (folderHandle == nullptr)
    {
        NaloReportErrorAt(__FILE__, __LINE__,
                          NaloFormat("Cannot open engine folder %s", folderPath.c_str()));
        return nullptr;
    }
    geVFile* file = geVFile_Open(folderHandle, fileName.c_str(), VFILE_OPEN_READONLY);
    if (file == nullptr)
    {
        NaloReportErrorAt(__FILE__, __LINE__,
                          NaloFormat("Cannot open engine file %s in engine folder %s",
                                     fileName.c_str(), folderPath.c_str()));
        geVFile_Close(folderHandle);
        return nullptr;
    }
    *a_Folder = folderHandle;
    return file;
}
} // namespace

CNaloEngineFile::CNaloEngineFile() = default;

CNaloEngineFile::~CNaloEngineFile()
{
    Close();
}

bool CNaloEngineFile::Open(const std::string& a_Path)
{
    NALO_ASSERT_TEXT(!IsOpen(), "! IsOpen()", std::string());
    m_Name = a_Path;
    m_File = OpenDosFile(a_Path, &m_Folder);
    return IsOpen();
}

bool CNaloEngineFile::Close()
{
    if (m_File != nullptr)
    {
        if (!geVFile_Close(m_File))
            NaloReportErrorAt(__FILE__, __LINE__,
                              NaloFormat("geVFile_Close( %s ) fails", m_Name.c_str()));
        m_File = nullptr;
    }
    if (m_Packed != nullptr)
        geVFile_Close(m_Packed);
    if (m_Folder != nullptr)
        geVFile_Close(m_Folder);
    m_Packed = nullptr;
    m_Folder = nullptr;
    return true;
}

geVFile* CNaloEngineFile::GetFile() const
{
    NALO_ASSERT(m_File);
    return m_File;
}

void CNaloEngineFile::Attach(geVFile* a_File, geVFile* a_Folder, geVFile* a_Packed,
                             const std::string& a_Name)
{
    m_File = a_File;
    m_Folder = a_Folder;
    m_Packed = a_Packed;
    m_Name = a_Name;
}
