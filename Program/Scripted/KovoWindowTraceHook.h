// The program's hook that traces the window's events in the debug log when
// DebugWindowsMessage is on: each event the window system sends, each close
// queued and each close handled, with the pass of message processing, the
// game state and the sub-level load it came in, so that a close can be
// followed from the window system to the run's end.
#pragma once

#include "IKovoProgramHook.h"

#include <string>

class CKovoWindowTraceHook : public IKovoProgramHook
{
public:
    // Installs the window layer's trace; the destructor takes it out.
    CKovoWindowTraceHook();
    ~CKovoWindowTraceHook() override;
    CKovoWindowTraceHook(const CKovoWindowTraceHook&) = delete;
    CKovoWindowTraceHook& operator=(const CKovoWindowTraceHook&) = delete;

    const char* GetHookName() const override { return "window events' trace"; }
    bool OnMessagePass() override;
    void OnCreateGame() override { m_Loads = 0; }
    void OnSubLevelLoad(const std::string& a_Name, int a_Loads) override;

private:
    static void Trace(const char* a_Line);

    int m_Passes = 0;
    int m_Loads = 0;
    std::string m_SubLevel;
};
