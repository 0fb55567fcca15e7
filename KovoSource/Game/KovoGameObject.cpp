// The game object: names, sub-level membership, activity, destruction,
// hiding, the camera range test, secrets, the guarded event wrappers and the
// problem reports.
#include "KovoGameObject.h"

#include "KovoActorDef.h"
#include "KovoApplicationLink.h"
#include "KovoDebugSwitches.h"
#include "KovoEngineLink.h"
#include "KovoGameResources.h"
#include "KovoNSGameObject.h"
#include "KovoSubLevel.h"

#include "NaloAssert.h"
#include "NaloCompare.h"
#include "NaloSetting.h"
#include "NaloTokenizer.h"
#include "NaloTrace.h"
#include "NaloTraceScope.h"

#include <algorithm>

namespace
{
// One running number for the names of the whole run.
int32_t g_UniqueNameCounter = 0;

// Squared camera ranges: 1000 units on a low-end computer, else 1600.
constexpr float RANGE_SQUARED_LOW_END = 1000000.0f;
constexpr float RANGE_SQUARED = 2560000.0f;
// The range is measured on every 14th call only.
constexpr int32_t RANGE_TEST_PERIOD = 14;

// Where Hide parks an object.
constexpr float HIDE_FAR_AWAY = -999999.0f;

// What OnDestroy deals through OnDamage when a class does not override it.
constexpr float DESTROY_DAMAGE = 100000000.0f;

std::string PositionText(const Vec3d* a_Position)
{
    if (a_Position == nullptr)
        return "NULL";
    return NSFormat("[ %f, %f, %f ]", a_Position->x, a_Position->y, a_Position->z);
}

const char* NameOrNull(const CKovoGO* a_GO)
{
    return a_GO != nullptr ? a_GO->GetName().c_str() : "NULL";
}
} // namespace

CKovoGO::CKovoGO(const std::string& a_Name)
    : m_Name(a_Name),
      m_RangeSquared(CKovoApplicationLink::Get().IsLowEndPC() ? RANGE_SQUARED_LOW_END : RANGE_SQUARED)
{
    m_ActiveNode.m_Object = this;
    m_AllNode.m_Object = this;
    m_DestroyNode.m_Object = this;
    NALO_ASSERT(m_Name.length() > 0);
}

CKovoGO::~CKovoGO()
{
    if (m_SubLevel.IsNotNull())
    {
        // A destructor cannot throw the failed check on; the object leaves its
        // sub-level here so that no list keeps a pointer to freed memory.
        NaloError(__FILE__, __LINE__, "NaloAssertion fails: m_SubLevel == 0 (object " + m_Name + ")");
        // The local copy holds its own reference, so the sub-level stays alive for the whole
        // RemoveGameObject call even if the removal clears m_SubLevel.
        const CNaloRCPointer<CKovoSubLevel> subLevel = m_SubLevel;
        try
        {
            subLevel->RemoveGameObject(this);
        }
        catch (...)
        {
            NaloError(__FILE__, __LINE__, "caught exception during CKovoGO::~CKovoGO()");
        }
    }
    // A destructor cannot pass a failure on: a link that cannot be undone
    // is reported, and the other side forgets this object all the same.
    try
    {
        // Each pass takes the current first child, because RemoveChild changes m_Children while
        // the loop runs.
        while (!m_Children.empty())
        {
            CKovoGO* child = m_Children.front();
            if (GET_GLOBAL_SETTING_DebugParentChild().GetInt() != 0)
                NaloTrace("CKovoGO::~CKovoGO(): parent %s removes child %s", m_Name.c_str(), child->m_Name.c_str());
            RemoveChild(child);
        }
        if (m_Parent != nullptr)
        {
            if (GET_GLOBAL_SETTING_DebugParentChild().GetInt() != 0)
                NaloTrace("CKovoGO::~CKovoGO(): child %s removes itself from parent %s", m_Name.c_str(),
                          m_Parent->m_Name.c_str());
            m_Parent->RemoveChild(this);
        }
    }
    catch (...)
    {
        NaloError(__FILE__, __LINE__, "caught exception during CKovoGO::~CKovoGO() (name " + m_Name + ")");
        // Fallback unlinking by hand: only children that still name this object as parent are
        // reset, so a child already moved elsewhere keeps its new link.
        for (CKovoGO* child : m_Children)
            if (child->m_Parent == this)
            {
                child->m_Parent = nullptr;
                child->m_ParentMemberToChild = nullptr;
            }
        m_Children.clear();
        if (m_Parent != nullptr)
        {
            std::vector<CKovoGO*>& siblings = m_Parent->m_Children;
            // Erase-remove drops every occurrence of this object from the parent's child list, not
            // just the first.
            siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
            // The parent's member is cleared only while it still points here, so a member the
            // parent has since reassigned keeps its new value.
            if (m_ParentMemberToChild != nullptr && *m_ParentMemberToChild == this)
                *m_ParentMemberToChild = nullptr;
            m_Parent = nullptr;
        }
    }
}

