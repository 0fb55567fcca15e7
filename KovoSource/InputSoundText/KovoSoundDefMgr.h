// The sound definitions by file name: loaded on first request, shared by
// every play, and dropped when nobody uses them unless preloaded.
#pragma once

#include "KovoSoundDef.h"

#include "NaloRC.h"
#include "NaloRCPointer.h"
#include "NaloSortedList.h"

#include <string>

class CKovoSoundFileName;
class CKovoSoundSystem;
class CNaloFileName;
class CNaloFolderName;

class CKovoSoundDefMgr : public CNaloRC
{
public:
    using SoundDefPointer = CNaloRCPointer<CKovoSoundDef>;

    explicit CKovoSoundDefMgr(CKovoSoundSystem* a_SoundSystem);
    // Fails "m_SoundDefs[ i ]->GetUseCount()==1" for a definition still held elsewhere.
    ~CKovoSoundDefMgr() override;

    CKovoSoundDefMgr(const CKovoSoundDefMgr&) = delete;
    CKovoSoundDefMgr& operator=(const CKovoSoundDefMgr&) = delete;

    // From the list, or loaded from the sound folder (the low-quality one
    // when low quality is chosen); empty when sound is off or the file
    // cannot be had (reported).
    SoundDefPointer GetOrCreateSoundDef(const std::string& a_FileName);
    // The same, loaded from a_Folder.
    SoundDefPointer GetOrCreateSoundDef(const CNaloFolderName& a_Folder, const std::string& a_FileName);
    // By quality, marked preloaded.
    SoundDefPointer GetOrCreateSoundDefByQuality(const CKovoSoundFileName& a_File);

    SoundDefPointer AddSoundDefFromFile(const std::string& a_FileName);
    SoundDefPointer AddSoundDefFromFile(const CNaloFolderName& a_Folder, const std::string& a_FileName);
    SoundDefPointer CreateSoundDefFromFile(const std::string& a_FileName);
    SoundDefPointer CreateSoundDefFromFile(const CNaloFolderName& a_Folder, const std::string& a_FileName);

    // The list only; never loads.
    SoundDefPointer FindSoundDef(const std::string& a_FileName) const;
    bool HasSoundDef(const CNaloFileName& a_File) const;
    // Fails "exist" when there is none.
    SoundDefPointer GetSoundDef(const CNaloFileName& a_File) const;

    CKovoSoundSystem* GetSoundSystem() const { return m_SoundSystem; }
    int GetSoundDefCount() const { return m_SoundDefs.Count(); }

    // Drops definitions held only by the list and not preloaded.
    void RemoveUnusedSounds();
    // The engine sound system is gone, and every engine definition with it.
    void ForgetEngineDefinitions();

private:
    // Why a load gave nothing.
    enum LoadResult
    {
        LOAD_OK,
        LOAD_BAD_NAME,
        LOAD_NOT_FOUND,
        LOAD_NOT_A_SOUND,
    };

    SoundDefPointer GetOrCreate(const CNaloFolderName* a_Folder, const std::string& a_FileName);
    SoundDefPointer Add(const CNaloFolderName* a_Folder, const std::string& a_FileName, LoadResult& a_Result);
    SoundDefPointer Create(const CNaloFolderName* a_Folder, const std::string& a_FileName, LoadResult& a_Result);
    bool IsUsable() const;

    CNaloSortedList<SoundDefPointer, std::string> m_SoundDefs;
    CKovoSoundSystem* m_SoundSystem;
};
