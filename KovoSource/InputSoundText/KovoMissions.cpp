// The missions of a sub-level.
#include "KovoMissions.h"

#include "KovoCommunicator.h"

#include "NaloAssert.h"

#include <algorithm>

namespace
{
// Installed by the game; until then GetMissions finds no missions and asserts.
CKovoMissions::CurrentMissionsFunc g_CurrentMissions = nullptr;

// Comparator for lower_bound over the number-sorted list.
bool NumberBefore(const std::unique_ptr<CKovoMission>& a_Mission, int a_Number)
{
    return a_Mission->GetNumber() < a_Number;
}
} // namespace

void CKovoMissions::SetCurrentMissionsFunc(CurrentMissionsFunc a_Func)
{
    g_CurrentMissions = a_Func;
}

CKovoMissions* CKovoMissions::GetMissions()
{
    // A missing function and a function returning null both end in the same assert.
    CKovoMissions* missions = g_CurrentMissions != nullptr ? g_CurrentMissions() : nullptr;
    NALO_ASSERT_MSG(missions != NULL, "CKovoMissions::GetMissions : Couldn't get missions.");
    return missions;
}

int CKovoMissions::FindMissionIndex(int a_Number) const
{
    // Binary search works because AddMessage inserts each new mission at its sorted place; e.g.
    // with numbers 2,5,9, asking for 5 gives index 1, while 6 lands on 9 and returns -1.
    const auto found = std::lower_bound(m_Missions.begin(), m_Missions.end(), a_Number, NumberBefore);
    if (found == m_Missions.end() || (*found)->GetNumber() != a_Number)
        return -1;
    return static_cast<int>(found - m_Missions.begin());
}

void CKovoMissions::AddMessage(int a_Number, const std::string& a_MessageName, const std::string& a_PortraitName,
                               int a_VoiceNumber)
{
    // The same search as FindMissionIndex, but the position is kept as the insert place; e.g. 6
    // into 2,5,9 goes before 9, keeping the order.
    const auto place = std::lower_bound(m_Missions.begin(), m_Missions.end(), a_Number, NumberBefore);
    if (place != m_Missions.end() && (*place)->GetNumber() == a_Number)
    {
        (*place)->AddMessage(a_MessageName, a_PortraitName, a_VoiceNumber);
        return;
    }
    // A number not seen yet gets a new mission with this message as its first.
    auto mission = std::make_unique<CKovoMission>(a_Number);
    mission->AddMessage(a_MessageName, a_PortraitName, a_VoiceNumber);
    m_Missions.insert(place, std::move(mission));
}

void CKovoMissions::SetMissionDone(int a_Number)
{
    const int index = FindMissionIndex(a_Number);
    if (index >= 0)
        m_Missions[static_cast<size_t>(index)]->SetDone();
}

void CKovoMissions::SayMission(CKovoCommunicator& a_Communicator, int a_Number)
{
    const int index = FindMissionIndex(a_Number);
    if (index < 0)
        return;
    m_Missions[static_cast<size_t>(index)]->Say(a_Communicator);
    a_Communicator.Activate();
}

void CKovoMissions::SayOpenMissions(CKovoCommunicator& a_Communicator)
{
    for (const std::unique_ptr<CKovoMission>& mission : m_Missions)
        if (!mission->GetDone())
            mission->Say(a_Communicator);
    a_Communicator.Activate();
}
