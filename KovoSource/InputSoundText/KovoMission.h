// A numbered task of a sub-level: the communicator messages that announce
// it, in the order they were added, and whether it is done.
#pragma once

#include "NaloObject.h"

#include <string>
#include <vector>

class CKovoCommunicator;

struct CKovoMissionMessage
{
    std::string m_MessageName;
    std::string m_PortraitName;
    // Negative: no voice.
    int m_VoiceNumber = -1;
};

class CKovoMission : public CNaloObject
{
public:
    explicit CKovoMission(int a_Number) : m_Number(a_Number) {}
    ~CKovoMission() override = default;

    void AddMessage(const std::string& a_MessageName, const std::string& a_PortraitName, int a_VoiceNumber);
    // Hands every message to the communicator in order; its refusals are its
    // own business. Asserts "m_Messages.Count() > 0".
    void Say(CKovoCommunicator& a_Communicator) const;

    int GetNumber() const { return m_Number; }
    bool GetDone() const { return m_Done; }
    void SetDone() { m_Done = true; }
    const std::vector<CKovoMissionMessage>& GetMessages() const { return m_Messages; }

private:
    int m_Number;
    std::vector<CKovoMissionMessage> m_Messages;
    bool m_Done = false;
};
