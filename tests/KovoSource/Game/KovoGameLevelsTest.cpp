// The game's level registry and naming scheme: name ranges and decoding, the
// registry's name order, the current level and sub-level rules, the ad-hoc
// sub-level, and the sub-level that follows another (with the ends of the
// numbering and levels with sub-sub-levels).
#include "GameClassTestSupport.h"

#include "KovoLevelNames.h"

#include <climits>

using namespace gameclasstest;

namespace
{
const CEntityName c_Lamp("Lamp");
class CFactory : public CKovoGOFactory
{
public:
    CFactory() : CKovoGOFactory(c_Lamp) {}
    CKovoGO* CreateFromEntity(CKovoWayPointSystem*, void*) override { return nullptr; }
};
} // namespace

// The check a statement fails ("" when none).
#define EXPECT_CHECK(statement, text) EXPECT_EQ(gametest::FailedCheck([&] { statement; }), text)

namespace
{
class KovoGameLevels : public gametest::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        m_TheGame = std::make_unique<CTestGame>();
    }
    void TearDown() override
    {
        m_TheGame.reset();
        GameTest::TearDown();
    }
    bool HasErrorLine(const std::string& a_Text) const
    {
        for (const std::string& line : ErrorLogLines())
            if (line.find(a_Text) != std::string::npos)
                return true;
        return false;
    }
    // Registers a level holding the named sub-levels.
    CNaloRCPointer<CKovoLevel> AddLevel(const std::string& a_Name, const std::vector<std::string>& a_SubLevels)
    {
        CNaloRCPointer<CKovoLevel> level(new CKovoLevel(a_Name));
        for (const std::string& name : a_SubLevels)
            level->AddSubLevel(new CKovoSubLevel(name));
        m_TheGame->AddLevel(level);
        return level;
    }
    std::unique_ptr<CTestGame> m_TheGame;
};
} // namespace

TEST_F(KovoGameLevels, NamesStayInTheirRangesWorldFilesAreNamedForAnyNumbersAndNamesDecode)
{
    // Numbers outside the ranges have no name.
    EXPECT_CHECK(MakeLevelName(101), "a_LevelNr >= MIN_LEVEL_NR && a_LevelNr <= MAX_LEVEL_NR");
    EXPECT_CHECK(MakeSubLevelName(1, 0, 1), "a_SubLevelNr >= MIN_SUB_LEVEL_NR && a_SubLevelNr <= MAX_SUB_LEVEL_NR");
    EXPECT_CHECK(MakeSubLevelName(1, 1, 27),
                     "a_SubSubLevelNr >= MIN_SUB_SUB_LEVEL_NR && a_SubSubLevelNr <= MAX_SUB_SUB_LEVEL_NR");
    // A world file name is made for any numbers: the letter is the
    // character of code 96 + the sub-sub-level, wrapping as a byte.
    const struct
    {
        int m_Level, m_SubLevel, m_SubSubLevel;
        const char* m_Name;
    } c_WorldFiles[] = {
        {3, 2, 2, "Level3_2b.bsp"},     {100, 100, 26, "Level100_100z.bsp"}, {1, 1, 27, "Level1_1{.bsp"},
        {1, 1, 0, "Level1_1`.bsp"},     {0, 0, 1, "Level0_0.bsp"},           {-3, 101, 1, "Level-3_101.bsp"},
        {1, 1, INT_MIN, "Level1_1`.bsp"}, {1, 1, INT_MAX, "Level1_1_.bsp"},
    };
    for (const auto& c : c_WorldFiles)
        EXPECT_EQ(MakeWorldFileName(c.m_Level, c.m_SubLevel, c.m_SubSubLevel), c.m_Name)
            << c.m_Level << " " << c.m_SubLevel << " " << c.m_SubSubLevel;

    const struct
    {
        const char* m_Name;
        bool m_Result;
        int m_Level, m_SubLevel, m_SubSubLevel;
    } c_Cases[] = {
        {"SubLevel3_2B", true, 3, 2, 2},     {"SubLevel3_2", true, 3, 2, 1},
        {"SubLevel12_10z", true, 12, 10, 26}, {"SubLevel3_2.", false, -1, -1, -1},
        {"Level3_2", false, -1, -1, -1},      {"ad-hoc sublevel", false, -1, -1, -1},
    };
    for (const auto& c : c_Cases)
    {
        int level = 0, subLevel = 0, subSubLevel = 0;
        EXPECT_EQ(DecodeSubLevelName(c.m_Name, level, subLevel, subSubLevel), c.m_Result) << c.m_Name;
        EXPECT_EQ(level, c.m_Level) << c.m_Name;
        EXPECT_EQ(subLevel, c.m_SubLevel) << c.m_Name;
        EXPECT_EQ(subSubLevel, c.m_SubSubLevel) << c.m_Name;
    }
    int level = 0;
    EXPECT_TRUE(DecodeLevelName("Level7x", level));
    EXPECT_EQ(level, 7);
    EXPECT_FALSE(DecodeLevelName("level7", level));
    EXPECT_EQ(level, -1);
}

