// The game's pick-up kinds in a generated level on the running engine with
// the hero: what each kind gives, its effect and script event, the
// respawn, the range gate, and faulty settings and records.
#include "MkItemCoin.h"
#include "MkItemHart.h"
#include "MkItemHealth.h"
#include "MkItemLife.h"
#include "MkItemMirror.h"
#include "MkItemPotion.h"
#include "MkItemSettings.h"
#include "MkPickUpEffect.h"

#include "MKPlayer.h"
#include "MkPlayerLimits.h"
#include "MkPlayerProperties.h"

#include "KovoBitMapResource.h"
#include "KovoItemSettings.h"
#include "KovoPlayerGameLink.h"
#include "KovoPlayerMechanismsLink.h"

#include "HeroPlacement.h"
#include "LevelObjectsTestSupport.h"

#include "NaloIniFileSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace effectstest;
using namespace objectstest;

namespace
{
// The framework's game link makes the game's player in the program; here
// there is no application, so this one makes the hero directly.
class CHeroGame : public CKovoPlayerGameLink
{
public:
    // ItemLevel casts the placed hero to CMKPlayer, so returning a CMKPlayer here is what lets
    // m_Hero be set; requests for a sub-level or a restart are ignored.
    CKovoPlayer* CreatePlayer() override { return new CMKPlayer(); }
    void RequestSubLevel(const std::string&) override {}
    void RequestRestart() override {}
};

// Each line lists the fields of one item class in the generated world. Only coins and medikits
// carry Size:int, and the last test adds Size to the potion line to see those records rejected.
const char* const c_ItemClasses =
    "class ItemCoin Origin:point NaloName:string Text:string Size:int Secret:int ItemText:string Model:model\n"
    "class ItemHealth Origin:point NaloName:string Text:string Size:int Secret:int ItemText:string Model:model\n"
    "class ItemHart Origin:point NaloName:string Text:string Secret:int ItemText:string Model:model\n"
    "class ItemLife Origin:point NaloName:string Text:string Secret:int ItemText:string Model:model\n"
    "class ItemMirror Origin:point NaloName:string Text:string Secret:int ItemText:string Model:model\n"
    "class ItemPotion Origin:point NaloName:string Text:string Secret:int ItemText:string Model:model\n";

// Registers a factory under the item's own entity name. E is the record type it reads:
// MkSizedItemEntity for the kinds with a size, and MkItemEntity for the others.
template <class T, class E>
void AddFactory(gametest::CRecordingGame& a_Game)
{
    a_Game.m_Factories.emplace_back(new CKovoGOFactoryTemplate<T, E>(T::GetEntityName()));
}

// The hook Start calls to ready the level. It writes every item actor and the hero actor, then the
// settings, then drops the ini file system and reloads both settings. That order makes the reloads
// read the file just written. The factories are added last.
void ItemFactories(gametest::CRecordingGame& a_Game)
{
    AddFactories(a_Game);
    for (const char* name : {"IMoneyS", "IMoneyM", "IMoneyL", "IHealthS", "IHealthM", "IHealthL", "hartcontainer",
                             "ILife", "IMirror", "IPotion"})
        ActorWriter::BuildBoxActor().WriteToPath(std::string("Actors/") + name + ".act");
    ActorWriter::BuildHeroActor().WriteToPath("Actors/Mirkel.act");
    // The values the first test traces: CoinS, CoinM and CoinL score 5, 10 and 20. The medikit
    // scores 3 from [MediKit] SScore. Life, Mirror and Potion score 50, 40 and 30. Only [Mirror]
    // sets HasRespawn, which the respawn test relies on.
    WriteText("Settings/Items.ini", "[General]\nRespawnTime=3\nItemYOffset=18\nFloat=0\n"
                                    "[Coin]\nSScore=5\nMScore=10\nLScore=20\n"
                                    "[Medikit]\nSmall=7\n[MediKit]\nSScore=3\n"
                                    "[Life]\nScore=50\n[Mirror]\nScore=40\nHasRespawn=1\n[Potion]\nScore=30\n");
    CNaloIniFileSystem::DeleteInstance();
    CKovoItemSettings::Reload();
    CMkItemSettings::Reload();
    AddFactory<CMkItemCoin, MkSizedItemEntity>(a_Game);
    AddFactory<CMkItemHealth, MkSizedItemEntity>(a_Game);
    AddFactory<CMkItemHart, MkItemEntity>(a_Game);
    AddFactory<CMkItemLife, MkItemEntity>(a_Game);
    AddFactory<CMkItemMirror, MkItemEntity>(a_Game);
    AddFactory<CMkItemPotion, MkItemEntity>(a_Game);
}

// Items stand 10 apart in x at y 20, z 60, all near the camera the tests set. Coin sizes 0, 2 and
// 7 test the mapping to small, medium and large. Only Mirror is Secret.
const char* const c_Items = "entity ItemCoin NaloName=CoinS Origin=\"100 20 60\" Size=0\n"
                            "entity ItemCoin NaloName=CoinM Origin=\"110 20 60\" Size=2\n"
                            "entity ItemCoin NaloName=CoinL Origin=\"120 20 60\" Size=7\n"
                            "entity ItemHealth NaloName=Medikit Origin=\"130 20 60\" Size=1\n"
                            "entity ItemHart NaloName=Hart Origin=\"140 20 60\"\n"
                            "entity ItemLife NaloName=Life Origin=\"150 20 60\"\n"
                            "entity ItemMirror NaloName=Mirror Origin=\"160 20 60\" Secret=1\n"
                            "entity ItemPotion NaloName=Potion Origin=\"170 20 60\"\n";

// The level with the items and the hero made from its start as the
// sub-level's loading makes its player.
struct ItemLevel
{
    // Each early return leaves m_Hero null: when the level failed, when no hero is wanted, or when
    // placement found none. Tests assert on m_Start.m_Ready and m_Hero before use. The event
    // script is loaded even without a hero, so pickup events can still be counted.
    explicit ItemLevel(const std::string& a_Entities, bool a_WithHero = true,
                       const std::string& a_Classes = c_ItemClasses)
        : m_Start(a_Entities, Rooms() + a_Classes, ItemFactories)
    {
        if (!m_Start.m_Ready)
            return;
        LoadEventScript(m_Start, m_Script);
        if (!a_WithHero)
            return;
        CKovoGO* player = playertest::PlaceHero(m_Start.m_SubLevel, &m_Game, &m_Mechanisms);
        if (player == nullptr)
            return;
        m_Hero = dynamic_cast<CMKPlayer*>(player);
    }
    // The destructor body runs before any member is destroyed, so RemoveHeroLinks is called while
    // m_Game and m_Mechanisms still exist.
    ~ItemLevel()
    {
        playertest::RemoveHeroLinks();
    }

