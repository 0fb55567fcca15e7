// The framework's part of the player's game values.
#include "KovoPlayerGameProperties.h"

#include "KovoClock.h"

#include "NaloAssert.h"
#include "NaloCompare.h"

// Key items are compared without regard to case, so "RedKey" and "redkey" count as the same item.
CKovoPlayerGameProperties::CKovoPlayerGameProperties() : m_KeyItems(NaloCompareStringsNoCase)
{
}

CKovoPlayerGameProperties::~CKovoPlayerGameProperties() = default;

// The framework's per-frame work is only the invulnerability countdown.
void CKovoPlayerGameProperties::DoOnFrameCall(int32_t a_Now, int32_t a_Step)
{
    UpdateInvulnerability(a_Now, a_Step);
}

bool CKovoPlayerGameProperties::ToggleGodMode()
{
    m_GodMode = !m_GodMode;
    return m_GodMode;
}

// Always returns true. a_Time is the time left that UpdateInvulnerability counts down, and
// KOVOTIME_NONE means no end.
bool CKovoPlayerGameProperties::SetInvulnerable(bool a_Invulnerable, int32_t a_Time)
{
    m_Invulnerable = a_Invulnerable;
    m_InvulnerableTime = a_Time;
    return true;
}

int32_t CKovoPlayerGameProperties::GetInvulnerableTime() const
{
    return m_Invulnerable ? m_InvulnerableTime : KOVOTIME_NONE;
}

// Invulnerability with KOVOTIME_NONE never ends here. Otherwise each step is taken off while it is
// smaller than the time left. For example, 500 with a step of 200 leaves 300, a step of 300
// against 300 left ends it, and a time of 0 or below ends it at the next call.
void CKovoPlayerGameProperties::UpdateInvulnerability(int32_t /*a_Now*/, int32_t a_Step)
{
    if (!m_Invulnerable || m_InvulnerableTime == KOVOTIME_NONE)
        return;
    if (m_InvulnerableTime > 0 && a_Step < m_InvulnerableTime)
        m_InvulnerableTime = CKovoClock::TimeDiff(m_InvulnerableTime, a_Step);
    else
        m_Invulnerable = false;
}

// Returns false for a name already held, without regard to case, so each item is held once. The
// name is both key and value.
bool CKovoPlayerGameProperties::GiveKeyItem(const std::string& a_KeyItemName)
{
    NALO_ASSERT_TEXT(a_KeyItemName != "", "(a_KeyItemName != \"\")",
                     "CKovoGameProperties::GiveKeyItem : Key items must have a valid name");
    if (m_KeyItems.Exists(a_KeyItemName))
        return false;
    m_KeyItems.Insert(a_KeyItemName, a_KeyItemName);
    return true;
}

bool CKovoPlayerGameProperties::HasKeyItem(const std::string& a_KeyItemName) const
{
    NALO_ASSERT_TEXT(a_KeyItemName != "", "(a_KeyItemName != \"\")",
                     "CKovoGameProperties::HasKeyItem : Key items must have a valid name");
    return m_KeyItems.Exists(a_KeyItemName);
}