TEST_F(KovoGameLevels, TheRegistryKeepsNameOrderAndTheCurrentOnesFollowTheRules)
{
    for (int i = 1; i <= 10; ++i)
        AddLevel(MakeLevelName(i), {MakeSubLevelName(i, 1, 1)});
    EXPECT_EQ(m_TheGame->GetLevelCount(), 10);
    EXPECT_EQ(m_TheGame->GetLevel(1)->GetName(), "Level10");
    EXPECT_EQ(m_TheGame->GetLevel(2)->GetName(), "Level2");
    EXPECT_CHECK(m_TheGame->GetLevel(10), "a_Index >= 0 && a_Index < m_Levels.Count()");
    EXPECT_CHECK(AddLevel("Level3", {}), "FindLevelByName( a_Level->GetName() ).IsNull()");
    EXPECT_CHECK(m_TheGame->GetLevelByName("Level11"), "result.IsNotNull()");

    // A sub-level needs its level current first, and must belong to it.
    const CNaloRCPointer<CKovoLevel> level2 = m_TheGame->GetLevelByName("Level2");
    const CNaloRCPointer<CKovoSubLevel> sub2 = level2->FindSubLevelByName("SubLevel2_1");
    EXPECT_CHECK(m_TheGame->SetCurrentSubLevel(sub2), "m_Pointer");
    m_TheGame->SetCurrentLevel(m_TheGame->GetLevelByName("Level3"));
    EXPECT_CHECK(m_TheGame->SetCurrentSubLevel(sub2),
                 "(a_SubLevel.IsNull()) || "
                 "(m_CurrentLevel->FindSubLevelByName( a_SubLevel->GetName() ).IsNotNull())");
    m_TheGame->SetCurrentLevel(level2);
    m_TheGame->SetCurrentSubLevel(sub2);
    // Another level leaves the sub-level until it is set anew; null clears.
    m_TheGame->SetCurrentLevel(m_TheGame->GetLevelByName("Level3"));
    EXPECT_EQ(m_TheGame->GetCurrentSubLevel().Get(), sub2.Get());
    m_TheGame->SetCurrentSubLevel(CNaloRCPointer<CKovoSubLevel>());
    EXPECT_TRUE(m_TheGame->GetCurrentSubLevel().IsNull());
    const CNaloRCPointer<CKovoLevel> stranger(new CKovoLevel("Level11"));
    EXPECT_CHECK(m_TheGame->SetCurrentLevel(stranger),
                     "(a_Level.IsNull()) || (m_Levels.Exists( a_Level->GetName() ))");
}

TEST_F(KovoGameLevels, TheAdHocSubLevelIsMadeOnceAndTakesTheLatestFile)
{
    CNaloRCPointer<CKovoLevel> level;
    CNaloRCPointer<CKovoSubLevel> subLevel;
    m_TheGame->AddAdHocSubLevel(level, subLevel, "first.bsp");
    m_TheGame->AddAdHocSubLevel(level, subLevel, "second.bsp");
    EXPECT_EQ(m_TheGame->GetLevelCount(), 1);
    EXPECT_EQ(level->GetName(), "ad-hoc level");
    EXPECT_EQ(level->GetNrOfSubLevels(), 1);
    EXPECT_EQ(subLevel->GetName(), "ad-hoc sublevel");
    EXPECT_EQ(subLevel->GetWorldFileName(), "second.bsp");
    EXPECT_TRUE(m_TheGame->GetCurrentLevel().IsNull());
}