    // Returns null when no object has that NaloName or when it is not a T. The last test uses this
    // to see that potion records were left out.
    template <class T>
    T* Item(const char* a_NaloName) const
    {
        return dynamic_cast<T*>(m_Start.m_SubLevel->FindGameObjectByNaloName(a_NaloName));
    }
    // Requires m_Hero to be non-null and its properties to be CMkPlayerProperties, because the
    // cast result is dereferenced unchecked.
    CMkPlayerProperties& Properties() const
    {
        return *dynamic_cast<CMkPlayerProperties*>(m_Hero->GetGameProperties());
    }

    // m_Start is declared first, so it is built before the others and destroyed after them.
    Start m_Start;
    // Holds the event script bytes that LoadEventScript fills. It lives as long as the level.
    std::vector<uint8_t> m_Script;
    CHeroGame m_Game;
    CKovoPlayerMechanismsLink m_Mechanisms;
    CMKPlayer* m_Hero = nullptr;
};

// Searches every recorded report for a substring. It returns on the first match and is false when
// nothing was recorded.
bool ReportContains(const std::string& a_Text)
{
    for (const std::string& report : kovotest::g_Reports)
        if (report.find(a_Text) != std::string::npos)
            return true;
    return false;
}

class MkItems : public CChildTest
{
};
} // namespace

