// The file-system singleton over the engine's virtual files. Each opened
// file keeps its own folder handles until it is closed: a file inside a
// packed file reads through them, so they may not close while it is open.
#include "NaloFileSystem.h"

#include "NaloAssert.h"
#include "NaloEngineFile.h"
#include "NaloFileName.h"
#include "NaloFolderName.h"
#include "NaloFormat.h"
#include "NaloReportError.h"
#include "NaloTraceScope.h"

#include "Engine/VFile.h"

#include <algorithm>

bool CNaloFileSystem::m_Created = false;
CNaloFileSystem* CNaloFileSystem::m_Instance = nullptr;

namespace
{
constexpr int kReportedMissing = 2;
}

CNaloFileSystem* CNaloFileSystem::Instance()
{
    if (m_Instance == nullptr)
    {
        NALO_TRACE_SCOPE();
        m_Instance = new CNaloFileSystem;
        NALO_ASSERT(m_Instance);
    }
    return m_Instance;
}

void CNaloFileSystem::DeleteInstance()
{
    NALO_TRACE_SCOPE();
    delete m_Instance;
    m_Instance = nullptr;
}

CNaloFileSystem::CNaloFileSystem() : m_BaseFolder("c:")
{
    NALO_ASSERT(!m_Created);
    m_Created = true;
}

CNaloFileSystem::~CNaloFileSystem()
{
    // Files still open keep their folders; their owners may yet read them.
}

void CNaloFileSystem::ForgetFileName(const CNaloFileName* a_FileName)
{
    if (m_Instance == nullptr)
        return;
    CNaloList<CNaloFileName*>& names = m_Instance->m_FileNames;
    // Short-lived names are the last ones added: look from the end.
    for (int i = names.Count() - 1; i >= 0; --i)
        if (names[i] == a_FileName)
        {
            for (int j = i; j + 1 < names.Count(); ++j)
                names[j] = names[j + 1];
            names.RemoveAt(names.Count() - 1);
            return;
        }
}

void CNaloFileSystem::AddFileName(CNaloFileName* a_FileName)
{
    NALO_ASSERT_TEXT(!m_ListLocked, "! m_ListLocked",
                     NaloFormat("Cannot add filename %s after locking the list of filenames",
                                a_FileName->GetText()));
    m_FileNames.Add(a_FileName);
}

bool CNaloFileSystem::Open(const CNaloFileName& a_FileName, uint32_t a_Flags, OpenFile& a_Opened)
{
    a_Opened = OpenFile{nullptr, nullptr, nullptr};
    const CNaloFolderName& folder = a_FileName.GetFolder();
    const std::string path = folder.MakePath(a_FileName.GetName());
    const std::string fullPath = folder.GetFullPath();
    const uint32_t type = folder.GetFileSystemType();

    // A folder on disk opens as a directory; a packed file is itself the
    // plain file that the packed system is opened over.
    const uint32_t folderFlags = type == VFILE_TYPE_PLAIN ? (a_Flags | VFILE_OPEN_DIRECTORY) : a_Flags;
    geVFile* folderHandle =
        geVFile_OpenNewSystem(nullptr, VFILE_TYPE_PLAIN, fullPath.c_str(), nullptr, folderFlags);
    if (folderHandle == nullptr)
    {
        NaloReportErrorAt(__FILE__, __LINE__,
                          NaloFormat("Cannot open folder %s",
                                     a_Flags == VFILE_OPEN_READONLY ? folder.GetName().c_str()
                                                                    : path.c_str()));
        return false;
    }
    geVFile* inner = folderHandle;
    geVFile* packed = nullptr;
    if (type == VFILE_TYPE_PACKED)
    {
        packed = geVFile_OpenNewSystem(folderHandle, VFILE_TYPE_PACKED, nullptr, nullptr,
                                       a_Flags | VFILE_OPEN_DIRECTORY);
        if (packed == nullptr)
        {
            NaloReportErrorAt(__FILE__, __LINE__,
                              NaloFormat("Cannot open virtual engine file %s", path.c_str()));
            geVFile_Close(folderHandle);
            return false;
        }
        inner = packed;
    }
    geVFile* file = geVFile_Open(inner, a_FileName.GetText(), a_Flags);
    if (file == nullptr)
    {
        NaloReportErrorAt(__FILE__, __LINE__,
                          NaloFormat("Cannot open engine file %s in engine folder %s",
                                     a_FileName.GetText(), fullPath.c_str()));
        CloseFolders(OpenFile{nullptr, folderHandle, packed});
        return false;
    }
    a_Opened = OpenFile{file, folderHandle, packed};
    return true;
}

void CNaloFileSystem::CloseFolders(const OpenFile& a_Opened)
{
    // Innermost first: the packed system writes back through the folder handle.
    if (a_Opened.Packed != nullptr)
        geVFile_Close(a_Opened.Packed);
    if (a_Opened.Folder != nullptr)
        geVFile_Close(a_Opened.Folder);
}

geVFile* CNaloFileSystem::OpenVFile(const CNaloFileName& a_FileName, uint32_t a_Flags)
{
    OpenFile opened;
    if (!Open(a_FileName, a_Flags, opened))
        return nullptr;
    // A record for the same handle can only be left by a file that was
    // closed without CloseVFile and whose memory the new one took over:
    // nothing uses its folders any more.
    auto stale = std::find_if(m_OpenFiles.begin(), m_OpenFiles.end(),
                              [&](const OpenFile& a_Open) { return a_Open.File == opened.File; });
    if (stale != m_OpenFiles.end())
    {
        CloseFolders(*stale);
        m_OpenFiles.erase(stale);
    }
    m_OpenFiles.push_back(opened);
    return opened.File;
}

int CNaloFileSystem::CloseVFile(geVFile* a_File)
{
    if (a_File == nullptr)
        return 0;
    const int result = geVFile_Close(a_File);
    auto found = std::find_if(m_OpenFiles.begin(), m_OpenFiles.end(),
                              [&](const OpenFile& a_Open) { return a_Open.File == a_File; });
    if (found != m_OpenFiles.end())
    {
        CloseFolders(*found);
        m_OpenFiles.erase(found);
    }
    return result;
}

bool CNaloFileSystem::OpenEngineFile(const CNaloFileName& a_FileName, CNaloEngineFile& a_File,
                                     uint32_t a_Flags)
{
    a_File.Close();
    OpenFile opened;
    if (Open(a_FileName, a_Flags, opened))
        a_File.Attach(opened.File, opened.Folder, opened.Packed, a_FileName.GetName());
    return a_File.IsOpen();
}

bool CNaloFileSystem::VerifyAllFiles()
{
    int missing = 0;
    for (int i = 0; i < m_FileNames.Count(); ++i)
    {
        const CNaloFileName* name = m_FileNames[i];
        geVFile* file = OpenVFile(*name, VFILE_OPEN_READONLY);
        if (file != nullptr)
        {
            CloseVFile(file);
            continue;
        }
        ++missing;
        if (missing <= kReportedMissing)
            NaloReportErrorAt(__FILE__, __LINE__,
                              NaloFormat("CNaloFileSystem::VerifyAllFiles(): Couldn't find %s",
                                         name->GetText()));
    }
    if (missing > kReportedMissing)
        NaloReportErrorAt(__FILE__, __LINE__,
                          NaloFormat("CNaloFileSystem::VerifyAllFiles(): %d files were missing. "
                                     "Only first %d were reported.",
                                     missing, kReportedMissing));
    return missing == 0;
}
