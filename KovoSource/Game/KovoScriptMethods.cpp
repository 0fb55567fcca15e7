// One native method per command name: adding a command for scripts is one
// line here and one entry of the table.
#include "KovoScriptMethods.h"

#include "KovoDebugSwitches.h"
#include "KovoNSObject.h"

#include "NaloSetting.h"
#include "NaloTrace.h"

// One spelling for the declarations and the events of game objects; scripts
// may spell it in any case, as the runtime looks names up without regard to it.
const char* const KOVO_SCRIPT_CLASS_NAME = "CKovoScriptGameObject";

// The macro defines one native per command. Pasting gives the function name and stringizing gives
// the command name: for example, Fire yields KovoScriptMethod_Fire, which dispatches "Fire". The
// class name "CKovoGO" passed to Dispatch is used only in traces by the handles shown here.
#define KOVO_SCRIPT_METHOD(name)                                                                \
    CNSVnt KovoScriptMethod_##name(NSHandle a_Object, const CNSArgList& a_Arguments)            \
    {                                                                                           \
        return CKovoNSObject::Dispatch(a_Object, a_Arguments, "CKovoGO", #name);                \
    }

// Because the argument is pasted and stringized, lowercase and keyword names such as switch still
// yield a valid identifier, KovoScriptMethod_switch, and the exact text "switch". Each line here
// needs a matching table entry below, or its function is never bound. GetOne is answered specially
// by group handles; on a single object's handle it is sent as an ordinary command.
KOVO_SCRIPT_METHOD(AddCode)
KOVO_SCRIPT_METHOD(AddDefaultCommand)
KOVO_SCRIPT_METHOD(AddFrequency)
KOVO_SCRIPT_METHOD(AddMissionCommand)
KOVO_SCRIPT_METHOD(close)
KOVO_SCRIPT_METHOD(destroy)
KOVO_SCRIPT_METHOD(disable)
KOVO_SCRIPT_METHOD(DisableShadow)
KOVO_SCRIPT_METHOD(drop)
KOVO_SCRIPT_METHOD(enable)
KOVO_SCRIPT_METHOD(EnableShadow)
KOVO_SCRIPT_METHOD(Fire)
KOVO_SCRIPT_METHOD(GetOne)
KOVO_SCRIPT_METHOD(Hide)
KOVO_SCRIPT_METHOD(Lock)
KOVO_SCRIPT_METHOD(MoveTo)
KOVO_SCRIPT_METHOD(SetTo)
KOVO_SCRIPT_METHOD(MultiplyMotionSpeed)
KOVO_SCRIPT_METHOD(MultiplyVolume)
KOVO_SCRIPT_METHOD(open)
KOVO_SCRIPT_METHOD(PlayAction)
KOVO_SCRIPT_METHOD(PlayAmbient)
KOVO_SCRIPT_METHOD(PlayCareful)
KOVO_SCRIPT_METHOD(PlayEerie)
KOVO_SCRIPT_METHOD(PlayShock)
KOVO_SCRIPT_METHOD(PlayShockAction)
KOVO_SCRIPT_METHOD(PlaySpecial)
KOVO_SCRIPT_METHOD(PlayVictory)
KOVO_SCRIPT_METHOD(PlayVictoryAmbient)
KOVO_SCRIPT_METHOD(PlayVictoryCareful)
KOVO_SCRIPT_METHOD(PlayVictoryEerie)
KOVO_SCRIPT_METHOD(PlayVictoryNone)
KOVO_SCRIPT_METHOD(RemoveAllPlanetoids)
KOVO_SCRIPT_METHOD(RemovePlanetoid)
KOVO_SCRIPT_METHOD(ResetCode)
KOVO_SCRIPT_METHOD(Reset)
KOVO_SCRIPT_METHOD(RotateX)
KOVO_SCRIPT_METHOD(RotateY)
KOVO_SCRIPT_METHOD(RotateZ)
KOVO_SCRIPT_METHOD(SetFollowNaloName)
KOVO_SCRIPT_METHOD(SetFollowOffset)
KOVO_SCRIPT_METHOD(SetFriction)
KOVO_SCRIPT_METHOD(SetMotionSpeed)
KOVO_SCRIPT_METHOD(SetRadius)
KOVO_SCRIPT_METHOD(SetRadiusTime)
KOVO_SCRIPT_METHOD(Show)
KOVO_SCRIPT_METHOD(StartMission)
KOVO_SCRIPT_METHOD(StopPlaying)
KOVO_SCRIPT_METHOD(switch)
KOVO_SCRIPT_METHOD(SwitchOff)
KOVO_SCRIPT_METHOD(SwitchOn)
KOVO_SCRIPT_METHOD(trigger)
KOVO_SCRIPT_METHOD(Unlock)

#undef KOVO_SCRIPT_METHOD

const std::vector<KovoScriptMethod>& GetKovoScriptMethods()
{
    // The table is built once, on first use. The quoted name is the one scripts call, while the
    // command the object receives comes from the macro. If the two spellings differ, a script
    // calling one name sends the other.
    static const std::vector<KovoScriptMethod> methods = {
        {"AddCode", KovoScriptMethod_AddCode},
        {"AddDefaultCommand", KovoScriptMethod_AddDefaultCommand},
        {"AddFrequency", KovoScriptMethod_AddFrequency},
        {"AddMissionCommand", KovoScriptMethod_AddMissionCommand},
        {"close", KovoScriptMethod_close},
        {"destroy", KovoScriptMethod_destroy},
        {"disable", KovoScriptMethod_disable},
        {"DisableShadow", KovoScriptMethod_DisableShadow},
        {"drop", KovoScriptMethod_drop},
        {"enable", KovoScriptMethod_enable},
        {"EnableShadow", KovoScriptMethod_EnableShadow},
        {"Fire", KovoScriptMethod_Fire},
        {"GetOne", KovoScriptMethod_GetOne},
        {"Hide", KovoScriptMethod_Hide},
        {"Lock", KovoScriptMethod_Lock},
        {"MoveTo", KovoScriptMethod_MoveTo},
        {"SetTo", KovoScriptMethod_SetTo},
        {"MultiplyMotionSpeed", KovoScriptMethod_MultiplyMotionSpeed},
        {"MultiplyVolume", KovoScriptMethod_MultiplyVolume},
        {"open", KovoScriptMethod_open},
        {"PlayAction", KovoScriptMethod_PlayAction},
        {"PlayAmbient", KovoScriptMethod_PlayAmbient},
        {"PlayCareful", KovoScriptMethod_PlayCareful},
        {"PlayEerie", KovoScriptMethod_PlayEerie},
        {"PlayShock", KovoScriptMethod_PlayShock},
        {"PlayShockAction", KovoScriptMethod_PlayShockAction},
        {"PlaySpecial", KovoScriptMethod_PlaySpecial},
        {"PlayVictory", KovoScriptMethod_PlayVictory},
        {"PlayVictoryAmbient", KovoScriptMethod_PlayVictoryAmbient},
        {"PlayVictoryCareful", KovoScriptMethod_PlayVictoryCareful},
        {"PlayVictoryEerie", KovoScriptMethod_PlayVictoryEerie},
        {"PlayVictoryNone", KovoScriptMethod_PlayVictoryNone},
        {"RemoveAllPlanetoids", KovoScriptMethod_RemoveAllPlanetoids},
        {"RemovePlanetoid", KovoScriptMethod_RemovePlanetoid},
        {"ResetCode", KovoScriptMethod_ResetCode},
        {"Reset", KovoScriptMethod_Reset},
        {"RotateX", KovoScriptMethod_RotateX},
        {"RotateY", KovoScriptMethod_RotateY},
        {"RotateZ", KovoScriptMethod_RotateZ},
        {"SetFollowNaloName", KovoScriptMethod_SetFollowNaloName},
        {"SetFollowOffset", KovoScriptMethod_SetFollowOffset},
        {"SetFriction", KovoScriptMethod_SetFriction},
        {"SetMotionSpeed", KovoScriptMethod_SetMotionSpeed},
        {"SetRadius", KovoScriptMethod_SetRadius},
        {"SetRadiusTime", KovoScriptMethod_SetRadiusTime},
        {"Show", KovoScriptMethod_Show},
        {"StartMission", KovoScriptMethod_StartMission},
        {"StopPlaying", KovoScriptMethod_StopPlaying},
        {"switch", KovoScriptMethod_switch},
        {"SwitchOff", KovoScriptMethod_SwitchOff},
        {"SwitchOn", KovoScriptMethod_SwitchOn},
        {"trigger", KovoScriptMethod_trigger},
        {"Unlock", KovoScriptMethod_Unlock},
    };
    // Returning a reference to the function-local static keeps it valid for the rest of the run.
    return methods;
}

void DeclareKovoScriptMethods(CNSLinkTable& a_ScriptEnv)
{
    // The setting is read once, so the whole declaration is traced either fully or not at all.
    const bool debug = GET_GLOBAL_SETTING_DebugScript().GetInt() != 0;
    for (const KovoScriptMethod& method : GetKovoScriptMethods())
    {
        if (debug)
            NaloTrace("Declare method '%s', class %s", method.m_Name, KOVO_SCRIPT_CLASS_NAME);
        // Every method is bound under the same class name, in table order.
        a_ScriptEnv.AddMethod(KOVO_SCRIPT_CLASS_NAME, method.m_Name, method.m_Method);
    }
}
