// One named input action: the key combinations bound to it, the longer
// combinations of other actions that take precedence over its own, and the
// auto-repeat's hold time.
#pragma once

#include "KovoKeyCombination.h"

#include "NaloList.h"

#include <string>

using KovoKeyCombination = CKovoKeyCombination;
using KovoKeyCombinationList = CNaloList<KovoKeyCombination>;

// A combination (by action and combination index) of another action that
// strictly contains one of this action's combinations.
struct KovoSupersedingPair
{
    int m_ActionIndex;
    int m_CombinationIndex;
};

class CKovoInputAction
{
public:
    explicit CKovoInputAction(const std::string& a_Name) : m_Name(a_Name) {}

    const std::string& GetName() const { return m_Name; }

    std::string m_Name;
    KovoKeyCombinationList m_Combinations;
    CNaloList<KovoSupersedingPair> m_Superseding;
    // Milliseconds of held polling gathered by the auto-repeat.
    int m_HoldTime = 0;
    // The millisecond counter at the last auto-repeat poll.
    int m_LastPollTime = 0;
};
