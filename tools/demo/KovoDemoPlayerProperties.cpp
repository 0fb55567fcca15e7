// The demo player's game values.
#include "KovoDemoPlayerProperties.h"

#include <algorithm>

// Gains are always applied. The result tells whether health changed: 90 + 25 gives 100 and true,
// but +5 at 100 gives false.
bool CKovoDemoPlayerProperties::AddHealth(float a_Amount, bool, bool a_Force)
{
    if (a_Amount < 0.0f && !a_Force && (IsGodMode() || IsInvulnerable()))
        return false;
    const float before = m_Health;
    m_Health = std::clamp(m_Health + a_Amount, 0.0f, FULL_HEALTH);
    return m_Health != before;
}
