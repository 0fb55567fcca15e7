// The missions of one sub-level, kept in ascending number order; they hand
// their messages to the communicator, one mission or every open one.
#pragma once

#include "KovoMission.h"

#include "NaloObject.h"

#include <memory>
#include <string>
#include <vector>

class CKovoCommunicator;

class CKovoMissions : public CNaloObject
{
public:
    CKovoMissions() = default;
    ~CKovoMissions() override = default;

    // The current sub-level's missions, through the installed function (the
    // game's side: CKovoGame::GetCurrentSubLevel, CKovoSubLevel::GetMissions).
    // Asserts "missions != NULL" when there are none.
    using CurrentMissionsFunc = CKovoMissions* (*)();
    static void SetCurrentMissionsFunc(CurrentMissionsFunc a_Func);
    static CKovoMissions* GetMissions();

    // -1 when there is none.
    int FindMissionIndex(int a_Number) const;
    // Appends to the mission of that number, made at its place when new.
    void AddMessage(int a_Number, const std::string& a_MessageName, const std::string& a_PortraitName,
                    int a_VoiceNumber);
    void SetMissionDone(int a_Number);
    // Says that mission, done or not, and activates the communicator;
    // nothing for an unknown number.
    void SayMission(CKovoCommunicator& a_Communicator, int a_Number);
    // Says every open mission in number order, then activates the
    // communicator (also when none was open).
    void SayOpenMissions(CKovoCommunicator& a_Communicator);

    int GetCount() const { return static_cast<int>(m_Missions.size()); }
    const CKovoMission& GetMission(int a_Index) const { return *m_Missions[static_cast<size_t>(a_Index)]; }

private:
    std::vector<std::unique_ptr<CKovoMission>> m_Missions;
};
