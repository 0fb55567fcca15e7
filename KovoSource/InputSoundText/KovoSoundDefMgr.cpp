// Loading and keeping sound definitions. Names may come from level scripts,
// so a name is checked before it becomes a path or a Volume.ini key, and a
// file the engine cannot read is dropped at once with a report rather than
// kept as a definition that fails when played.
#include "KovoSoundDefMgr.h"

#include "KovoSoundFileName.h"
#include "KovoLoadUpdater.h"
#include "KovoSoundSystem.h"

#include "KovoCompareKeys.h"
#include "KovoDebugSwitches.h"
#include "KovoResourceFolderName.h"

#include "NaloAssert.h"
#include "NaloEngineFile.h"
#include "NaloFileName.h"
#include "NaloFormat.h"
#include "NaloReportError.h"
#include "NaloTrace.h"

namespace
{
bool DebugSound()
{
    return GET_GLOBAL_SETTING_DebugSound().GetBool();
}

// A name as it may stand in a one-line report.
std::string Printable(const std::string& a_Name)
{
    // Cut to 200 characters, with control characters turned into '?', so an odd name cannot break
    // a report line; e.g. a name with a tab in it prints as 'a?b'.
    std::string result = a_Name.substr(0, 200);
    for (char& c : result)
        if (static_cast<unsigned char>(c) < 32 || c == 127)
            c = '?';
    return result;
}

std::string JoinedPath(const CNaloFolderName& a_Folder, const std::string& a_FileName)
{
    // Only the name is made printable; the folder is used as it is. In this file the result only
    // feeds traces and load descriptions.
    return a_Folder.MakePath(Printable(a_FileName));
}
} // namespace

CKovoSoundDefMgr::CKovoSoundDefMgr(CKovoSoundSystem* a_SoundSystem)
    : m_SoundDefs(&CompareKeyWithSoundDefFileName<CKovoSoundDef>), m_SoundSystem(a_SoundSystem)
{
}

CKovoSoundDefMgr::~CKovoSoundDefMgr()
{
    for (int i = 0; i < m_SoundDefs.Count(); ++i)
    {
        // The assert may throw; catching it lets every remaining definition still be checked and
        // DeleteAll still run.
        try
        {
            // A use count of 1 means only this list holds the definition; more means outside
            // holders still have it when the manager goes.
            NALO_ASSERT_MSG(m_SoundDefs[ i ]->GetUseCount()==1,
                            NaloFormat("Sound-definition %s is still used %i times",
                                       m_SoundDefs[i]->GetFileName().c_str(),
                                       m_SoundDefs[i]->GetUseCount()));
        }
        catch (...)
        {
            // Reported; the holders keep their own references.
        }
    }
    m_SoundDefs.DeleteAll();
}

bool CKovoSoundDefMgr::IsUsable() const
{
    return CKovoSoundSystem::GetSoundAllowed() && m_SoundSystem != nullptr &&
           m_SoundSystem->GetIsInitialized();
}

CKovoSoundDefMgr::SoundDefPointer CKovoSoundDefMgr::GetOrCreateSoundDef(const std::string& a_FileName)
{
    if (DebugSound())
        NaloTrace("CKovoSoundDefMgr::GetOrCreateSoundDef( %s )", Printable(a_FileName).c_str());
    return GetOrCreate(nullptr, a_FileName);
}

CKovoSoundDefMgr::SoundDefPointer CKovoSoundDefMgr::GetOrCreateSoundDef(const CNaloFolderName& a_Folder,
                                                                        const std::string& a_FileName)
{
    if (DebugSound())
        NaloTrace("CKovoSoundDefMgr::GetOrCreateSoundDef (%s)", JoinedPath(a_Folder, a_FileName).c_str());
    return GetOrCreate(&a_Folder, a_FileName);
}