// For each kind, the hero's counters are read before TryPickUp and compared as differences. This
// keeps the cases independent of earlier pickups.
TEST_F(MkItems, EachKindGivesItsGainStartsItsEffectAndTellsTheScript)
{
    RunInChild([] {
        ItemLevel level(c_Items);
        ASSERT_TRUE(level.m_Start.m_Ready);
        ASSERT_NE(level.m_Hero, nullptr);
        CMkPlayerProperties& p = level.Properties();
        // Starting at full health makes a medikit's heal show as a change of 0.
        p.SetHealth(p.GetMaxHealth());

        // Kind, NaloName, then the changes: money bags, score, max health,
        // health, lives, mirror parts, potions; the effect's value.
        struct Case
        {
            const char* m_Name;
            int m_Bags, m_Score;
            float m_MaxHealth, m_Health;
            int m_Lives, m_Mirror, m_Potions;
            int m_EffectValue;
        };
        // Example: CoinM adds 1 money bag and 10 score (MScore) and shows effect value 2. Hart
        // raises max health by 2 and scores nothing.
        const Case cases[] = {
            {"CoinS", 1, 5, 0, 0, 0, 0, 0, 0},  {"CoinM", 1, 10, 0, 0, 0, 0, 0, 2},
            {"CoinL", 1, 20, 0, 0, 0, 0, 0, 3}, {"Medikit", 0, 3, 0, 0, 0, 0, 0, 0},
            {"Hart", 0, 0, 2, 0, 0, 0, 0, 4},   {"Life", 0, 50, 0, 0, 1, 0, 0, 4},
            {"Mirror", 0, 40, 0, 0, 0, 1, 0, 4}, {"Potion", 0, 30, 0, 0, 0, 0, 1, 2},
        };
        // Every successful pickup must raise the script's c_Pickup count by exactly one, so after
        // the fifth case the count is 5.
        int pickups = 0;
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_Name);
            auto* item = level.Item<CMkItem>(c.m_Name);
            ASSERT_NE(item, nullptr);
            EXPECT_TRUE(item->IsActive());
            // Both bit 1 and c_TouchedByPlayer must be set before any pickup.
            EXPECT_EQ(item->GetUserFlags() & (1u | CKovoItem::c_TouchedByPlayer), 1u | CKovoItem::c_TouchedByPlayer);
            ASSERT_NE(item->GetPickUpEffect(), nullptr);
            EXPECT_TRUE(item->GetPickUpEffect()->TestSubLevel());
            const int bags = p.GetMoneyBags(), score = p.GetScore(), lives = p.GetLives();
            const int mirror = p.GetMirrorParts(), potions = p.GetPotions();
            const float maxHealth = p.GetMaxHealth(), health = p.GetHealth();
            // ASSERT stops the case here if the item refuses, so the later checks never read a
            // gain that did not happen.
            ASSERT_TRUE(item->TryPickUp());
            EXPECT_EQ(Events()[c_Pickup], ++pickups);
            EXPECT_EQ(p.GetMoneyBags() - bags, c.m_Bags);
            EXPECT_EQ(p.GetScore() - score, c.m_Score);
            EXPECT_FLOAT_EQ(p.GetMaxHealth() - maxHealth, c.m_MaxHealth);
            EXPECT_FLOAT_EQ(p.GetHealth() - health, c.m_Health);
            EXPECT_EQ(p.GetLives() - lives, c.m_Lives);
            EXPECT_EQ(p.GetMirrorParts() - mirror, c.m_Mirror);
            EXPECT_EQ(p.GetPotions() - potions, c.m_Potions);
            EXPECT_TRUE(item->GetPickUpEffect()->m_Started);
            EXPECT_EQ(item->GetPickUpEffect()->m_ScoreSprite.m_ScoreIndex, c.m_EffectValue);
            // A small medikit is taken at full health, which it keeps.
            if (std::string(c.m_Name) == "Medikit")
            {
                // The settings give a small medikit 7 health, yet health stays capped at the
                // maximum.
                EXPECT_FLOAT_EQ(p.GetHealth(), p.GetMaxHealth());
            }
            // Taken once only.
            EXPECT_FALSE(item->TryPickUp());
        }
        // Record sizes 0, 2 and 7 are small, medium and large.
        EXPECT_EQ(level.Item<CMkItemCoin>("CoinS")->GetItemSize(), CMkItem::Small);
        EXPECT_EQ(level.Item<CMkItemCoin>("CoinM")->GetItemSize(), CMkItem::Medium);
        EXPECT_EQ(level.Item<CMkItemCoin>("CoinL")->GetItemSize(), CMkItem::Large);
        // The medium coin's definition matches the IMoneyM actor written in ItemFactories.
        EXPECT_EQ(level.Item<CMkItemCoin>("CoinM")->GetDefinitionName(), "IMoneyM.act");
        // The secret mirror part counted its secret.
        EXPECT_TRUE(level.Item<CMkItem>("Mirror")->IsSecretFound());
    });
}

