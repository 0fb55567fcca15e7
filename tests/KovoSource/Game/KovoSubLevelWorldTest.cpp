// Loading a sub-level's world without the engine wrapper: the world file and
// the disc fallback, objects from entities in factory order, Sun numbering,
// the NaloName check, the World entity, records of another shape, and what
// leaving leaves behind.
#include "WorldTestSupport.h"

#include "FindSunResult.h"
#include "KovoDebugSwitches.h"
#include "KovoGlobalSettings.h"
#include "KovoSubLevel.h"
#include "KovoWorld.h"

#include "NaloDataError.h"
#include "NaloFileSystem.h"
#include "NaloSetting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace gametest;
using namespace worldtest;

namespace
{
class KovoSubLevelWorld : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        InstallFactories(m_Game);
        GET_GLOBAL_SETTING_InstallCDROM().SetValue("E:");
        // As the game sets it: folders lie below the working directory.
        CNaloFileSystem::Instance()->SetBaseFolder(".");
    }

    CNaloRCPointer<CKovoSubLevel> Open(const std::string& a_WorldFile)
    {
        CNaloRCPointer<CKovoSubLevel> subLevel(new CKovoSubLevel("SubLevel1_1", a_WorldFile));
        return subLevel;
    }

    // The sub-level's objects, newest first.
    static std::vector<CKovoGO*> Objects(CKovoSubLevel& a_SubLevel)
    {
        std::vector<CKovoGO*> result;
        for (CKovoGOListIterator it = a_SubLevel.GetGameObjectList(); it.IsValid(); it.Next())
            result.push_back(it.Get());
        return result;
    }

    bool Logged(const std::string& a_Text) const
    {
        for (const std::string& line : ErrorLogLines())
            if (line.find(a_Text) != std::string::npos)
                return true;
        return false;
    }

    static int Traced(const std::string& a_Text)
    {
        return static_cast<int>(std::count_if(TraceLines().begin(), TraceLines().end(), [&](const std::string& line) {
            return line.find(a_Text) != std::string::npos;
        }));
    }
};
} // namespace

TEST_F(KovoSubLevelWorld, EntitiesBecomeObjectsInFactoryOrderAndLeavingRemovesThem)
{
    WriteLevel("Test.bsp", c_Level);
    CNaloRCPointer<CKovoSubLevel> subLevel = Open("Test.bsp");
    ASSERT_TRUE(subLevel->CreateWorldFromFile());
    EXPECT_NE(subLevel->FindEngineWorld(), nullptr);
    EXPECT_EQ(subLevel->GetWorldFilePath(), ".\\.\\Levels\\Test.bsp");
    EXPECT_EQ(subLevel->GetEngineFrameRate().GetName(), "EngineFrameRate for .\\.\\Levels\\Test.bsp");
    ASSERT_TRUE(subLevel->CreateObjectsFromEntities());

    // DoorModel, Probe, World: the factories' order, each set in file order.
    EXPECT_EQ(g_Created, (std::vector<std::string>{"Door", "Probe door", "Probe Door", "Probe DOOR", "Probe Lamp"}));
    const std::vector<CKovoGO*> objects = Objects(*subLevel);
    ASSERT_EQ(objects.size(), 6u);
    auto* world = dynamic_cast<CKovoWorld*>(objects.front());
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->GetNaloName(), "Main");
    EXPECT_EQ(world->GetName().rfind("Main#", 0), 0u);
    EXPECT_FALSE(world->IsActive());
    EXPECT_TRUE(world->GetHasText());
    EXPECT_FALSE(world->SetPosition(Vec3d{1.0f, 1.0f, 1.0f}));
    EXPECT_FLOAT_EQ(world->GetPosition().x, 128.0f);
    EXPECT_FLOAT_EQ(world->GetPosition().y, 64.0f);

    // The suns are numbered in set order.
    CKovoEntitySet* suns = subLevel->GetEntityList().GetEntityList(GetSunEntityName());
    ASSERT_EQ(suns->GetCount(), 2);
    EXPECT_EQ(static_cast<KovoSunEntity*>(suns->GetEntity(0))->Index, 0);
    EXPECT_EQ(static_cast<KovoSunEntity*>(suns->GetEntity(1))->Index, 1);
    CFindSunResult sun;
    EXPECT_TRUE(sun.Find(Vec3d{120.0f, 50.0f, 120.0f}, subLevel, [](const Vec3d&, const Vec3d&) { return true; }));
    EXPECT_EQ(sun.m_Index, 0);

    // door, Door and DOOR: one warning, from the object met second (the list
    // runs newest first, so that is "Door").
    ASSERT_EQ(m_Application.m_Warnings.size(), 1u);
    EXPECT_NE(m_Application.m_Warnings[0].find("'Door': warning: NaloName 'Door' is NOT unique"), std::string::npos)
        << m_Application.m_Warnings[0];

    SetSwitch(GET_GLOBAL_SETTING_DebugScript(), true);
    CKovoWorld::InitWorldEntities(subLevel);
    EXPECT_EQ(Traced("Trying to call script event 'OnInitCommand"), 1);
    EXPECT_TRUE(m_Application.m_Errors.empty());

    subLevel->Exit();
    EXPECT_EQ(subLevel->GetGameObjectList().IsValid(), false);
    EXPECT_EQ(subLevel->FindEngineWorld(), nullptr);
    EXPECT_EQ(subLevel->GetBitmapCount(), 0);
    EXPECT_EQ(subLevel->GetNSUnit(), nullptr);
    EXPECT_EQ(subLevel->GetEntityList().GetSetCount(), 0);

    // Loading again after leaving makes everything anew.
    g_Created.clear();
    ASSERT_TRUE(subLevel->CreateWorldFromFile());
    ASSERT_TRUE(subLevel->CreateObjectsFromEntities());
    EXPECT_EQ(g_Created.size(), 5u);
    subLevel->Exit();
}

