// Commands into a game object and script events out of it.
#include "KovoGameObject.h"

#include "KovoDebugSwitches.h"
#include "KovoNSGameObject.h"
#include "KovoScriptMethods.h"
#include "KovoSubLevel.h"

#include "NaloAssert.h"
#include "NaloCompare.h"
#include "NaloScriptText.h"
#include "NaloSetting.h"
#include "NaloTrace.h"
#include "NaloTraceScope.h"

namespace
{
// The arguments of a script event as its trace shows them.
std::string EventCallText(const std::string& a_EventName, const CNSArgList& a_Arguments)
{
    std::string text = a_EventName + "(";
    bool first = true;
    for (const CNSVnt& value : a_Arguments)
    {
        text += first ? " " : ", ";
        first = false;
        if (value.IsStr())
            text += value.GetString();
        else if (value.IsDbl())
            text += NSFormat("%e", value.GetDouble());
        else if (value.IsInt())
            text += NSFormat("%i", value.GetInt());
        else
            text += "???";
    }
    return text + " )";
}
} // namespace

bool CKovoGO::IsCommandTraced(CKovoGO* a_Sender) const
{
    // The sender may be null. A trace needs a per-object flag on the receiver or the sender and
    // also the global DebugCommand setting.
    const bool flagged = m_TraceCommands || (a_Sender != nullptr && a_Sender->m_TraceCommands);
    return flagged && GET_GLOBAL_SETTING_DebugCommand().GetInt() != 0;
}

bool CKovoGO::OnCommand(const std::string& a_Command, CKovoGO* a_Sender, const CNSArgList& a_Arguments)
{
    NALO_TRACE_SCOPE();
    const bool traced = IsCommandTraced(a_Sender);
    // Texts only when traced: commands are frequent.
    std::string senderName;
    std::string senderClass;
    if (traced)
    {
        // These names stay empty when not traced. They are only read by the traces, which are
        // gated by the same flag.
        senderName = a_Sender != nullptr ? a_Sender->GetName() : "NULL";
        senderClass = a_Sender != nullptr ? a_Sender->GetClassName() : "NULL";
        NaloTrace("Sending Command %s( %s ) to %s (%s) by %s (%s)", a_Command.c_str(),
                  NSArgumentsToString(a_Arguments).c_str(), m_Name.c_str(), GetClassName().c_str(),
                  senderName.c_str(), senderClass.c_str());
    }
    bool handled = false;
    try
    {
        // An exception is reported and then rethrown unchanged, so the caller still sees it and
        // the unknown-command trace is skipped.
        handled = DoOnCommand(a_Command, a_Sender, a_Arguments);
    }
    catch (...)
    {
        ReportCaught("OnCommand");
        throw;
    }
    if (!handled && traced)
        NaloTrace("UNKNOWN Command %s sent to %s (%s) by %s (%s)", a_Command.c_str(), m_Name.c_str(),
                  GetClassName().c_str(), senderName.c_str(), senderClass.c_str());
    return handled;
}

// Matching ignores case and the arguments are ignored. "destroy" passes the sender on with a null
// second argument. Any other name returns false, which OnCommand traces as an unknown command.
bool CKovoGO::DoOnCommand(const std::string& a_Command, CKovoGO* a_Sender, const CNSArgList&)
{
    if (NaloSameNoCase(a_Command, "enable"))
        SetActive(true);
    else if (NaloSameNoCase(a_Command, "disable"))
        SetActive(false);
    else if (NaloSameNoCase(a_Command, "destroy"))
        OnDestroy(a_Sender, nullptr);
    else if (NaloSameNoCase(a_Command, "Hide"))
        Hide(true);
    else if (NaloSameNoCase(a_Command, "Show"))
        Show();
    else
        return false;
    return true;
}

void CKovoGO::TraceCommand(const std::string& a_Command)
{
    // Gated only by the global setting, not by the per-object flags that IsCommandTraced checks.
    if (GET_GLOBAL_SETTING_DebugCommand().GetInt() != 0)
        NaloTrace("Object \"%s\" executes command \"%s\"\n", m_Name.c_str(), a_Command.c_str());
}

