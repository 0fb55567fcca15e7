// The sub-level's registry of game objects: the list of all objects, the
// registry by name, the active list and destroy queue, the NaloName and
// group-name sets, the script handles, texture locks and the memory report.
#include "KovoSubLevel.h"

#include "KovoActorDef.h"
#include "KovoDebugSwitches.h"
#include "KovoGameLink.h"
#include "KovoGameObject.h"
#include "KovoNSGameObject.h"

#include "NaloAssert.h"
#include "NaloCompare.h"
#include "NaloFormat.h"
#include "NaloSetting.h"
#include "NaloTrace.h"

#include <vector>

// Takes an object that is in no sub-level yet. It records its names, binds a script handle when it
// has a NaloName and enters it by name when it is findable. It then links it into the list of all
// objects, tells it of the move and keeps its actor definition loaded.
void CKovoSubLevel::AddGameObject(CKovoGO* a_GameObject)
{
    NALO_ASSERT(a_GameObject != 0);
    NALO_ASSERT(! a_GameObject->TestSubLevel());
    // The name sets are filled before any other step, and empty names are dropped inside
    // AddValidName. IsKnownNaloName reads these sets later.
    AddNaloName(a_GameObject->GetNaloName());
    AddGroupName(a_GameObject->GetGroupName());
    NALO_ASSERT(a_GameObject->GetNSGameObjectPtr().IsNull());
    const bool findable = a_GameObject->IsFindableByName();
    if (findable)
    {
        // Checked before anything is bound, so a refused object leaves no handle.
        NALO_ASSERT_MSG(a_GameObject->GetName().compare( "" )!=0,
                        NaloFormat("GO's of type %s must have a non-empty name", a_GameObject->GetClassName().c_str()));
        // The registry must not be locked, and a name already registered is refused, so each name
        // leads to one object.
        NALO_ASSERT(!m_GameObjectsByName.GetIsLocked());
        NALO_ASSERT_TEXT(!m_GameObjectsByName.Exists(a_GameObject->GetName()), "! exist", std::string());
    }
    if (!a_GameObject->GetNaloName().empty())
    {
        // The handle is kept alive by m_NSObjects and published as a constant in the script
        // environment under the handle's NaloName, so scripts can address the object by that name.
        CKovoNSGameObject* handle = CKovoNSGameObject::Create(CNaloRCPointer<CKovoSubLevel>(this), a_GameObject);
        m_NSObjects.Add(CNaloRCPointer<CKovoNSObject>(handle));
        if (GET_GLOBAL_SETTING_DebugScript().GetInt() != 0)
            NaloTrace("Declare game-object '%s', address %p", handle->GetNaloName().c_str(), static_cast<void*>(handle));
        CKovoGameLink::Get().GetScriptEnv().AddConstObject(handle->GetNaloName(), handle->GetScriptHandle());
    }
    if (findable)
        m_GameObjectsByName.Insert(a_GameObject->GetName(), a_GameObject);
    // The list is intrusive: the object's own m_AllNode is linked, not a copy, and
    // RemoveGameObject unlinks that same node.
    m_GameObjects.InsertAtHead(&a_GameObject->m_AllNode);
    // The old sub-level is passed as a null pointer and the new one as this, the mirror of the
    // call in RemoveGameObject.
    a_GameObject->OnSubLevelChange(CNaloRCPointer<CKovoSubLevel>(), CNaloRCPointer<CKovoSubLevel>(this));
    // A joining actor's definition stays loaded until the sub-level is left,
    // even after the actor is gone.
    const CNaloRCPointer<CKovoActorDef> definition = a_GameObject->GetDefinitionToPreload();
    if (definition.IsNotNull())
    {
        if (GET_GLOBAL_SETTING_DebugLoading().GetInt() != 0 && !IsActorDefPreloaded(definition.Get()))
            NaloTrace("CKovoSubLevel::AddGameObject() actor def %s has not been preloaded",
                      definition->GetName().c_str());
        // PreloadActor runs whether or not the definition was already preloaded; that check only
        // decides the debug trace.
        PreloadActor(definition);
    }
}