TEST_F(KovoSubLevelWorld, EveryWorldEntityAfterTheFirstIsReportedAndAllFireTheirEvent)
{
    WriteLevel("Three.bsp", c_ThreeWorlds);
    CNaloRCPointer<CKovoSubLevel> subLevel = Open("Three.bsp");
    ASSERT_TRUE(subLevel->CreateWorldFromFile());
    ASSERT_TRUE(subLevel->CreateObjectsFromEntities());
    SetSwitch(GET_GLOBAL_SETTING_DebugScript(), true);
    CKovoWorld::InitWorldEntities(subLevel);
    ASSERT_EQ(m_Application.m_Errors.size(), 2u);
    // The object list runs newest first: the unnamed one, then Second.
    EXPECT_NE(m_Application.m_Errors[0].find("Found 2nd world entity where there should be no more than one."),
              std::string::npos)
        << m_Application.m_Errors[0];
    EXPECT_NE(m_Application.m_Errors[1].find("'First': error: Found 3rd world entity"), std::string::npos)
        << m_Application.m_Errors[1];
    // The unnamed one has no NaloName: its event is dropped with a trace.
    EXPECT_EQ(Traced("Trying to call script event 'OnInitCommand"), 2);
    EXPECT_EQ(Traced("Event OnInitCommand not fired"), 1);
    subLevel->Exit();
}

TEST_F(KovoSubLevelWorld, RecordsOfAnotherShapeAreReportedAndNeitherReadNorWritten)
{
    WriteLevel("Twisted.bsp", c_TwistedClasses);
    CNaloRCPointer<CKovoSubLevel> subLevel = Open("Twisted.bsp");
    ASSERT_TRUE(subLevel->CreateWorldFromFile());
    ASSERT_TRUE(subLevel->CreateObjectsFromEntities());
    // Only the door, whose records the game does not read.
    EXPECT_EQ(g_Created, std::vector<std::string>{"Door"});
    EXPECT_EQ(Objects(*subLevel).size(), 1u);
    for (const char* name : {"Sun", "World", "Probe"})
        EXPECT_TRUE(Logged(std::string("entities of class ") + name + " do not have the fields")) << name;
    subLevel->Exit();
}

