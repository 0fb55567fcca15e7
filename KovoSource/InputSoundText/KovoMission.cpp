// Missions.
#include "KovoMission.h"

#include "KovoCommunicator.h"

#include "NaloAssert.h"

void CKovoMission::AddMessage(const std::string& a_MessageName, const std::string& a_PortraitName, int a_VoiceNumber)
{
    // Appended, so Say hands the messages over in the order they were added.
    m_Messages.push_back(CKovoMissionMessage{a_MessageName, a_PortraitName, a_VoiceNumber});
}

void CKovoMission::Say(CKovoCommunicator& a_Communicator) const
{
    // An empty mission fails this check before the loop, which would otherwise say nothing.
    NALO_ASSERT_TEXT(!m_Messages.empty(), "m_Messages.Count() > 0", std::string());
    for (const CKovoMissionMessage& message : m_Messages)
        a_Communicator.SayMessage(message.m_MessageName, message.m_PortraitName, message.m_VoiceNumber);
}