// ----- Names

std::string CKovoGO::MakeUniqueName(const std::string& a_Base)
{
    // Post-increment: the first call in a run yields "Door#0", the next "Door#1", whatever the
    // base.
    return a_Base + "#" + std::to_string(g_UniqueNameCounter++);
}

std::string CKovoGO::MakeObjectName(const char* a_EntityName, const char* a_DefaultPrefix)
{
    NALO_ASSERT(a_DefaultPrefix != 0);
    // A null pointer and an empty string both fall back to the prefix, so MakeObjectName("",
    // "Light") gives "Light#N" with the next running number.
    const bool hasName = a_EntityName != nullptr && a_EntityName[0] != '\0';
    return MakeUniqueName(hasName ? a_EntityName : a_DefaultPrefix);
}

// Collects tokens and joins them with single blanks, so "  door   one" becomes "door one". On a
// tokenizer error or a token that is not an identifier, it reports an error and returns only the
// words gathered so far, possibly none.
std::string CKovoGO::MakeValidNaloName(const std::string& a_Name)
{
    std::string result;
    size_t position = 0;
    for (;;)
    {
        std::string token;
        std::string error;
        // GetNextToken advances position past the token it reads, which moves the loop forward.
        if (!GetNextToken(a_Name, token, error, position))
        {
            CKovoApplicationLink::Get().ReportErrorAt(
                __FILE__, __LINE__,
                NSFormat("CKovoGO::MakeValidNaloName(): Invalid NaloName '%s' (%s)", a_Name.c_str(), error.c_str()));
            return result;
        }
        // An empty token marks the end of the input.
        if (token.empty())
        {
            // The warning appears only when the result differs from the input other than by letter
            // case, so an input already in normal form passes silently.
            if (!NaloSameNoCase(result, a_Name))
                CKovoApplicationLink::Get().ReportWarning(NSFormat(
                    "CKovoGO::MakeValidNaloName(): Converted NaloName '%s' to '%s'", a_Name.c_str(), result.c_str()));
            return result;
        }
        if (!IsIdentifier(token))
        {
            error = NSFormat("Expected alphanumeric character(s); found '%s'", token.c_str());
            CKovoApplicationLink::Get().ReportErrorAt(
                __FILE__, __LINE__,
                NSFormat("CKovoGO::MakeValidNaloName(): Invalid NaloName '%s' (%s)", a_Name.c_str(), error.c_str()));
            return result;
        }
        if (!result.empty())
            result += ' ';
        result += token;
    }
}

void CKovoGO::SetNaloName(const std::string& a_NaloName)
{
    NALO_ASSERT(!TestSubLevel());
    m_NaloName = MakeValidNaloName(a_NaloName);
}

// ----- Sub-level membership

CNaloRCPointer<CKovoSubLevel> CKovoGO::GetSubLevel() const
{
    NALO_ASSERT(m_SubLevel.IsNotNull());
    return m_SubLevel;
}

void CKovoGO::OnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New)
{
    NALO_TRACE_SCOPE();
    try
    {
        ChangeSubLevel(a_Old, a_New);
    }
    catch (...)
    {
        ReportCaught("OnSubLevelChange");
        throw;
    }
}

// Memberships move first: the active and destroy nodes leave the old sub-level's lists and join
// the new one's, each only if its flag is set. Then m_SubLevel is set, so the hook already sees
// the new sub-level.
void CKovoGO::ChangeSubLevel(CNaloRCPointer<CKovoSubLevel>& a_Old, CNaloRCPointer<CKovoSubLevel>& a_New)
{
    if (m_Active)
    {
        if (a_Old.IsNotNull())
            a_Old->SetInActiveList(&m_ActiveNode, false);
        if (a_New.IsNotNull())
            a_New->SetInActiveList(&m_ActiveNode, true);
    }
    if (m_Destroyed)
    {
        if (a_Old.IsNotNull())
            a_Old->SetInDestroyList(&m_DestroyNode, false);
        if (a_New.IsNotNull())
            a_New->SetInDestroyList(&m_DestroyNode, true);
    }
    m_SubLevel = a_New;
    DoOnSubLevelChange(a_Old, a_New);
    // Secrets are counted in the sub-level being joined; leaving does not change the old
    // sub-level's count.
    if (a_New.IsNotNull() && m_IsSecret)
        a_New->IncNrSecrets();
}

// ----- Activity, destruction, visibility

