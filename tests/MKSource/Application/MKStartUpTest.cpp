// The program's start-up with the game's application, through the
// framework's own entry (KovoWinMain) on the demo data that kovo_demodata
// writes: the application, game and input the game layer makes, the eight
// states, the factory table, and the demo level's objects made class by
// class in the byte order of their entity class names.
#include "MKApplication.h"
#include "MKGame.h"
#include "MkInput.h"

#include "KovoApplication.h"
#include "KovoEngine.h"
#include "KovoGame.h"
#include "KovoKeyName.h"
#include "KovoSubLevel.h"
#include "KovoWinMain.h"

#include "MkAnyActor.h"
#include "MkButtonModel.h"
#include "KovoCommandTimer.h"
#include "KovoDecal.h"
#include "KovoDoorModel.h"
#include "KovoEffectBeam.h"
#include "KovoEffectBolt.h"
#include "KovoEffectCorona.h"
#include "KovoEffectDripOoze.h"
#include "KovoEffectFog.h"
#include "KovoEffectLiquid.h"
#include "KovoEffectMusic.h"
#include "KovoEffectPlanetoid.h"
#include "KovoEffectSound.h"
#include "KovoEffectSpark.h"
#include "KovoEffectWeather.h"
#include "KovoElevatorModel.h"
#include "KovoLight.h"
#include "KovoModelController.h"
#include "KovoTextureBitmapScrollAnimator.h"
#include "KovoTextureTextScrollAnimator.h"
#include "KovoTriggerModel.h"
#include "KovoWorld.h"

#include "NaloCompare.h"
#include "NaloMainWindow.h"
#include "NaloTrace.h"

#include "Runtime/PlatformProfile.h"
#include "Window/PlatformWindowTesting.h"

#include "UtilityTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace
{
// What the run showed when play was about to start.
struct Seen
{
    bool m_Reached = false;
    std::vector<std::string> m_Factories;
    std::vector<std::string> m_ObjectClasses; // entity class of each object made by a factory, in order
    bool m_GameIsTheApplications = false;
    bool m_InputIsTheApplications = false;
    int m_PreloadFiles = 0;
};
Seen g_Seen;
std::vector<std::string> g_Lines;
bool g_InSink = false;

// The entity class whose factory makes an object of exactly this class.
const std::unordered_map<std::type_index, std::string>& EntityClasses()
{
    static const std::unordered_map<std::type_index, std::string> s_Classes = {
        {typeid(CKovoDecal), "EffectDecalEntity"},
        {typeid(CKovoLight), "DynamicLightEntity"},
        {typeid(CKovoTriggerModel), "Trigger"},
        {typeid(CMkButtonModel), "ButtonModel"},
        {typeid(CKovoDoorModel), "DoorModel"},
        {typeid(CKovoElevatorModel), "ElevatorModel"},
        {typeid(CKovoModelController), "ModelController"},
        {typeid(CKovoEffectBeam), "EffectBeamEntity"},
        {typeid(CKovoEffectBolt), "EffectBoltEntity"},
        {typeid(CKovoEffectCorona), "EffectCoronaEntity"},
        {typeid(CKovoEffectDripOoze), "EffectDripOoze"},
        {typeid(CKovoEffectMusic), "EffectMusic"},
        {typeid(CKovoEffectSound), "EffectSound"},
        {typeid(CKovoEffectSpark), "EffectSparkEntity"},
        {typeid(CKovoEffectWeather), "EffectWeatherEntity"},
        {typeid(CKovoTextureTextScrollAnimator), "TextureTextScroller"},
        {typeid(CKovoTextureBitmapScrollAnimator), "TextureBitmapScroller"},
        {typeid(CKovoEffectFog), "EffectFogEntity"},
        {typeid(CKovoEffectLiquid), "EffectLiquid"},
        {typeid(CKovoEffectPlanetoid), "EffectPlanetoid"},
        {typeid(CKovoWorld), "World"},
        {typeid(CKovoCommandTimer), "KovoTimer"},
        {typeid(CMkAnyActor), "KovoAnyActor"},
    };
    return s_Classes;
}

void LookAtTheGame()
{
    g_Seen.m_Reached = true;
    CKovoGame& game = CKovoApplication::Instance().GetGame();
    for (int i = 0; i < game.GetNrGOFactories(); ++i)
        g_Seen.m_Factories.push_back(game.GetGOFactory(i)->GetEntityName().GetName());
    g_Seen.m_GameIsTheApplications = GetMKGame() == &game;
    auto& application = static_cast<CMKApplication&>(CKovoApplication::Instance());
    g_Seen.m_InputIsTheApplications = &application.GetMKInput() == &application.GetInput();
    g_Seen.m_PreloadFiles = static_cast<int>(game.GetPreloadActorFiles().size());
    const CNaloRCPointer<CKovoSubLevel> subLevel = game.GetCurrentSubLevel();
    if (subLevel.IsNotNull())
        for (CKovoGOListIterator it = subLevel->GetGameObjectList(); it.IsValid(); it.Next())
        {
            const CKovoGO& object = *it.Get();
            const auto found = EntityClasses().find(typeid(object));
            if (found != EntityClasses().end() && !object.HasParent())
                g_Seen.m_ObjectClasses.push_back(found->second);
        }
    // The sub-level's list holds its newest object first.
    std::reverse(g_Seen.m_ObjectClasses.begin(), g_Seen.m_ObjectClasses.end());
}

// Play is about to start: look, then press the quit key (F12) as a player
// would, so that the run loop ends the program's own way.
void Watch(const char* a_Text)
{
    if (g_InSink)
        return;
    g_InSink = true;
    std::string line = a_Text != nullptr ? a_Text : "";
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    g_Lines.push_back(line);
    if (!g_Seen.m_Reached && line.find("SetCurrentState( GS_GAME )") != std::string::npos)
    {
        LookAtTheGame();
        int quit = 0;
        if (FindKeyCode("F12", quit) && CNaloMainWindow::Instance() != nullptr)
            PlatformInjectKey(CNaloMainWindow::Instance()->GetWindowHandle(), quit, true);
    }
    g_InSink = false;
}

int LineIndex(const std::string& a_Text)
{
    for (size_t i = 0; i < g_Lines.size(); ++i)
        if (g_Lines[i].find(a_Text) != std::string::npos)
            return static_cast<int>(i);
    return -1;
}

class StartUpTest : public kovotest::TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        const char* source = std::getenv("KOVO_SOURCE_DIR");
        ASSERT_NE(source, nullptr);
        std::filesystem::copy(std::filesystem::path(source) / "Data", m_Folder,
                              std::filesystem::copy_options::recursive);
        const std::string command = std::string(KOVO_DEMODATA) + " '" + m_Folder.string() + "' >demodata.out 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << kovotest::ReadFile(m_Folder / "demodata.out");
        // The level script links against the framework's script natives,
        // which the framework's start-up step does not install for every
        // game yet: the world is loaded here without its script.
        std::filesystem::remove(m_Folder / "Levels" / "Demo.nso");
        // The state changes are traced: the test sees play begin.
        WritePrivateProfileStringA("Debug", "DebugGameState", "1", (m_Folder / "DAREVED.INI").string().c_str());
    }
};

