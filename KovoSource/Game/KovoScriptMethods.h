// The script methods of game objects: one native method per command name
// that game objects understand. Each hands its own name to the script handle
// it is called on, which sends it as a command to its object or group.
#pragma once

#include <Nalo-Script>

#include <string>
#include <vector>

// The class name under which the methods are bound for level scripts and
// under which game objects fire their events.
extern const char* const KOVO_SCRIPT_CLASS_NAME;

struct KovoScriptMethod
{
    const char* m_Name;
    NSNativeMethod m_Method;
};

// The methods in the order the game declares them.
const std::vector<KovoScriptMethod>& GetKovoScriptMethods();

// Binds every method under KOVO_SCRIPT_CLASS_NAME ("Declare method '%s',
// class %s" under DebugScript).
void DeclareKovoScriptMethods(CNSLinkTable& a_ScriptEnv);
