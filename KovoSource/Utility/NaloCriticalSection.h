// A guard section: not a lock, but a mark in a settings file that a risky
// stretch of start-up code was entered, so the next run knows if it crashed.
#pragma once

#include "NaloObject.h"
#include "NaloSetting.h"

#include <string>

enum NaloSectionResult
{
    SR_CRASH = 0,   // entered and not left
    SR_FAILURE = 1, // left with a failure
    SR_SUCCESS = 2, // left with success
    SR_UNKNOWN = 3  // never entered
};

class CNaloCriticalSectionManager;

class CNaloCriticalSection : public CNaloObject
{
public:
    CNaloCriticalSection(CNaloCriticalSectionManager* a_Manager, const std::string& a_Name);

    void Enter();
    void Leave(bool a_Success);
    void SetAllowed(bool a_Allowed);

    const std::string& GetName() const { return m_Name; }
    bool IsActive() const { return m_Active; }
    // Non-zero: the guarded stretch may run.
    CNaloSetting& GetAllowed() { return m_Allowed; }
    // How the last run left the section (a NaloSectionResult).
    CNaloSetting& GetResultLastRun() { return m_ResultLastRun; }

private:
    CNaloCriticalSectionManager* m_Manager;
    bool m_Active = false;
    std::string m_Name;
    CNaloSetting m_Allowed;
    CNaloSetting m_ResultLastRun;
};
