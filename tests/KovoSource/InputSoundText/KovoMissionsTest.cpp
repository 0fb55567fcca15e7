// Missions: kept by number, completed, and told through the communicator in
// number order.
#include "KovoMissions.h"

#include "KovoCommMessage.h"
#include "KovoCommunicator.h"
#include "KovoTextHooks.h"

#include "CommTestSupport.h"

using commtest::Program;

namespace
{
int English()
{
    return 0;
}

// The names of the messages the communicator queued, in order.
std::vector<std::string> Queued(CKovoCommunicator& a_Communicator, int a_From)
{
    std::vector<std::string> names;
    for (int i = a_From; i < a_Communicator.GetMessageCount(); ++i)
        names.push_back(a_Communicator.GetMessage(i).GetName());
    return names;
}
} // namespace

TEST_F(CommunicatorTest, MissionsAreToldInNumberOrder)
{
    Write("Settings/LanguageEN.ini",
          "[Text]\r\nTextOne=First task\r\nTextTwoA=Second task\r\nTextTwoB=And more\r\nTextThree=Third task\r\n"
          "TextMinus=Before all\r\n");
    Run([](Program&) {
        SetKovoTextLanguageHook(English);
        CKovoCommunicator communicator;
        CKovoMissions missions;
        missions.AddMessage(3, "Three", "default", -1);
        missions.AddMessage(1, "One", "default", -1);
        missions.AddMessage(2, "TwoA", "Rireruz", 0);
        missions.AddMessage(2, "TwoB", "Rireruz", -1);
        ASSERT_EQ(missions.GetCount(), 3);
        EXPECT_EQ(missions.GetMission(1).GetMessages().size(), 2u);
        EXPECT_EQ(missions.FindMissionIndex(3), 2);
        EXPECT_EQ(missions.FindMissionIndex(4), -1);

        missions.SayOpenMissions(communicator);
        EXPECT_EQ(Queued(communicator, 0), (std::vector<std::string>{"One", "TwoA", "TwoB", "Three"}));
        EXPECT_TRUE(communicator.GetActive());
        EXPECT_EQ(communicator.GetAnimator().GetQueuedCount(), 4);

        // A done mission is skipped when all open ones are told, but told on request.
        CKovoCommunicator second;
        missions.SetMissionDone(2);
        missions.SetMissionDone(7);
        missions.SayOpenMissions(second);
        EXPECT_EQ(Queued(second, 0), (std::vector<std::string>{"One", "Three"}));
        missions.SayMission(second, 2);
        EXPECT_EQ(Queued(second, 2), (std::vector<std::string>{"TwoA", "TwoB"}));

        // An unknown number neither queues nor activates.
        CKovoCommunicator third;
        missions.SayMission(third, 9);
        EXPECT_EQ(third.GetMessageCount(), 0);
        EXPECT_FALSE(third.GetActive());

        // Negative numbers sort first.
        missions.AddMessage(-4, "Minus", "default", -1);
        EXPECT_EQ(missions.GetMission(0).GetNumber(), -4);
        SetKovoTextLanguageHook(nullptr);
    });
}