bool CKovoGO::FireScriptEventNoArgs(const std::string& a_EventName)
{
    return FireScriptEvent(a_EventName, CNSArgList());
}

// Returns true when the event is dropped for lack of a NaloName and when a handler was called,
// even if that handler threw. It returns false, after a NaloError report, only when the sublevel,
// its script unit, the script object or the handler is missing.
bool CKovoGO::FireScriptEvent(const std::string& a_EventName, const CNSArgList& a_Arguments)
{
    const bool debug = GET_GLOBAL_SETTING_DebugScript().GetInt() != 0;
    // The messages written after the handler call use only this copy and the arguments.
    const std::string className = GetClassName();
    if (m_NaloName.empty())
    {
        // Objects without a NaloName have no script handle: the event is dropped.
        if (debug)
            NaloTrace("Event %s not fired for object %s '%s' since object has no valid NaloName.",
                      a_EventName.c_str(), className.c_str(), m_Name.c_str());
        return true;
    }
    if (debug)
        NaloTrace("Trying to call script event '%s' for %s '%s' (%s)", EventCallText(a_EventName, a_Arguments).c_str(),
                  className.c_str(), m_Name.c_str(), m_NaloName.c_str());

    std::string error;
    // The unit is fetched only when a sublevel exists. The chain below records the first missing
    // piece as the error text.
    CNSUnit* unit = m_SubLevel.IsNotNull() ? m_SubLevel->GetNSUnit() : nullptr;
    if (m_SubLevel.IsNull())
        error = "Not in sublevel";
    else if (unit == nullptr)
        error = "No script unit in sublevel";
    else if (GetNSGameObject() == nullptr)
        error = "No script object attached";
    else
    {
        if (debug)
            NaloTrace("Calling script event '%s' for %s '%s' (%s)", a_EventName.c_str(), className.c_str(),
                      m_Name.c_str(), m_NaloName.c_str());
        CNSEventHandler* handler = nullptr;
        try
        {
            handler = unit->FindEventHandler(GetScriptClassName(), a_EventName);
        }
        catch (const std::string&)
        {
            // A string thrown during the lookup is treated like a missing handler and reported as
            // "invalid eventname".
            handler = nullptr;
        }
        if (handler == nullptr)
            error = "invalid eventname";
        else
        {
            // The handle's number, not the handle: the handler may remove the
            // object and so release it.
            const NSHandle handle = GetNSGameObject()->GetScriptHandle();
            // Every exception from the handler ends here as an assertion message and goes no
            // further. The event still counts as fired.
            try
            {
                unit->CallEventHandler(handle, handler, a_Arguments);
            }
            catch (const std::string& a_Text)
            {
                NALO_ASSERT_MSG(false, NSFormat("Couldn't Fire event! [%s.%s]", className.c_str(), a_Text.c_str()));
            }
            catch (const char* a_Text)
            {
                NALO_ASSERT_MSG(false, NSFormat("Couldn't Fire event! [%s.%s]", className.c_str(),
                                                a_Text != nullptr ? a_Text : ""));
            }
            catch (const CNSRuntimeError& a_Error)
            {
                NALO_ASSERT_MSG(false, NSFormat("Couldn't Fire event! Runtime Error %s.%s:%s %d",
                                                a_Error.GetSecondContext().c_str(), a_Error.GetFirstContext().c_str(),
                                                a_Error.GetMessage().c_str(), a_Error.GetCode()));
            }
            catch (...)
            {
                NALO_ASSERT_MSG(false, NSFormat("Couldn't Fire event [%s.%s]! Unhandled exception", className.c_str(),
                                                a_EventName.c_str()));
            }
            if (debug)
                NaloTrace("Event successfully fired.");
            return true;
        }
    }
    NaloError(__FILE__, __LINE__,
              NSFormat("Can't call script event '%s' for %s '%s' (%s) (error: %s)", a_EventName.c_str(),
                       className.c_str(), m_Name.c_str(), m_NaloName.c_str(), error.c_str()));
    return false;
}

const char* CKovoGO::GetScriptClassName()
{
    // This is the class name under which FireScriptEvent looks up handlers.
    return KOVO_SCRIPT_CLASS_NAME;
}