TEST_F(MkItems, ARespawningItemComesBackOthersStayGone)
{
    RunInChild([] {
        ItemLevel level(c_Items);
        ASSERT_TRUE(level.m_Start.m_Ready);
        ASSERT_NE(level.m_Hero, nullptr);
        // The camera is placed near the items. Items out of its range do not run their frames, as
        // the next test shows.
        level.m_Start.Look(140.0f, 40.0f, 200.0f, 0.0f);
        // The level's first grow-in lasts the respawn time.
        level.m_Start.Run(200, 20);
        auto* mirror = level.Item<CMkItem>("Mirror");
        auto* potion = level.Item<CMkItem>("Potion");
        // 200 runs of 20 make 4000, past RespawnTime=3 read as seconds. The mirror must have
        // finished growing in before it can be taken.
        ASSERT_EQ(mirror->GetState(), CKovoItem::Present);
        ASSERT_TRUE(mirror->TryPickUp());
        ASSERT_TRUE(potion->TryPickUp());
        // A few short steps are enough for both taken items to leave the world.
        level.m_Start.Run(5, 20);
        EXPECT_FALSE(mirror->IsAddedToWorld());
        EXPECT_FALSE(potion->IsAddedToWorld());
        // Another 250 runs of 20 (5000) exceed the respawn time. Only the mirror, whose section
        // has HasRespawn=1, returns.
        level.m_Start.Run(250, 20);
        EXPECT_TRUE(mirror->IsAddedToWorld());
        EXPECT_FALSE(potion->IsAddedToWorld());
        // Back, it is taken again with its gain.
        const int parts = level.Properties().GetMirrorParts();
        EXPECT_TRUE(mirror->TryPickUp());
        EXPECT_EQ(level.Properties().GetMirrorParts(), parts + 1);
        EXPECT_FALSE(potion->TryPickUp());
    });
}

TEST_F(MkItems, WithoutTheHeroNothingIsTakenAndFarItemsDoNotRun)
{
    RunInChild([] {
        // The Far coin at x 5000 lies well outside the camera's range at x 140.
        ItemLevel level(c_Items + std::string("entity ItemCoin NaloName=Far Origin=\"5000 20 60\" Size=1\n"),
                        false);
        ASSERT_TRUE(level.m_Start.m_Ready);
        // This player is not a CMKPlayer and stands at CoinS's x and z. No pickup gives a gain,
        // starts an effect or raises the event count.
        auto* player = new CTouchingPlayer(Vec3d{100.0f, 0.0f, 60.0f});
        level.m_Start.m_SubLevel->AddGameObject(player);
        level.m_Start.m_SubLevel->SetPlayer(player);
        level.m_Start.Look(140.0f, 40.0f, 200.0f, 0.0f);
        level.m_Start.Run(40, 20);
        auto* coin = level.Item<CMkItem>("CoinS");
        EXPECT_FALSE(coin->TryPickUp());
        EXPECT_EQ(Events()[c_Pickup], 0);
        EXPECT_FALSE(coin->GetPickUpEffect()->m_Started);
        // CoinS is in range, so its frame ran even though it cannot be taken.
        EXPECT_TRUE(coin->IsInitialised());
        // Out of the camera's range the item's own frame never runs.
        EXPECT_FALSE(level.Item<CMkItem>("Far")->IsInitialised());
    });
}

TEST_F(MkItems, BadSettingsTakeTheirDefaultsWithAReport)
{
    RunInChild([] {
        // From here reports are recorded, so ReportContains can find the invalid-value messages.
        enginetest::RecordChecks();
        // Traced: HasRespawn=yes falls back to false. MScore=lots gives 0 and LScore=20 is read.
        // An empty Small gives 10. Medium=-5 is raised to 0. Large=x50 gives 50.
        WriteText("Settings/Items.ini", "[Coin]\nHasRespawn=yes\nMScore=lots\nLScore=20\n"
                                        "[Medikit]\nSmall=\nMedium=-5\nLarge=x50\n[Potion]\nScore=1e3\n");
        CNaloIniFileSystem::DeleteInstance();
        // Reads the file directly into a value rather than through Reload.
        const CMkItemSettings s = CMkItemSettings::Read(CKovoItemSettings::c_FileName);
        EXPECT_FALSE(s.m_CoinRespawn);
        EXPECT_EQ(s.m_CoinScore[1], 0);
        EXPECT_EQ(s.m_CoinScore[2], 20);
        EXPECT_EQ(s.m_MedikitHealth[0], 10);
        // A medikit never hurts: a negative amount is raised to 0.
        EXPECT_EQ(s.m_MedikitHealth[1], 0);
        EXPECT_EQ(s.m_MedikitHealth[2], 50);
        // Each of the four bad values must name its key in a report.
        for (const char* key : {"for setting HasRespawn", "for setting MScore", "for setting Medium", "for setting Large"})
            EXPECT_TRUE(ReportContains(key)) << key;
        // Sizes beyond any int stay in the three kinds.
        EXPECT_EQ(CMkItem::ClampSize(INT32_MIN), CMkItem::Small);
        // Extreme sizes must clamp to the end kinds rather than overflow.
        EXPECT_EQ(CMkItem::ClampSize(INT32_MAX), CMkItem::Large);
    });
}