TEST_F(KovoGameLevels, TheNextSubLevelFollowsTheNumbering)
{
    AddLevel("Level1", {"SubLevel1_1", "SubLevel1_2"});
    AddLevel("Level2", {"SubLevel2_1", "SubLevel2_2", "SubLevel2_2b"});
    AddLevel("Level3", {"SubLevel3_1"});
    AddLevel("Level4", {"SubLevel4_1", "SubLevel4_3"});
    AddLevel("Level5", {"SubLevel5_1"});
    AddLevel("Level7", {"SubLevel7_1z", "SubLevel7_3"});
    AddLevel("Level9", {"SubLevel9_1", "SubLevel9_100"});
    AddLevel("Level100", {"SubLevel100_1", "SubLevel100_3"});

    const struct
    {
        const char* m_From;
        bool m_Result;
        const char* m_Next; // "" when none
        const char* m_Level;
        bool m_Finished;
    } c_Cases[] = {
        {"SubLevel1_1", true, "SubLevel1_2", "Level1", false},
        {"SubLevel1_2", true, "", "", true}, // Level2 exists but the level is done
        {"SubLevel2_1", true, "SubLevel2_2", "Level2", false},
        {"SubLevel2_2", true, "SubLevel2_2b", "Level2", false},
        // The last sub-level of a level with sub-sub-levels finishes it too.
        {"SubLevel2_2b", true, "", "", true},
        // A gap in the numbering goes on to the next level.
        {"SubLevel4_1", true, "SubLevel5_1", "Level5", false},
        // The ends of the numbering have no successor: the search goes on
        // or answers "no next", without failing a check.
        {"SubLevel7_1z", false, "", "", false},
        {"SubLevel9_100", true, "", "", true},
        {"SubLevel100_1", false, "", "", false},
        {"ad-hoc sublevel", false, "", "", false},
    };
    for (const auto& c : c_Cases)
    {
        CNaloRCPointer<CKovoSubLevel> next(new CKovoSubLevel("stale"));
        CNaloRCPointer<CKovoLevel> level(new CKovoLevel("stale"));
        bool finished = !c.m_Finished;
        bool result = false;
        EXPECT_CHECK(result = m_TheGame->FindNextSubLevel(c.m_From, next, level, finished), "") << c.m_From;
        EXPECT_EQ(result, c.m_Result) << c.m_From;
        EXPECT_EQ(next.IsNull() ? "" : next->GetName(), c.m_Next) << c.m_From;
        EXPECT_EQ(level.IsNull() ? "" : level->GetName(), c.m_Level) << c.m_From;
        EXPECT_EQ(finished, c.m_Finished) << c.m_From;
    }
    EXPECT_TRUE(HasErrorLine("FindNextSubLevel(): Can't find next level for sublevelname 'SubLevel100_1'"));
    EXPECT_TRUE(HasErrorLine("FindNextSubLevel(): Can't decode sublevelname 'ad-hoc sublevel'"));
}

TEST_F(KovoGameLevels, TheEndOfTheGameLetsGoOfWhatOthersStillHold)
{
    const CNaloRCPointer<CKovoGOFactory> factory(new CFactory);
    m_TheGame->m_Factories = {factory};
    m_TheGame->RegisterGOFactories();
    m_TheGame->m_Factories.clear();
    const CNaloRCPointer<CKovoLevel> kept = AddLevel("Level1", {"SubLevel1_1"});
    m_TheGame.reset();
    // Reported, and still alive for their holders.
    EXPECT_TRUE(HasErrorLine("GO Factory Lamp is still in use"));
    EXPECT_TRUE(HasErrorLine("Level Level1 is still in use"));
    EXPECT_EQ(kept->GetName(), "Level1");
    EXPECT_EQ(kept->GetUseCount(), 1);
    EXPECT_EQ(factory->GetUseCount(), 1);
}
