// Demo step: the level's compiled script loaded and linked against the
// host's names, and its hit handler fired at one game object.
#include "DemoSteps.h"

#include "File/PlatformPath.h"

#include <Nalo-Script>

#include <cstdio>
#include <string>

namespace
{
const char* const c_ScriptFile = "Levels\\Demo.nso";
const char* const c_ObjectClass = "CKovoScriptGameObject";

// The object the script acts on: the door of the demo level's passage.
struct DemoObject
{
    const char* m_Name;
    int m_Opened;
};

CNSHandleTable s_Handles;
int s_OpenCalls = 0;
std::string s_OpenSeen;

// The class's native method "open": the script calls it on every third hit.
CNSVnt Open(NSHandle a_Object, const CNSArgList& a_Args)
{
    ++s_OpenCalls;
    auto* object = static_cast<DemoObject*>(s_Handles.Get(a_Object));
    if (object != nullptr)
        ++object->m_Opened;
    if (!s_OpenSeen.empty())
        s_OpenSeen += "; ";
    s_OpenSeen += "open() on handle " + std::to_string(static_cast<uint32_t>(a_Object)) + " (" +
                  (object != nullptr ? object->m_Name : "unknown object") + ", " +
                  std::to_string(a_Args.size()) + " arguments)";
    return CNSVnt(int32_t{1});
}

// The other methods and functions the level's script calls; the step counts
// nothing of them.
CNSVnt Ignore(NSHandle, const CNSArgList&)
{
    return CNSVnt(int32_t{1});
}
CNSVnt IgnoreFunction(const CNSArgList&)
{
    return CNSVnt();
}

std::string LinkErrors(const CNSLinkErrorList& a_List)
{
    std::string text;
    for (int32_t i = 0; i < a_List.Count(); ++i)
    {
        if (!text.empty())
            text += "; ";
        text += a_List[i].GetMessage();
    }
    return text;
}
} // namespace

bool DemoRunScript()
{
    CNSLinkTable table;
    table.SetNil(NSHandle{0});
    table.AddMethod(c_ObjectClass, "open", Open);
    // The level's other objects and methods, which only the game acts on.
    for (const char* method : {"enable", "disable", "PlayAmbient", "ResetCode", "AddCode", "Show"})
        table.AddMethod(c_ObjectClass, method, Ignore);
    uint32_t other = 1000;
    for (const char* name : {"Lamp", "Wire", "muziek", "KeyGate", "HighView", "Potion", "Tele", "CutGate", "CutTimer"})
        table.AddConstObject(name, NSHandle{other++});
    for (const char* function : {"GivePlayerKeyItem", "Say", "AddMission", "CompleteMission", "ShowMission",
                                 "StartCutScene", "StopCutScene", "CutSceneSay", "MkSetSavePoint"})
        table.AddFunction(function, IgnoreFunction);

    DemoObject door = {"DoorWest", 0};
    const NSHandle handle = s_Handles.Add(&door);
    s_OpenCalls = 0;
    s_OpenSeen.clear();
    int handled = 0;
    try
    {
        CNSUnit unit;
        // The runtime opens host paths.
        unit.OpenObjectFile(PlatformResolvePath(c_ScriptFile), table);
        const CNSArgList hit(CNSVnt(25.0), CNSVnt(int32_t{1}));
        for (int i = 0; i < 3; ++i)
            handled += unit.CallEventHandlerByName(handle, c_ObjectClass, "OnHitCommand", hit) ? 1 : 0;
        unit.Close();
    }
    catch (const CNSRuntimeError& e)
    {
        s_Handles.Remove(&door);
        DemoFail("script", std::string(c_ScriptFile) + ": runtime error " + std::to_string(e.GetCode()) + " " +
                               e.GetMessage() + " " + e.GetFirstContext() + " " + e.GetSecondContext());
        return false;
    }
    catch (CNSLinkErrorList* e)
    {
        s_Handles.Remove(&door);
        DemoFail("script", std::string(c_ScriptFile) + ": link errors: " + (e != nullptr ? LinkErrors(*e) : ""));
        return false;
    }
    s_Handles.Remove(&door);
    std::printf("Script: linked %s; OnHitCommand fired 3 times at handle %u (%s), handled %d; natives saw: %s\n",
                c_ScriptFile, static_cast<unsigned>(handle), door.m_Name, handled,
                s_OpenSeen.empty() ? "nothing" : s_OpenSeen.c_str());
    if (handled != 3 || s_OpenCalls != 1 || door.m_Opened != 1)
    {
        DemoFail("script", "the third hit should open the door once (open() calls: " + std::to_string(s_OpenCalls) +
                               ")");
        return false;
    }
    return true;
}