CKovoSoundDefMgr::SoundDefPointer CKovoSoundDefMgr::GetOrCreate(const CNaloFolderName* a_Folder,
                                                                const std::string& a_FileName)
{
    // An unusable system gives a null pointer silently, without the error report that a failed
    // load gets.
    if (!IsUsable())
        return SoundDefPointer();
    bool exist = false;
    // Existing definitions are shared: the same name returns the same counted object, with no new
    // load.
    const int index = m_SoundDefs.FindIndex(a_FileName, exist);
    if (exist)
    {
        SoundDefPointer result = m_SoundDefs[index];
        NALO_ASSERT(result.IsNotNull());
        return result;
    }
    // Set by Add to tell why a load failed; its value before the call is not read.
    LoadResult loaded = LOAD_OK;
    SoundDefPointer result = Add(a_Folder, a_FileName, loaded);
    if (result.IsNull())
    {
        // The default covers LOAD_NOT_FOUND, the only other failure Create gives.
        const char* why = "file not found";
        if (loaded == LOAD_BAD_NAME)
            why = "not a plain sound file name";
        else if (loaded == LOAD_NOT_A_SOUND)
            why = "not a sound file the engine can load";
        // Reported, not asserted, so the run goes on and the caller gets a null pointer to check.
        NaloReportErrorAt(__FILE__, __LINE__,
                          NaloFormat("CKovoSoundDefMgr::GetOrCreateSoundDef( %s ): %s",
                                     Printable(a_FileName).c_str(), why));
    }
    return result;
}

CKovoSoundDefMgr::SoundDefPointer CKovoSoundDefMgr::GetOrCreateSoundDefByQuality(const CKovoSoundFileName& a_File)
{
    // Low quality drops the file's folder, so Create picks the low-quality sounds folder;
    // otherwise the file's own folder is used.
    SoundDefPointer result = CKovoSoundSystem::GetUseLowQualitySound()
                                 ? GetOrCreateSoundDef(a_File.GetName())
                                 : GetOrCreateSoundDef(a_File.GetFolder(), a_File.GetName());
    if (result.IsNotNull())
        result->SetIsPreloaded(true);
    return result;
}

CKovoSoundDefMgr::SoundDefPointer CKovoSoundDefMgr::AddSoundDefFromFile(const std::string& a_FileName)
{
    // Unlike GetOrCreate, this neither checks IsUsable nor looks for an existing definition nor
    // reports a failure.
    LoadResult loaded = LOAD_OK;
    return Add(nullptr, a_FileName, loaded);
}

CKovoSoundDefMgr::SoundDefPointer CKovoSoundDefMgr::AddSoundDefFromFile(const CNaloFolderName& a_Folder,
                                                                        const std::string& a_FileName)
{
    LoadResult loaded = LOAD_OK;
    return Add(&a_Folder, a_FileName, loaded);
}

CKovoSoundDefMgr::SoundDefPointer CKovoSoundDefMgr::Add(const CNaloFolderName* a_Folder,
                                                        const std::string& a_FileName, LoadResult& a_Result)
{
    const std::string description =
        a_Folder != nullptr
            ? NaloFormat("CKovoSoundDefMgr::AddSoundDefFromFile (%s)", JoinedPath(*a_Folder, a_FileName).c_str())
            : NaloFormat("CKovoSoundDefMgr::AddSoundDefFromFile( %s )", Printable(a_FileName).c_str());
    // Built for the scope of the load with this step's description.
    CKovoLoadUpdater step(description);
    SoundDefPointer result = Create(a_Folder, a_FileName, a_Result);
    // Only successful loads enter the list, keyed by the definition's own file name.
    if (result.IsNotNull())
        m_SoundDefs.Insert(result->GetFileName(), result);
    return result;
}

CKovoSoundDefMgr::SoundDefPointer CKovoSoundDefMgr::CreateSoundDefFromFile(const std::string& a_FileName)
{
    // The Create variants make a definition without adding it to the list, so FindSoundDef and
    // RemoveUnusedSounds never see it.
    LoadResult loaded = LOAD_OK;
    return Create(nullptr, a_FileName, loaded);
}

CKovoSoundDefMgr::SoundDefPointer CKovoSoundDefMgr::CreateSoundDefFromFile(const CNaloFolderName& a_Folder,
                                                                           const std::string& a_FileName)
{
    LoadResult loaded = LOAD_OK;
    return Create(&a_Folder, a_FileName, loaded);
}

