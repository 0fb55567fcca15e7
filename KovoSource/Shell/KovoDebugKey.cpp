// The debug-key record: when a key fires, and running its command.
#include "KovoDebugKey.h"

#include "KovoApplication.h"

#include "NaloAssert.h"
#include "NaloMainWindow.h"

CKovoDebugKey::CKovoDebugKey(int a_Key, int a_Modifier, const std::string& a_Description, KovoDebugCommand a_Handler,
                             bool a_Repeat, int a_Kind)
    : m_Key(a_Key), m_Modifier(a_Modifier), m_Description(a_Description), m_Repeat(a_Repeat), m_Handler(a_Handler),
      m_Kind(a_Kind)
{
}

CKovoDebugKey::CKovoDebugKey(int a_Key, int a_Modifier, const std::string& a_Description,
                             KovoDebugMemberCommand a_Handler, bool a_Repeat, int a_Kind)
    : m_Key(a_Key), m_Modifier(a_Modifier), m_Description(a_Description), m_Repeat(a_Repeat),
      m_MemberHandler(a_Handler), m_Kind(a_Kind)
{
}

bool CKovoDebugKey::MatchesMessage(const MSG* a_Message) const
{
    return a_Message != nullptr && a_Message->message == WM_CHAR && static_cast<int>(a_Message->wParam) == m_Key;
}

bool CKovoDebugKey::ModifierPasses(CNaloMainWindow& a_Window, const CNaloInputHandle* a_Handle) const
{
    switch (m_Modifier)
    {
    case MODIFIER_ANY:
        return true;
    case MODIFIER_NONE:
        return !a_Window.IsKeyDown(VK_SHIFT, a_Handle) && !a_Window.IsKeyDown(VK_CONTROL, a_Handle);
    case MODIFIER_SHIFT:
        return a_Window.IsKeyDown(VK_SHIFT, a_Handle);
    case MODIFIER_CTRL:
        return a_Window.IsKeyDown(VK_CONTROL, a_Handle);
    default:
        NALO_ASSERT(false);
        return false;
    }
}

bool CKovoDebugKey::Poll(CNaloMainWindow& a_Window, const CNaloInputHandle* a_Handle, DWORD a_Now)
{
    if (!a_Window.IsKeyDown(m_Key, a_Handle))
    {
        m_Released = true;
        return false;
    }
    // A record whose modifier does not pass keeps its released flag: SHIFT
    // let go while Z stays held does not make Z fire again at once.
    if (!ModifierPasses(a_Window, a_Handle))
        return false;
    if (m_Released)
        return true;
    if (!m_Repeat || !m_HasFired)
        return false;
    // The millisecond counter wraps; the difference since the last firing
    // is taken modulo 2^32, so a wrap is no backwards step.
    return static_cast<DWORD>(a_Now - m_LastFired) >= REPEAT_DELAY;
}

bool CKovoDebugKey::Fire(CKovoApplication& a_Application, std::string& a_Text, DWORD a_Now)
{
    bool result = false;
    if (m_Handler != nullptr)
        result = m_Handler(a_Text);
    else if (m_MemberHandler != nullptr)
        result = (a_Application.*m_MemberHandler)(a_Text);
    else
        NALO_ASSERT(false);
    if (IsPolled())
    {
        m_LastFired = a_Now;
        m_HasFired = true;
        m_Released = false;
    }
    return result;
}
