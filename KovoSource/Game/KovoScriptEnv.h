// The game's script environment: the link table that every level script is
// linked against. It holds the script class of game objects with its 53
// methods and the 32 global functions; the sub-level adds a named object per
// game-object NaloName and per group. The game owns one and declares it
// anew at every world creation, which drops the previous sub-level's objects.
#pragma once

#include <Nalo-Script>

#include <memory>

class CKovoScriptEnv
{
public:
    CKovoScriptEnv() = default;
    ~CKovoScriptEnv() = default;
    CKovoScriptEnv(const CKovoScriptEnv&) = delete;
    CKovoScriptEnv& operator=(const CKovoScriptEnv&) = delete;

    // Deletes the environment (with every declaration in it) and makes a new
    // one: the methods in declaration order ("Declare method '%s', class %s"
    // under DebugScript), then the functions; NIL is handle 0.
    void DeclareScriptEnv();
    // Asserts "m_ScriptEnv!=0" before the first declaration.
    CNSLinkTable& GetScriptEnv() const;
    bool HasScriptEnv() const { return m_ScriptEnv != nullptr; }

private:
    std::unique_ptr<CNSLinkTable> m_ScriptEnv;
};