void CKovoGO::SetActive(bool a_Active)
{
    // The early return keeps a node from being added to or removed from the active list twice.
    if (a_Active == m_Active)
        return;
    m_Active = a_Active;
    // Outside a sub-level only the flag changes; ChangeSubLevel inserts the node when the object
    // joins one.
    if (m_SubLevel.IsNotNull())
        m_SubLevel->SetInActiveList(&m_ActiveNode, a_Active);
}

void CKovoGO::Destroy()
{
    // Repeated calls do nothing. This file never clears m_Destroyed again.
    if (m_Destroyed)
        return;
    m_Destroyed = true;
    if (m_SubLevel.IsNotNull())
        m_SubLevel->SetInDestroyList(&m_DestroyNode, true);
}

bool CKovoGO::Hide(bool a_Deactivate)
{
    // A second Hide returns at once. Saving the position again would store the far-away park
    // position and lose the real one.
    if (m_Hidden)
        return true;
    m_HidePosition = GetPosition();
    m_ActiveBeforeHide = m_Active;
    // The active flag is saved either way, so Show restores it even when Hide left the object
    // active.
    if (a_Deactivate)
        SetActive(false);
    m_Visible = false;
    const bool result = SetPosition(Vec3d{HIDE_FAR_AWAY, HIDE_FAR_AWAY, HIDE_FAR_AWAY});
    // The object counts as hidden even if SetPosition reported failure; the caller sees that
    // failure in the result.
    m_Hidden = true;
    return result;
}

bool CKovoGO::Show()
{
    if (!m_Hidden)
        return false;
    // Show restores the activity saved at hide time, which overwrites any SetActive call made
    // while the object was hidden.
    SetActive(m_ActiveBeforeHide);
    m_Visible = true;
    const bool result = SetPosition(m_HidePosition);
    m_Hidden = false;
    return result;
}

bool CKovoGO::IsInCameraRange()
{
    // An inactive object returns false without advancing the counter.
    if (!m_Active)
        return false;
    // The counter starts at 0, so calls 1 to 13 return the cached value (false at first). Call 14
    // reaches 14, measures and resets the counter to 0.
    if (++m_RangeTestCounter < RANGE_TEST_PERIOD)
        return m_InCameraRange;
    m_RangeTestCounter = 0;
    Vec3d camera = {0.0f, 0.0f, 0.0f};
    CKovoEngineLink* engine = CKovoEngineLink::Find();
    const bool hasCamera = engine != nullptr && engine->GetCurrentCameraPosition(&camera);
    // The engine wrapper's check of its counted current camera.
    NALO_ASSERT_TEXT(hasCamera, "m_Pointer", std::string());
    const Vec3d position = GetPosition();
    Vec3d difference;
    Vec3d_Subtract(&camera, &position, &difference);
    // Comparing squared lengths avoids a square root. A distance of 1200 gives 1440000: within
    // 2560000, but outside the low-end 1000000.
    m_InCameraRange = Vec3d_LengthSquared(&difference) <= m_RangeSquared;
    return m_InCameraRange;
}

// ----- Secrets

bool CKovoGO::FoundSecret()
{
    // Only the first find of a secret object counts; later calls and non-secret objects return
    // false.
    if (m_SecretFound || !m_IsSecret)
        return false;
    m_SecretFound = true;
    // GetSubLevel asserts that the object belongs to a sub-level, so a secret must be found while
    // in one.
    GetSubLevel()->IncSecretsFound();
    CKovoEngineLink* engine = CKovoEngineLink::Find();
    NALO_ASSERT_TEXT(engine != nullptr && engine->HasSoundSystem(), "m_SoundSystem", std::string());
    engine->PlaySoundFile(g_SoundSecretFound);
    return true;
}

// ----- Script handle

void CKovoGO::SetNSGameObject(CNaloRCPointer<CKovoNSGameObject> a_Handle)
{
    m_NSGameObject = a_Handle;
}

// ----- Guarded wrappers

void CKovoGO::ReportCaught(const char* a_Wrapper) const
{
    // The first line names the wrapper; the second adds the run-time class and the object's name.
    NaloError(__FILE__, __LINE__, NSFormat("caught exception during CKovoGO::%s()", a_Wrapper));
    NaloError(__FILE__, __LINE__,
              NSFormat("Caught exception during %s::%s() (name %s)", GetClassName().c_str(), a_Wrapper,
                       m_Name.c_str()));
}

CNaloRCPointer<CKovoActorDef> CKovoGO::GetDefinitionToPreload() const
{
    // A null pointer means there is no definition to preload.
    return CNaloRCPointer<CKovoActorDef>();
}