TEST_F(StartUpTest, TheGamesApplicationStartsThePlayOfTheDemoLevelWithItsStatesAndFactories)
{
    const int status = kovotest::RunInChild(m_Folder, [] {
        CKovoEngine::SetDriverFolder(KOVO_SOFTDRV_FOLDER);
        SetKovoCreateApplication(CreateApplication);
        AddTraceSink(Watch);
        EXPECT_EQ(KovoWinMain(nullptr, "-game"), 0);
        RemoveTraceSink(Watch);

        // The application, the game and the input, in this order.
        const int application = LineIndex("<*MIRKEL*>Creating CMKApplication");
        const int game = LineIndex("<*MIRKEL*>Creating CMKGame");
        const int input = LineIndex("<*MIRKEL*>Creating CMKInput");
        EXPECT_GE(application, 0);
        EXPECT_GT(game, application);
        EXPECT_GT(input, game);
        int states = 0;
        for (const std::string& line : g_Lines)
            states += line.find("CKovoGame::DoCreateGameState() creates type") != std::string::npos ? 1 : 0;
        EXPECT_EQ(states, 8);
        EXPECT_EQ(LineIndex("caught"), -1) << "an exception reached the start-up";

        std::string tail;
        for (size_t i = g_Lines.size() > 40 ? g_Lines.size() - 40 : 0; i < g_Lines.size(); ++i)
            tail += g_Lines[i] + "\n";
        ASSERT_TRUE(g_Seen.m_Reached) << tail;
        EXPECT_TRUE(g_Seen.m_GameIsTheApplications);
        EXPECT_TRUE(g_Seen.m_InputIsTheApplications);
        EXPECT_EQ(g_Seen.m_PreloadFiles, 9);
        ASSERT_EQ(g_Seen.m_Factories.size(), 37u);
        for (size_t i = 1; i < g_Seen.m_Factories.size(); ++i)
            EXPECT_EQ(NaloCompareStrings(g_Seen.m_Factories[i - 1], g_Seen.m_Factories[i]), 0);
        // The demo level's objects, class by class in byte order.
        std::string order;
        for (const std::string& name : g_Seen.m_ObjectClasses)
            order += name + " ";
        EXPECT_GE(g_Seen.m_ObjectClasses.size(), 20u) << order;
        for (size_t i = 1; i < g_Seen.m_ObjectClasses.size(); ++i)
            ASSERT_NE(NaloCompareStrings(g_Seen.m_ObjectClasses[i - 1], g_Seen.m_ObjectClasses[i]), 2) << order;
        for (const char* name : {"ButtonModel", "DoorModel", "DynamicLightEntity", "KovoAnyActor", "World"})
            EXPECT_NE(order.find(std::string(name) + " "), std::string::npos) << name << " in " << order;
    });
    EXPECT_EQ(status, 0);
}

TEST_F(StartUpTest, APlayerNumberOutsideItsRangeIsReportedAndEndsTheRunInOrder)
{
    WritePrivateProfileStringA("Run", "PlayerNumber", "11", (m_Folder / "Settings" / "GAME.INI").string().c_str());
    const int status = kovotest::RunInChild(m_Folder, [] {
        CKovoEngine::SetDriverFolder(KOVO_SOFTDRV_FOLDER);
        SetKovoCreateApplication(CreateApplication);
        // A failed start is reported as a failure, after the run ended in order.
        EXPECT_EQ(KovoWinMain(nullptr, "-game"), 1);
        const std::string log = kovotest::ReadFile(GetDebugLogFileName());
        EXPECT_NE(log.find("playerNr >= 1 && playerNr <= 10"), std::string::npos) << log;
        EXPECT_NE(log.find("End run "), std::string::npos) << log;
    });
    EXPECT_EQ(status, 0);
}
} // namespace
