// The game object: everything that lives in a sub-level and takes part in
// play. It has a name and a NaloName, belongs to at most one sub-level, is
// active (gets frame calls) or not, may be queued for deletion, hidden, a
// secret, linked to a parent and children, and bound to a script handle.
//
// The sub-level drives objects through the non-virtual wrappers (OnFrameCall,
// OnRender, ...), which run the virtual Do... hooks inside an exception
// guard: the guard writes two lines naming the failing object and throws the
// exception on, so one faulty object ends the frame and the run reports it.
// Activity and the destroy queue are memberships of intrusive lists, so
// switching costs no search and no allocation.
#pragma once

#include "KovoNSGameObject.h"
#include "KovoObject.h"
#include "KovoSubLevel.h"
#include "KovoSubLevelLists.h"

#include "KovoLifeTime.h"

#include "Engine/Vec3d.h"
#include "NaloRCPointer.h"

#include <Nalo-Script>

class CKovoActorDef;

#include <cstdint>
#include <string>
#include <vector>

class CKovoGO : public CKovoObject
{
public:
    // Asserts "m_Name.length() > 0".
    explicit CKovoGO(const std::string& a_Name);
    // An object leaves its sub-level before it dies; one that did not is
    // reported ("m_SubLevel == 0") and taken out of it here. Children and
    // the parent are unlinked.
    ~CKovoGO() override;

    CKovoGO(const CKovoGO&) = delete;
    CKovoGO& operator=(const CKovoGO&) = delete;

    // ----- Names
    // "%s#%d" with one running number for the whole run, from 0.
    static std::string MakeUniqueName(const std::string& a_Base);
    // The entity's name when given and not empty, else the default prefix,
    // made unique. Asserts "a_DefaultPrefix != 0".
    static std::string MakeObjectName(const char* a_EntityName, const char* a_DefaultPrefix);
    // Words of letters, digits and "_" joined by single blanks.
    static std::string MakeValidNaloName(const std::string& a_Name);

    // Only before the object joins a sub-level ("!TestSubLevel()").
    void SetNaloName(const std::string& a_NaloName);
    void SetGroupName(const std::string& a_GroupName) { m_GroupName = a_GroupName; }
    void SetExtraName(const std::string& a_ExtraName) { m_ExtraName = a_ExtraName; }

    const std::string& GetName() const { return m_Name; }
    const std::string& GetNaloName() const { return m_NaloName; }
    const std::string& GetGroupName() const { return m_GroupName; }
    const std::string& GetExtraName() const { return m_ExtraName; }
    bool GetActive() const { return m_Active; }
    bool IsActive() const { return m_Active; }
    bool IsDestroyed() const { return m_Destroyed; }
    bool IsVisible() const { return m_Visible; }
    // Only the flag: the object is neither moved nor activated.
    void SetVisible(bool a_Visible) { m_Visible = a_Visible; }
    bool IsHidden() const { return m_Hidden; }
    bool IsSecret() const { return m_IsSecret; }
    bool IsSecretFound() const { return m_SecretFound; }
    void SetIsSecret(bool a_IsSecret) { m_IsSecret = a_IsSecret; }
    bool GetTraceCommands() const { return m_TraceCommands; }
    void SetTraceCommands(bool a_Trace) { m_TraceCommands = a_Trace; }
    bool GetInCameraRange() const { return m_InCameraRange; }
    float GetRangeSquared() const { return m_RangeSquared; }

    // ----- Sub-level membership
    bool TestSubLevel() const { return m_SubLevel.IsNotNull(); }
    // Asserts "m_SubLevel.IsNotNull()".
    CNaloRCPointer<CKovoSubLevel> GetSubLevel() const;
    // Only the sub-level calls this, when it adds (old null) or removes (new
    // null) the object.
    void OnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New);

    // ----- Activity, destruction, visibility
    void SetActive(bool a_Active);
    // Queues the object; its sub-level deletes it at the start of the next update.
    void Destroy();
    // Measured against the current camera on every 14th call while active.
    bool IsInCameraRange();

    // ----- Secrets
    bool FoundSecret();

    // ----- Script handle
    void SetNSGameObject(CNaloRCPointer<CKovoNSGameObject> a_Handle);
    CNaloRCPointer<CKovoNSGameObject> GetNSGameObjectPtr() const { return m_NSGameObject; }
    CKovoNSGameObject* GetNSGameObject() const { return m_NSGameObject.Get(); }

    // ----- Public event wrappers (guarded)
    void OnFrameCall(int32_t a_Now, int32_t a_Step);
    void OnRender();
    // Asserts "a_GO != 0".
    void OnCollide(CKovoGO* a_GO);
    bool OnCommand(const std::string& a_Command, CKovoGO* a_Sender, const CNSArgList& a_Arguments);
    void OnDamage(float a_Amount, CKovoGO* a_By, const Vec3d* a_Position);
    void OnDestroy(CKovoGO* a_By, const Vec3d* a_Position);
    // Unguarded: once per object after its world's objects were all made.
    void OnWorldCreated() { DoOnWorldCreated(); }
    // Asserts "a_GO != 0"; nothing in the system clicks.
    void OnClick(CKovoGO* a_GO);

    // ----- Script events
    // Calls the level script's handler of that name for this object's handle.
    bool FireScriptEvent(const std::string& a_EventName, const CNSArgList& a_Arguments);
    bool FireScriptEventNoArgs(const std::string& a_EventName);

    // ----- Parent and child links (children are not owned)
    // Asserts "a_Child != 0", "a_Child->m_Parent == 0",
    // "a_Child->m_ParentMemberToChild == 0" and "! m_ChildrenLocked".
    void AddChild(CKovoGO* a_Child, CKovoGO** a_ParentMember);
    void AddChildWithoutParentMember(CKovoGO* a_Child) { AddChild(a_Child, nullptr); }
    // Only the destructor unlinks.
    void RemoveChild(CKovoGO* a_Child);
    int32_t FindChild(CKovoGO* a_Child) const;
    bool IsChild(CKovoGO* a_Child) const;
    int32_t GetChildCount() const { return static_cast<int32_t>(m_Children.size()); }
    CKovoGO* GetChild(int32_t a_Index) const;
    bool HasParent() const { return m_Parent != nullptr; }
    CKovoGO* GetParent() const;
    void SetParentMember(CKovoGO** a_ParentMember);

    // ----- Reports: "'%s': error: %s (%s)" with the NaloName (else the name)
    // and the class name.
    void Error(const std::string& a_Message) const;
    void Warning(const std::string& a_Message) const;

    // The run-time class name used in traces and reports.
    std::string GetClassName() const { return ClassNameOf(*this); }

    // Times of the first and the latest frame call, kept by the sub-level.
    int32_t GetFirstCallTime() const { return m_FirstCallTime; }
    int32_t GetLastCallTime() const { return m_LastCallTime; }
    // Least time between two frame calls; -1 (the default) calls the object
    // in every step.
    int32_t GetMinCallInterval() const { return m_MinCallInterval; }
    void SetMinCallInterval(int32_t a_Interval) { m_MinCallInterval = a_Interval; }
    // ms from the first frame call before the object's frame hook runs; 0
    // (the default) runs it from the first call. A negative delay is none.
    int32_t GetStartDelay() const { return m_StartDelay.GetLifeTime(); }
    void SetStartDelay(int32_t a_Delay) { m_StartDelay = CKovoLifeTime(a_Delay > 0 ? a_Delay : 0); }

    // ----- The virtual slots, in slot order (the destructor is the first).
    // Traces under DebugCommand; no class overrides it.
    virtual void Click(CKovoGO* a_GO);
