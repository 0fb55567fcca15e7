// The sub-level's side of the level script: the group handles, loading and
// linking the compiled script beside the world, and commands by name.
#include "KovoSubLevel.h"

#include "KovoApplicationLink.h"
#include "KovoLevelFiles.h"
#include "KovoDebugSwitches.h"
#include "KovoGameLink.h"
#include "KovoGameObject.h"
#include "KovoNSGroupObject.h"
#include "KovoObjectReference.h"

#include "NaloAssert.h"
#include "NaloCompare.h"
#include "NaloDataError.h"
#include "NaloFormat.h"
#include "NaloPath.h"
#include "NaloScriptText.h"
#include "NaloSetting.h"
#include "NaloText.h"
#include "NaloTrace.h"

#include <Nalo-Script>

namespace
{
// Reads the DebugScript setting anew at each call.
bool DebugScript()
{
    return GET_GLOBAL_SETTING_DebugScript().GetInt() != 0;
}

// Builds the text for a link failure: a heading that says "a" or "several" by count, then one line
// per error. Each line has the error's code, plus its message and class name when they are not
// empty. An empty list gives only the heading, in its "a" form.
std::string LinkErrorText(const CNSLinkErrorList& a_Errors)
{
    std::string text = NaloFormat("\n\tFound %s.\n", a_Errors.Count() > 1 ? "several NaloScript link errors"
                                                                         : "a NaloScript link error");
    for (int32_t i = 0; i < a_Errors.Count(); ++i)
    {
        const CNSLinkError& error = a_Errors[i];
        text += NaloFormat("\tNaloScript Link Error %d : ", error.GetCode());
        if (!error.GetMessage().empty())
            text += error.GetMessage();
        if (!error.GetClassName().empty())
            text += NaloFormat(" (for class %s)", error.GetClassName().c_str());
        text += ".\n";
    }
    return text;
}

} // namespace

// Creates one script handle per registered group name, keeps it in m_NSObjects and publishes it as
// a script constant under that name. Group names are gathered by AddGameObject, so a group added
// after this call gets no handle. The result is always true.
bool CKovoSubLevel::DeclareGroupObjects()
{
    for (int i = 0; i < m_GroupNames.Count(); ++i)
    {
        CNaloRCPointer<CKovoNSObject> handle(new CKovoNSGroupObject(CNaloRCPointer<CKovoSubLevel>(this),
                                                                    m_GroupNames[i]));
        m_NSObjects.Add(handle);
        if (DebugScript())
            NaloTrace("Declare group-object '%s', address %p", m_GroupNames[i].c_str(),
                      static_cast<void*>(handle.Get()));
        CKovoGameLink::Get().GetScriptEnv().AddConstObject(m_GroupNames[i], handle->GetScriptHandle());
    }
    return true;
}