void CKovoGO::OnFrameCall(int32_t a_Now, int32_t a_Step)
{
    NALO_TRACE_SCOPE();
    // The start delay begins at the first call; the hook waits until it has
    // passed (a staggered explosion goes off after the one before it).
    if (m_StartDelay.GetLifeTime() > 0 && m_StartDelay.IsRunning() && m_StartDelay.Update(a_Now))
        return;
    // Each wrapper reports and then rethrows the same exception with throw;, so callers still see
    // the original type.
    try
    {
        DoOnFrameCall(a_Now, a_Step);
    }
    catch (...)
    {
        ReportCaught("OnFrameCall");
        throw;
    }
}

void CKovoGO::OnRender()
{
    try
    {
        DoOnRender();
    }
    catch (...)
    {
        ReportCaught("OnRender");
        throw;
    }
}

void CKovoGO::OnCollide(CKovoGO* a_GO)
{
    // The null check comes before the trace scope opens, so a null collider fails before any
    // tracing.
    NALO_ASSERT(a_GO != 0);
    NALO_TRACE_SCOPE();
    try
    {
        DoOnCollide(a_GO);
    }
    catch (...)
    {
        ReportCaught("OnCollide");
        throw;
    }
}

void CKovoGO::OnDamage(float a_Amount, CKovoGO* a_By, const Vec3d* a_Position)
{
    NALO_TRACE_SCOPE();
    // The trace is written before the guard, so it appears even when the hook throws.
    if (GET_GLOBAL_SETTING_DebugDamage().GetInt() != 0)
        NaloTrace("GO %s does %f damage to GO %s at %s", NameOrNull(a_By), a_Amount, m_Name.c_str(),
                  PositionText(a_Position).c_str());
    try
    {
        DoOnDamage(a_Amount, a_By, a_Position);
    }
    catch (...)
    {
        ReportCaught("OnDamage");
        throw;
    }
}

void CKovoGO::OnDestroy(CKovoGO* a_By, const Vec3d* a_Position)
{
    NALO_TRACE_SCOPE();
    if (GET_GLOBAL_SETTING_DebugDamage().GetInt() != 0)
        NaloTrace("GO %s destroys GO %s at %s", NameOrNull(a_By), m_Name.c_str(), PositionText(a_Position).c_str());
    try
    {
        DoOnDestroy(a_By, a_Position);
    }
    catch (...)
    {
        ReportCaught("OnDestroy");
        throw;
    }
}

void CKovoGO::OnClick(CKovoGO* a_GO)
{
    NALO_ASSERT(a_GO != 0);
    // Unlike the other wrappers, Click runs without an exception guard.
    Click(a_GO);
}

// ----- Reports

void CKovoGO::Error(const std::string& a_Message) const
{
    // A reference suffices because both names are members that outlive the report call.
    const std::string& who = m_NaloName.empty() ? m_Name : m_NaloName;
    CKovoApplicationLink::Get().ReportError(
        NSFormat("'%s': error: %s (%s)", who.c_str(), a_Message.c_str(), GetClassName().c_str()));
}

void CKovoGO::Warning(const std::string& a_Message) const
{
    const std::string& who = m_NaloName.empty() ? m_Name : m_NaloName;
    CKovoApplicationLink::Get().ReportWarning(
        NSFormat("'%s': warning: %s (%s)", who.c_str(), a_Message.c_str(), GetClassName().c_str()));
}

// ----- Base behaviour of the virtual slots

void CKovoGO::Click(CKovoGO* a_GO)
{
    // The trace names the clicking object first and this object second.
    if (GET_GLOBAL_SETTING_DebugCommand().GetInt() != 0)
        NaloTrace("Object \"%s\" performs Click by object \"%s\" without result\n",
                  a_GO != nullptr ? a_GO->GetName().c_str() : "<null>", m_Name.c_str());
}

// The default hooks do nothing, so a class overrides only the events it handles.
void CKovoGO::DoOnFrameCall(int32_t, int32_t) {}
void CKovoGO::DoOnRender() {}
void CKovoGO::DoOnCollide(CKovoGO*) {}
void CKovoGO::DoOnDamage(float, CKovoGO*, const Vec3d*) {}

void CKovoGO::DoOnDestroy(CKovoGO* a_By, const Vec3d* a_Position)
{
    // The base destroy goes back through the guarded OnDamage wrapper. The damage gets its own
    // trace and guard, and a class that overrides only DoOnDamage still handles destruction.
    OnDamage(DESTROY_DAMAGE, a_By, a_Position);
}

void CKovoGO::DoOnAddChild(CKovoGO*) {}
void CKovoGO::DoOnRemoveChild(CKovoGO*) {}
void CKovoGO::DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel>, CNaloRCPointer<CKovoSubLevel>) {}
void CKovoGO::DoOnWorldCreated() {}