protected:
    virtual void DoOnFrameCall(int32_t a_Now, int32_t a_Step);
    virtual void DoOnRender();
    virtual void DoOnCollide(CKovoGO* a_GO);
    // Reserved: nothing overrides or calls it.
    virtual void DoOnReserved() {}
    virtual bool DoOnCommand(const std::string& a_Command, CKovoGO* a_Sender, const CNSArgList& a_Arguments);
    virtual void DoOnDamage(float a_Amount, CKovoGO* a_By, const Vec3d* a_Position);
    // Deals the damage 1e8 through OnDamage.
    virtual void DoOnDestroy(CKovoGO* a_By, const Vec3d* a_Position);
    virtual void DoOnAddChild(CKovoGO* a_Child);
    virtual void DoOnRemoveChild(CKovoGO* a_Child);
public:
    // Hide saves position and active flag and moves the object far away;
    // Show puts both back. The commands "Hide" and "Show" call them.
    virtual bool Hide(bool a_Deactivate);
    virtual bool Show();
protected:
    virtual void DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New);
    virtual void DoOnWorldCreated();
public:
    // False keeps the object out of its sub-level's registry by name.
    virtual bool IsFindableByName() { return true; }
    // The actor definition the sub-level preloads when the object joins it
    // (an actor's own; none for other objects and for the placeholders that
    // hold preloaded definitions).
    virtual CNaloRCPointer<CKovoActorDef> GetDefinitionToPreload() const;
protected:
    // Reserved: nothing overrides or calls it.
    virtual bool IsReserved() { return true; }
public:
    virtual void TraceCommand(const std::string& a_Command);
    virtual Vec3d GetPosition() = 0;
    virtual bool SetPosition(const Vec3d& a_Position) = 0;
    // The script class under which event handlers are looked up.
    virtual const char* GetScriptClassName();

private:
    friend class CKovoSubLevel;

    // Writes the guard's two lines for a wrapper.
    void ReportCaught(const char* a_Wrapper) const;
    bool IsCommandTraced(CKovoGO* a_Sender) const;
    void ChangeSubLevel(CNaloRCPointer<CKovoSubLevel>& a_Old, CNaloRCPointer<CKovoSubLevel>& a_New);

    CNaloRCPointer<CKovoSubLevel> m_SubLevel;
    CKovoGONode m_ActiveNode;
    CKovoGONode m_AllNode;
    CKovoGONode m_DestroyNode;
    CKovoGO* m_Parent = nullptr;
    CKovoGO** m_ParentMemberToChild = nullptr;
    std::vector<CKovoGO*> m_Children;
    bool m_ChildrenLocked = false;
    std::string m_Name;
    std::string m_NaloName;
    bool m_Active = false;
    bool m_Destroyed = false;
    std::string m_ExtraName;
    std::string m_GroupName;
    bool m_Visible = true;
    bool m_TraceCommands = false;
    bool m_IsSecret = false;
    bool m_SecretFound = false;
    CNaloRCPointer<CKovoNSGameObject> m_NSGameObject;
    Vec3d m_HidePosition = {0.0f, 0.0f, 0.0f};
    bool m_ActiveBeforeHide = true;
    bool m_Hidden = false;
    bool m_InCameraRange = false;
    int32_t m_RangeTestCounter = 0;
    float m_RangeSquared;
    int32_t m_FirstCallTime = -1;
    int32_t m_LastCallTime = -1;
    int32_t m_MinCallInterval = -1;
    CKovoLifeTime m_StartDelay{0};
};