// Scores lost with the file, or with a key of it, are not lost silently:
// the file, or each score key it lacks, is reported.
TEST_F(MkItems, ALostFileOrScoreIsReportedByFileAndKey)
{
    RunInChild([] {
        enginetest::RecordChecks();
        const std::string file = CKovoItemSettings::c_FileName;
        // The expected report texts begin with this full path.
        const std::string path = NaloIniFullPath(file);
        const struct
        {
            const char* m_Text; // null: no file; "/": a folder
            std::vector<std::string> m_Reports;
        } cases[] = {
            {nullptr, {path + " is missing: no pick-up item scores, medikits heal 10, 25 and 50 and none comes back"}},
            {"/", {path + " is a folder, not a file: no pick-up item scores, medikits heal 10, 25 and 50 and none "
                          "comes back"}},
            {"[Coin]\nSScore=1\nMScore=2\nLScore=3\n[Medikit]\nSScore=1\nMScore=1\nLScore=1\n[Life]\nScore=1\n"
             "[Mirror]\nScore=1\n",
             {path + " has no key Score in section [Potion]: a potion scores 0"}},
            {"", {path + " has no key SScore in section [Coin]: a small coin scores 0",
                  path + " has no key MScore in section [Coin]: a medium coin scores 0",
                  path + " has no key LScore in section [Coin]: a large coin scores 0",
                  path + " has no key SScore in section [MediKit]: a small medikit scores 0",
                  path + " has no key MScore in section [MediKit]: a medium medikit scores 0",
                  path + " has no key LScore in section [MediKit]: a large medikit scores 0",
                  path + " has no key Score in section [Life]: an extra life scores 0",
                  path + " has no key Score in section [Mirror]: a mirror part scores 0",
                  path + " has no key Score in section [Potion]: a potion scores 0"}},
        };
        for (const auto& c : cases)
        {
            // remove_all also clears the folder that the "/" case creates, so each case starts
            // with no file.
            std::filesystem::remove_all("Settings/Items.ini");
            if (c.m_Text != nullptr && std::string(c.m_Text) == "/")
                std::filesystem::create_directories("Settings/Items.ini");
            else if (c.m_Text != nullptr)
                WriteText("Settings/Items.ini", c.m_Text);
            // Dropping the ini instance and the reports makes each case read its own file and
            // compare only its own reports.
            CNaloIniFileSystem::DeleteInstance();
            kovotest::g_Reports.clear();
            const CMkItemSettings s = CMkItemSettings::Read(file);
            std::vector<std::string> reports;
            for (const std::string& report : kovotest::g_Reports)
                if (report.find("Settings file ") == 0)
                    reports.push_back(report.substr(std::string("Settings file ").size()));
            EXPECT_EQ(reports, c.m_Reports) << (c.m_Text != nullptr ? c.m_Text : "no file");
            // In every case, including a missing file or a folder, a large medikit still heals 50.
            EXPECT_EQ(s.m_MedikitHealth[2], 50);
        }
    });
}

TEST_F(MkItems, RecordsOfAClassWithOtherFieldsAreLeftOutWithAReport)
{
    RunInChild([] {
        // The potions' class with a size, as only coins and medikits have.
        std::string classes = c_ItemClasses;
        const std::string potion = "class ItemPotion Origin:point NaloName:string Text:string Secret";
        // Requires the potion prefix to be found in c_ItemClasses. It inserts Size:int before
        // Secret.
        classes.replace(classes.find(potion), potion.size(),
                        "class ItemPotion Origin:point NaloName:string Text:string Size:int Secret");
        ItemLevel level(c_Items, false, classes);
        ASSERT_TRUE(level.m_Start.m_Ready);
        // Only the mismatched class is left out; the mirror's records still load.
        EXPECT_EQ(level.Item<CMkItem>("Potion"), nullptr);
        EXPECT_NE(level.Item<CMkItem>("Mirror"), nullptr);
        EXPECT_TRUE(ReportContains("The world's entities of class ItemPotion do not have the fields the game reads"));
    });
}
