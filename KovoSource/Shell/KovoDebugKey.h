// One record of the application's debug-key table: a key, alone or with
// SHIFT or CTRL, bound to a debug command. A polled record asks the keyboard
// at every dispatch and may repeat while held; a message record matches the
// character of a WM_CHAR message.
#pragma once

#include "Runtime/PlatformTypes.h"
#include "Window/PlatformWindow.h"

#include <cstdint>
#include <string>

class CKovoApplication;
class CNaloInputHandle;
class CNaloMainWindow;

// A debug command: writes its answer into the message text; true when it
// counts as handled.
using KovoDebugCommand = bool (*)(std::string& a_Text);
using KovoDebugMemberCommand = bool (CKovoApplication::*)(std::string& a_Text);

class CKovoDebugKey
{
public:
    enum Modifier
    {
        MODIFIER_ANY = 0,
        MODIFIER_NONE = 1, // neither SHIFT nor CTRL held
        MODIFIER_SHIFT = 2,
        MODIFIER_CTRL = 3
    };
    // The kind of a record asked through the main window at every dispatch;
    // any other kind is a message key.
    static constexpr int KIND_POLLED = 1;
    // A repeating record fires again after this many ms while held.
    static constexpr DWORD REPEAT_DELAY = 100;

    CKovoDebugKey(int a_Key, int a_Modifier, const std::string& a_Description, KovoDebugCommand a_Handler,
                  bool a_Repeat, int a_Kind);
    CKovoDebugKey(int a_Key, int a_Modifier, const std::string& a_Description, KovoDebugMemberCommand a_Handler,
                  bool a_Repeat, int a_Kind);

    int GetKey() const { return m_Key; }
    int GetModifier() const { return m_Modifier; }
    const std::string& GetDescription() const { return m_Description; }
    bool GetRepeat() const { return m_Repeat; }
    bool IsPolled() const { return m_Kind == KIND_POLLED; }
    bool GetReleased() const { return m_Released; }
    DWORD GetLastFired() const { return m_LastFired; }

    // A message record: whether a_Message is the WM_CHAR of its key.
    bool MatchesMessage(const MSG* a_Message) const;
    // A polled record: whether it fires now (key held, modifier passes, and
    // released since it last fired or, repeating, a_Now is at least
    // REPEAT_DELAY after that). A key seen up marks the record released.
    bool Poll(CNaloMainWindow& a_Window, const CNaloInputHandle* a_Handle, DWORD a_Now);
    // Runs the command (the member command on a_Application when there is no
    // plain one); a polled record then remembers a_Now and waits for release.
    bool Fire(CKovoApplication& a_Application, std::string& a_Text, DWORD a_Now);

private:
    bool ModifierPasses(CNaloMainWindow& a_Window, const CNaloInputHandle* a_Handle) const;

    int32_t m_Key;
    bool m_Released = true;
    int32_t m_Modifier;
    std::string m_Description;
    DWORD m_LastFired = 0;
    bool m_HasFired = false;
    bool m_Repeat;
    KovoDebugCommand m_Handler = nullptr;
    KovoDebugMemberCommand m_MemberHandler = nullptr;
    int32_t m_Kind;
};
