// Named groups of bitmap frames (the frames of an animation, say) read from
// a settings file: section Config lists the groups ("Count", "c0" ...), each
// group's section its frame files ("Count", "f0" ...). Every frame is loaded
// through the bitmap manager with a colour key; the whole set can be added
// to or removed from a sub-level's world at once.
#pragma once

#include "IKovoEngineSubLevel.h"
#include "KovoBitMapResourceElement.h"
#include "KovoBitMapResourceList.h"

#include "NaloObject.h"
#include "NaloRCPointer.h"

#include <string>
#include <vector>

class CKovoBitMapResource : public CNaloObject
{
public:
    // Where AddToCurrentSubLevel and RemoveFromCurrentSubLevel take the
    // game's current sub-level from (CKovoGame::GetCurrentSubLevel).
    using CurrentSubLevelFunc = CNaloRCPointer<IKovoEngineSubLevel> (*)();
    static void SetCurrentSubLevelFunc(CurrentSubLevelFunc a_Func);
    // The game's current sub-level; fails "m_Game" when nothing gives it.
    static CNaloRCPointer<IKovoEngineSubLevel> GetCurrentSubLevel();
    // Whether something gives it and it is there.
    static bool HasCurrentSubLevel();

    CKovoBitMapResource() = default;
    ~CKovoBitMapResource() override = default;

    virtual int AddGroup(const std::string& a_Name, const std::string& a_Source);
    virtual void LoadFromIniFile(const std::string& a_IniFileName);
    virtual void UnloadIniFile(const std::string& a_IniFileName);
    virtual void AddToSubLevel(const CNaloRCPointer<IKovoEngineSubLevel>& a_SubLevel);
    virtual void AddToCurrentSubLevel();
    virtual void RemoveFromCurrentSubLevel();
    virtual CKovoBitMapResourceElement& AddElement(const std::string& a_Name, const std::string& a_FileName);
    // Ignoring case; null when none.
    virtual CKovoBitMapResourceElement* FindElementByFileName(const std::string& a_FileName);
    virtual CNaloRCPointer<CKovoBitmap> GetFrame(int a_GroupIndex, int a_Frame) const;
    // Exact name; -1 after the report "ResourceElement doesn't Exist".
    virtual int FindElementIndex(const std::string& a_FileName) const;
    virtual CKovoBitMapResourceElement& GetElementByFileName(const std::string& a_FileName);
    // The first element holding the bitmap; none: the report and the first
    // element (index 0).
    virtual CKovoBitMapResourceElement& FindElementByHandle(const CNaloRCPointer<CKovoBitmap>& a_Bitmap);
    virtual int FindElementIndexByHandle(const CNaloRCPointer<CKovoBitmap>& a_Bitmap) const;
    virtual int FindGroupIndex(const std::string& a_Name) const;
    virtual CKovoBitMapResourceElement& GetElement(int a_Index);

    int GetElementCount() const { return static_cast<int>(m_Elements.size()); }
    int GetGroupCount() const { return static_cast<int>(m_Lists.size()); }
    const CKovoBitMapResourceList& GetGroup(int a_Index) const;

private:
    // The element loaded for that group that holds the bitmap, or -1.
    int FindGroupElementIndex(const std::string& a_Group, const CKovoBitmap* a_Bitmap) const;

    std::vector<CKovoBitMapResourceElement> m_Elements;
    std::vector<CKovoBitMapResourceList> m_Lists;
};
