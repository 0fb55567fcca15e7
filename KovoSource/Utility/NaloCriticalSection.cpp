// Entering and leaving guard sections; every change is on disk at once.
#include "NaloCriticalSection.h"

#include "NaloAssert.h"
#include "NaloCriticalSectionManager.h"
#include "NaloDebugSwitches.h"
#include "NaloFormat.h"
#include "NaloIniFileSystem.h"
#include "NaloTrace.h"

#include "Runtime/PlatformProfile.h"

namespace
{
// Runs during member initialisation, so a null manager fails the check before either setting is
// made with its file name.
const std::string& ManagerFile(CNaloCriticalSectionManager* a_Manager)
{
    NALO_ASSERT_TEXT(a_Manager != 0, "m_Manager != 0", std::string());
    return a_Manager->GetIniFileName();
}
} // namespace

CNaloCriticalSection::CNaloCriticalSection(CNaloCriticalSectionManager* a_Manager,
                                           const std::string& a_Name)
    : m_Manager(a_Manager), m_Name(a_Name),
      m_Allowed("Allowed", a_Name, 1, ManagerFile(a_Manager)),
      m_ResultLastRun("ResultLastRun", a_Name, static_cast<int>(SR_UNKNOWN), ManagerFile(a_Manager))
{
    m_Allowed.SetWriteBack(true);
    m_ResultLastRun.SetWriteBack(true);
}

void CNaloCriticalSection::Enter()
{
    // The last run's result is read before Enter overwrites it, and it is used only for the trace
    // text.
    const int last = m_ResultLastRun.GetInt();
    if (GET_GLOBAL_SETTING_DebugCriticalSection().GetInt() != 0)
    {
        if (last != SR_CRASH)
            NaloTrace("Entering critical section '%s'.", m_Name.c_str());
        else
            NaloTrace("Entering critical section '%s', which is known to be unsafe.",
                      m_Name.c_str());
    }
    // A section that is already active cannot be entered again.
    NALO_ASSERT(!m_Active);
    m_Active = true;
    // "0" is SR_CRASH; it stays on disk when the program dies before Leave.
    m_ResultLastRun.SetValue("0");
    m_Manager->Push(this);
    // A crash inside must find the entry on disk at the next start.
    PlatformProfileFlushFile(NaloIniFullPath(m_Manager->GetIniFileName()).c_str());
}

void CNaloCriticalSection::Leave(bool a_Success)
{
    if (GET_GLOBAL_SETTING_DebugCriticalSection().GetInt() != 0)
        NaloTrace("Leaving critical section '%s', result '%s'.", m_Name.c_str(),
                  a_Success ? "SR_SUCCESS" : "SR_FAILURE");
    NALO_ASSERT(m_Active);
    m_Active = false;
    // "2" is SR_SUCCESS and "1" is SR_FAILURE.
    m_ResultLastRun.SetValue(a_Success ? "2" : "1");
    // Pop asserts that this is the innermost section, so sections must be left in the reverse
    // order of entering.
    m_Manager->Pop(this);
    PlatformProfileFlushFile(NaloIniFullPath(m_Manager->GetIniFileName()).c_str());
}

void CNaloCriticalSection::SetAllowed(bool a_Allowed)
{
    if (GET_GLOBAL_SETTING_DebugCriticalSection().GetInt() != 0)
        NaloTrace("CNaloCriticalSection::SetAllowed( '%s', %d )", m_Name.c_str(), a_Allowed ? 1 : 0);
    // Writes 1 or 0 to the Allowed setting.
    m_Allowed.SetValue(NaloFormat("%d", a_Allowed ? 1 : 0));
}