// Undoes AddGameObject: the object is cut from its script handle, then its by-name entry and list
// node are dropped, then m_Player is cleared if it pointed here, and last the object is told it
// has left. The handle stays in m_NSObjects with its object cleared.
void CKovoSubLevel::RemoveGameObject(CKovoGO* a_GameObject)
{
    NALO_ASSERT(a_GameObject != 0);
    NALO_ASSERT(a_GameObject->GetSubLevel().Get()==this);
    CKovoNSGameObject* handle = a_GameObject->GetNSGameObject();
    if (handle != nullptr)
    {
        NALO_ASSERT(a_GameObject->GetNSGameObjectPtr()->GetGameObject()==a_GameObject);
        handle->ClearGameObject();
    }
    bool exist = false;
    // One lookup serves both branches; exist tells whether any entry carries this name.
    const int index = m_GameObjectsByName.FindIndex(a_GameObject->GetName(), exist);
    // The entry by name is this object's only when it is findable.
    if (a_GameObject->IsFindableByName())
    {
        NALO_ASSERT(exist);
        m_GameObjectsByName.RemoveAt(index);
    }
    else if (exist && m_GameObjectsByName[index] == a_GameObject)
    {
        // For a non-findable object the entry is removed only when it points at this very object,
        // so another object registered under the same name stays.
        m_GameObjectsByName.RemoveAt(index);
    }
    m_GameObjects.Remove(&a_GameObject->m_AllNode);
    // Clearing m_Player keeps GetPlayerPosition and AddPlayerEyeHeight from reaching an object
    // that has left.
    if (m_Player == a_GameObject)
        m_Player = nullptr;
    a_GameObject->OnSubLevelChange(CNaloRCPointer<CKovoSubLevel>(this), CNaloRCPointer<CKovoSubLevel>());
}

// Only findable objects are in this registry, so others are never returned; a miss gives null, and
// an empty name trips the assert.
CKovoGO* CKovoSubLevel::FindGameObjectByName(const std::string& a_Name) const
{
    NALO_ASSERT(a_Name.compare("") != 0);
    bool found = false;
    const int index = m_GameObjectsByName.FindIndex(a_Name, found);
    return found ? m_GameObjectsByName[index] : nullptr;
}

// Same lookup as FindGameObjectByName, for callers that require the object to exist; a miss trips
// the assert.
CKovoGO* CKovoSubLevel::GetGameObjectByName(const std::string& a_Name) const
{
    CKovoGO* result = FindGameObjectByName(a_Name);
    NALO_ASSERT(result);
    return result;
}

// Linear, case-insensitive search over every object's NaloName that returns the first match in
// list order. When NaloNames are duplicated, only that one match is found.
CKovoGO* CKovoSubLevel::FindGameObjectByNaloName(const std::string& a_Name) const
{
    for (CKovoGOListIterator it = GetGameObjectList(); it.IsValid(); it.Next())
        if (NaloSameNoCase(it.Get()->GetNaloName(), a_Name))
            return it.Get();
    return nullptr;
}

// Links or unlinks the node in the active list. Membership is not checked here, so the caller must
// not insert a node twice or remove one that is not linked.
void CKovoSubLevel::SetInActiveList(CKovoGONode* a_Node, bool a_On)
{
    if (a_On)
        m_ActiveGameObjects.InsertAtHead(a_Node);
    else
        m_ActiveGameObjects.Remove(a_Node);
}

// Same scheme for the queue of objects waiting to be destroyed.
void CKovoSubLevel::SetInDestroyList(CKovoGONode* a_Node, bool a_On)
{
    if (a_On)
        m_DestroyedGameObjects.InsertAtHead(a_Node);
    else
        m_DestroyedGameObjects.Remove(a_Node);
}

namespace
{
// Adds the NaloName-valid form of a name at most once. Empty input is skipped, and so is a name
// that MakeValidNaloName reduces to empty. The sorted list serves as a set whose value equals its
// key.
void AddValidName(CNaloSortedList<std::string>& a_Names, const std::string& a_Name)
{
    if (a_Name.empty())
        return;
    const std::string valid = CKovoGO::MakeValidNaloName(a_Name);
    if (!valid.empty() && !a_Names.Exists(valid))
        a_Names.Insert(valid, valid);
}
} // namespace