bool CKovoSubLevel::LoadScript()
{
    std::string drive, folder, name, extension;
    // The compiled script sits beside the world file, with its name and a .nso extension, so a
    // world at Levels\Castle.x gives Levels\Castle.nso. m_WorldFilePath is set by
    // CreateWorldFromFile, which must have succeeded first.
    SplitPath(m_WorldFilePath, &drive, &folder, &name, &extension);
    std::string scriptPath;
    MakePath(scriptPath, drive, folder, name, ".nso");
    const std::string logPath = KovoLevelOwnFilePath(m_WorldFilePath, ".log");
    if (DebugScript())
        NaloTrace("Attempt to load script from '%s' ('%s')", scriptPath.c_str(), m_WorldFilePath.c_str());
    // A missing script is reported and returns false, without creating a unit and without
    // throwing.
    if (!FileExists(scriptPath))
    {
        NaloError(__FILE__, __LINE__, NaloFormat("Can't find script file '%s'", scriptPath.c_str()));
        return false;
    }
    // One unit per sub-level: loading again while a unit is held trips the assert.
    NALO_ASSERT(m_NSUnit==0);
    m_NSUnit = std::make_unique<CNSUnit>();
    // Every exception is caught below, so the log opened here is always closed after the handlers,
    // whatever the outcome.
    NSOpenLog(NaloFullPath(logPath));
    // The texts of a failure are made inside the handlers; the check fails
    // outside them, after the log is closed and the empty unit dropped, so a
    // level that failed can be loaded again.
    std::string failure;
    try
    {
        m_NSUnit->OpenObjectFile(NaloFullPath(scriptPath), CKovoGameLink::Get().GetScriptEnv());
    }
    catch (const std::string& a_Text)
    {
        failure = NaloFormat("Error '%s' compiling script '%s'", a_Text.c_str(), scriptPath.c_str());
        NaloError(__FILE__, __LINE__, failure);
    }
    catch (const CNSLinkErrorList* a_Errors)
    {
        // Link errors arrive as a pointer to a list; a null pointer still gives the heading,
        // through an empty list.
        failure = a_Errors != nullptr ? LinkErrorText(*a_Errors) : LinkErrorText(CNSLinkErrorList());
        NaloError(__FILE__, __LINE__, failure);
    }
    catch (const CNSRuntimeError& a_Error)
    {
        // A file the runtime cannot read, or a fault of the script's start.
        failure = NaloFormat("Error '%s' compiling script '%s'", a_Error.GetMessage().c_str(), scriptPath.c_str());
        NaloError(__FILE__, __LINE__, failure);
    }
    catch (...)
    {
        failure = "Caught unhandled exception during script's linking-phase.";
        NaloError(__FILE__, __LINE__, failure);
    }
    NSCloseLog();
    // failure is non-empty exactly when a handler ran, since each handler sets a non-empty text.
    if (!failure.empty())
    {
        m_NSUnit.reset();
        // The script is the level's data: the run ends in order, naming it.
        throw CNaloDataError("Level script " + NaloFullPath(scriptPath) + " cannot be loaded: " + NaloOneLine(failure));
    }
    if (DebugScript())
        NaloTrace("Loaded script from '%s' ('%s')", scriptPath.c_str(), m_WorldFilePath.c_str());
    return true;
}

// Collects every object whose NaloName or group name matches, ignoring case, then sends the
// command to each. A miss is a warning when the name is known and an error otherwise. It is
// reported through the sender when there is one, else through the application link, and returns
// false. With a_CheckOnly set, only the presence of a target is tested.
bool CKovoSubLevel::SendCommandByNaloName(const std::string& a_Command, CKovoGO* a_Sender,
                                          const std::string& a_NaloName, bool a_CheckOnly,
                                          const CNSArgList& a_Arguments)
{
    // Matches first: a command may make objects leave the list.
    std::vector<CNaloRCPointer<CKovoObjectReference>> targets;
    for (CKovoGOListIterator it = GetGameObjectList(); it.IsValid(); it.Next())
        if (NaloSameNoCase(it.Get()->GetNaloName(), a_NaloName) || NaloSameNoCase(it.Get()->GetGroupName(), a_NaloName))
            targets.push_back(it.Get()->GetReference());
    if (targets.empty())
    {
        const bool known = IsKnownNaloName(a_NaloName);
        const std::string sender =
            a_Sender != nullptr ? NaloFormat("%s (%s)", a_Sender->GetName().c_str(), a_Sender->GetClassName().c_str())
                                : std::string();
        const std::string text =
            NaloFormat("CKovoSubLevel::SendCommandByNaloName(): %s %s can't send command %s to unknown object %s",
                       known ? "WARNING" : "ERROR", sender.c_str(), a_Command.c_str(), a_NaloName.c_str());
        if (a_Sender != nullptr)
            known ? a_Sender->Warning(text) : a_Sender->Error(text);
        else
            known ? CKovoApplicationLink::Get().ReportWarning(text) : CKovoApplicationLink::Get().ReportError(text);
        return false;
    }
    if (a_CheckOnly)
        return true;
    const bool debug = GET_GLOBAL_SETTING_DebugCommand().GetInt() != 0;
    for (const CNaloRCPointer<CKovoObjectReference>& target : targets)
    {
        // An object that is gone, or that left this sub-level during an earlier command, is
        // skipped.
        auto* gameObject = static_cast<CKovoGO*>(target->GetObject());
        if (gameObject == nullptr || gameObject->GetSubLevel().Get() != this)
            continue;
        if (debug)
            NaloTrace("Send command %s( %s ) to game-object %s (%s)", a_Command.c_str(),
                      NSArgumentsToString(a_Arguments).c_str(), gameObject->GetName().c_str(),
                      gameObject->GetClassName().c_str());
        // Targets receive the command in list order.
        gameObject->OnCommand(a_Command, a_Sender, a_Arguments);
    }
    return true;
}