TEST_F(KovoSubLevelWorld, AWorldFileMissingOnDiskIsLookedForOnTheInstallationDisc)
{
    CNaloSetting& cdrom = GET_GLOBAL_SETTING_InstallCDROM();
    // Found on the disc (the drive maps to the data tree).
    {
        std::filesystem::create_directories("Data/Levels");
        WriteLevel("Disc.bsp", c_Level);
        std::filesystem::rename("Levels/Disc.bsp", "Data/Levels/Disc.bsp");
        cdrom.SetValue("F:");
        CNaloRCPointer<CKovoSubLevel> subLevel = Open("Disc.bsp");
        ASSERT_TRUE(subLevel->CreateWorldFromFile());
        EXPECT_EQ(subLevel->GetWorldFilePath(), "F:\\Data\\Levels\\Disc.bsp");
        EXPECT_EQ(subLevel->GetGameFrameRate().GetName(), "Game FrameRate for F:\\Data\\Levels\\Disc.bsp");
        subLevel->Exit();
    }
    struct Case
    {
        const char* m_Drive;
        const char* m_File;
        const char* m_Report;
    };
    const Case cases[] = {
        {"F:", "Nope.bsp", "Cannot find worldfile F:\\Data\\Levels\\Nope.bsp on CDROM"},
        {"", "Nope.bsp", "Invalid setting for CDROM drive: '' (setting 'CDROM' in section 'Install'"},
        {"7:", "Nope.bsp", "Invalid setting for CDROM drive: '7:'"},
        {"F:", ".\\Elsewhere\\Nope.bsp", "Cannot open worldfile .\\Elsewhere\\Nope.bsp"},
    };
    for (const Case& c : cases)
    {
        cdrom.SetValue(c.m_Drive);
        CNaloRCPointer<CKovoSubLevel> subLevel = Open(c.m_File);
        EXPECT_FALSE(subLevel->CreateWorldFromFile()) << c.m_File;
        EXPECT_TRUE(Logged(c.m_Report)) << c.m_Report;
        EXPECT_EQ(subLevel->FindEngineWorld(), nullptr);
    }
    // A path with a folder is not looked for on the disc.
    EXPECT_FALSE(Logged("F:\\Data\\Levels\\.\\Elsewhere"));
    EXPECT_TRUE(Logged("Cannot open worldfile F:\\Data\\Levels\\Nope.bsp"));

    // Loading a missing world ends with an error naming the level, without a world.
    cdrom.SetValue("F:");
    CNaloRCPointer<CKovoSubLevel> missing = Open("Nope.bsp");
    try
    {
        missing->Load();
        ADD_FAILURE() << "a missing world loaded";
    }
    catch (const CNaloDataError& e)
    {
        EXPECT_EQ(e.m_Message, "Level Nope.bsp cannot be loaded: the file is missing or damaged");
    }
    EXPECT_EQ(missing->FindEngineWorld(), nullptr);

    // A file that is no world.
    std::filesystem::create_directories("Levels");
    kovotest::WriteFile("Levels/Junk.bsp", "this is no world file");
    CNaloRCPointer<CKovoSubLevel> junk = Open("Junk.bsp");
    EXPECT_FALSE(junk->CreateWorldFromFile());
    EXPECT_TRUE(Logged("Cannot create world from file .\\.\\Levels\\Junk.bsp"));
    EXPECT_EQ(junk->GetEngineFrameRate().GetName(), "No world loaded");
}

TEST_F(KovoSubLevelWorld, TheSubLevelServesTheWayPointsItsWorldEntitiesAndPlayer)
{
    WriteLevel("Test.bsp", c_Level);
    CNaloRCPointer<CKovoSubLevel> subLevel = Open("Test.bsp");
    IKovoNavigationSubLevel& navigation = *subLevel;
    EXPECT_EQ(navigation.FindEngineWorld(), nullptr);
    EXPECT_EQ(FailedCheck([&] { navigation.GetEngineWorld(); }), "m_EngineWorld");
    ASSERT_TRUE(subLevel->CreateWorldFromFile());
    EXPECT_EQ(navigation.GetEngineWorld(), subLevel->FindEngineWorld());
    EXPECT_EQ(navigation.GetWorldFilePath(), ".\\.\\Levels\\Test.bsp");

    // The same records as the sub-level's own entity sets, none of a class the world lacks.
    CKovoEntitySet* suns = subLevel->GetEntityList().GetEntityList(GetSunEntityName());
    ASSERT_EQ(navigation.GetEntityCount("Sun"), 2);
    EXPECT_EQ(navigation.GetEntity("Sun", 1), suns->GetEntity(1));
    EXPECT_EQ(navigation.GetEntityCount("GrobberPathPoint"), 0);

    // The player is the sub-level's; without the player's own link its eye
    // height adds nothing.
    EXPECT_FALSE(navigation.HasPlayer());
    ASSERT_TRUE(subLevel->CreateObjectsFromEntities());
    CKovoGO* stand = Objects(*subLevel).front();
    subLevel->SetPlayer(stand);
    ASSERT_TRUE(navigation.HasPlayer());
    EXPECT_FLOAT_EQ(navigation.GetPlayerPosition().x, stand->GetPosition().x);
    const Vec3d raised = navigation.AddPlayerEyeHeight(Vec3d{1.0f, 2.0f, 3.0f});
    EXPECT_FLOAT_EQ(raised.y, 2.0f);
    subLevel->SetPlayer(nullptr);
    subLevel->Exit();
}