void CKovoSubLevel::AddNaloName(const std::string& a_Name)
{
    AddValidName(m_NaloNames, a_Name);
}

// A null pointer is ignored; building a std::string from it would be undefined.
void CKovoSubLevel::AddNaloName(const char* a_Name)
{
    if (a_Name != nullptr)
        AddNaloName(std::string(a_Name));
}

void CKovoSubLevel::AddGroupName(const std::string& a_Name)
{
    AddValidName(m_GroupNames, a_Name);
}

void CKovoSubLevel::AddGroupName(const char* a_Name)
{
    if (a_Name != nullptr)
        AddGroupName(std::string(a_Name));
}

// A name counts as known if it is either an object NaloName or a group name. SendCommandByNaloName
// uses this to report a missed target as a warning rather than an error.
bool CKovoSubLevel::IsKnownNaloName(const std::string& a_Name) const
{
    return m_NaloNames.Exists(a_Name) || m_GroupNames.Exists(a_Name);
}

// Exact, case-sensitive linear search. A name that is already locked returns false without change,
// so each name appears at most once.
bool CKovoSubLevel::LockTexture(const std::string& a_TextureName)
{
    for (int i = 0; i < m_LockedTextures.Count(); ++i)
        if (m_LockedTextures[i] == a_TextureName)
            return false;
    m_LockedTextures.Add(a_TextureName);
    return true;
}

// Removes the one entry for the name; unlocking a name that is not locked trips the assert.
void CKovoSubLevel::UnlockTexture(const std::string& a_TextureName)
{
    for (int i = 0; i < m_LockedTextures.Count(); ++i)
        if (m_LockedTextures[i] == a_TextureName)
        {
            m_LockedTextures.RemoveAt(i);
            return;
        }
    NALO_ASSERT_MSG(false, "Texture was not locked !");
}

// Works in two passes. The first records each object's class in list order and counts active
// objects. The second takes each distinct class and walks the list again to count its objects, the
// active ones and those in camera range.
void CKovoSubLevel::MemReport(std::string& a_Output) const
{
    // Class names in order of first appearance, then one line per class.
    std::vector<std::string> classes;
    std::vector<std::string> classOfObject;
    int active = 0;
    for (CKovoGOListIterator it = GetGameObjectList(); it.IsValid(); it.Next())
    {
        const std::string name = it.Get()->GetClassName();
        classOfObject.push_back(name);
        bool seen = false;
        for (const std::string& c : classes)
            seen = seen || c == name;
        if (!seen)
            classes.push_back(name);
        if (it.Get()->IsActive())
            ++active;
    }
    NaloTrace("--------- MemReport: ");
    // The sorted list orders the output by the whole formatted line, case-insensitively.
    CNaloSortedList<std::string> lines(NaloCompareStringsNoCase);
    int total = 0;
    for (const std::string& c : classes)
    {
        int count = 0;
        int classActive = 0;
        int inRange = 0;
        size_t i = 0;
        // i advances with the iterator, so classOfObject[i] is the class of the current object as
        // recorded in the first pass.
        for (CKovoGOListIterator it = GetGameObjectList(); it.IsValid(); it.Next(), ++i)
        {
            if (classOfObject[i] != c)
                continue;
            ++count;
            classActive += it.Get()->IsActive() ? 1 : 0;
            inRange += it.Get()->GetInCameraRange() ? 1 : 0;
        }
        // The count is padded to three characters, so the text order follows the count: "  2 Door"
        // sorts before " 12 Grobber" because a space sorts before a digit.
        const std::string line = NaloFormat("%3d %-32s %3d active, %2d inrange\n", count, c.c_str(), classActive, inRange);
        lines.Insert(line, line);
        total += count;
    }
    for (int i = 0; i < lines.Count(); ++i)
        a_Output += lines[i];
    // total is the sum of the per-class counts, that is, every object walked in the first pass.
    a_Output += NaloFormat("Total of %d object(s); %d active.", total, active);
}

void CKovoSubLevel::TraceGameObjects() const
{
    for (CKovoGOListIterator it = GetGameObjectList(); it.IsValid(); it.Next())
        NaloTrace("Gameobject: %s", it.Get()->GetName().c_str());
}