CKovoSoundDefMgr::SoundDefPointer CKovoSoundDefMgr::Create(const CNaloFolderName* a_Folder,
                                                           const std::string& a_FileName, LoadResult& a_Result)
{
    if (GET_GLOBAL_SETTING_DebugLoading().GetBool())
    {
        if (a_Folder != nullptr)
            NaloTrace("CKovoSoundDefMgr::CreateSoundDefFromFile (%s)", JoinedPath(*a_Folder, a_FileName).c_str());
        else
            NaloTrace("CKovoSoundDefMgr::CreateSoundDefFromFile( %s )", Printable(a_FileName).c_str());
    }
    // Checked before the name becomes a path or a Volume.ini key.
    if (!CKovoSoundDef::IsValidFileName(a_FileName))
    {
        a_Result = LOAD_BAD_NAME;
        return SoundDefPointer();
    }
    // An explicit folder wins; without one, the low-quality setting picks between the two sound
    // folders.
    const CNaloFolderName& folder =
        a_Folder != nullptr ? *a_Folder
                            : (CKovoSoundSystem::GetUseLowQualitySound()
                                   ? static_cast<const CNaloFolderName&>(GetSoundsLowFolder())
                                   : static_cast<const CNaloFolderName&>(GetSoundsFolder()));
    // Opened before the definition is made, so a name that names no file
    // leaves no line in Volume.ini.
    CNaloEngineFile file;
    if (!file.Open(folder.MakePath(a_FileName)))
    {
        a_Result = LOAD_NOT_FOUND;
        return SoundDefPointer();
    }
    SoundDefPointer result(new CKovoSoundDef(m_SoundSystem, a_FileName));
    NALO_ASSERT(m_SoundSystem);
    // The engine reads from the open file; a zero definition means it could not load it, and the
    // dropped definition's destructor then has nothing to free.
    result->SetDefinition(geSound_LoadSoundDef(m_SoundSystem->GetSystem(), file.GetFile()));
    file.Close();
    if (result->GetDefinition() == 0)
    {
        a_Result = LOAD_NOT_A_SOUND;
        return SoundDefPointer();
    }
    a_Result = LOAD_OK;
    return result;
}

CKovoSoundDefMgr::SoundDefPointer CKovoSoundDefMgr::FindSoundDef(const std::string& a_FileName) const
{
    bool exist = false;
    const int index = m_SoundDefs.FindIndex(a_FileName, exist);
    // A miss gives a null pointer, unlike GetSoundDef, which asserts.
    return exist ? m_SoundDefs[index] : SoundDefPointer();
}

bool CKovoSoundDefMgr::HasSoundDef(const CNaloFileName& a_File) const
{
    // Looks up by the file name's text, the same key the string lookups use.
    return m_SoundDefs.Exists(a_File.GetText());
}

CKovoSoundDefMgr::SoundDefPointer CKovoSoundDefMgr::GetSoundDef(const CNaloFileName& a_File) const
{
    bool exist = false;
    const int index = m_SoundDefs.FindIndex(a_File.GetText(), exist);
    // HasSoundDef answers the same question without asserting.
    NALO_ASSERT(exist);
    return m_SoundDefs[index];
}

void CKovoSoundDefMgr::RemoveUnusedSounds()
{
    const bool trace = DebugSound();
    if (trace)
        NaloTrace("CKovoSoundDefMgr::RemoveUnusedSounds()");
    // The index moves on only when an entry stays; after RemoveAt the next entry slides into i.
    // E.g. counts 1,2,1 with none preloaded: index 0 is removed, the 2 moves to 0 and is kept,
    // then the last 1, now at index 1, is removed.
    int i = 0;
    while (i < m_SoundDefs.Count())
    {
        CKovoSoundDef* def = m_SoundDefs[i].Get();
        const int useCount = def->GetUseCount();
        // The list's own reference is always there while it holds the definition.
        NALO_ASSERT(useCount >= 1);
        // Preloaded definitions stay even with no outside holder.
        if (useCount == 1 && def->GetIsPreloaded())
        {
            if (trace)
                NaloTrace("CKovoSoundDefMgr::RemoveUnusedSounds() skip %s (preload)", def->GetFileName().c_str());
            ++i;
        }
        else if (useCount == 1)
        {
            if (trace)
                NaloTrace("CKovoSoundDefMgr::RemoveUnusedSounds() remove %s", def->GetFileName().c_str());
            m_SoundDefs.RemoveAt(i);
        }
        else
        {
            if (trace)
                NaloTrace("CKovoSoundDefMgr::RemoveUnusedSounds() skip %s (useCount %d)",
                          def->GetFileName().c_str(), useCount);
            ++i;
        }
    }
}

void CKovoSoundDefMgr::ForgetEngineDefinitions()
{
    // Zeroed without freeing, so no definition's destructor will later pass these handles to
    // geSound_FreeSoundDef.
    for (int i = 0; i < m_SoundDefs.Count(); ++i)
        m_SoundDefs[i]->SetDefinition(0);
}
