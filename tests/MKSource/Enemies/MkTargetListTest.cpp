// The hero's target list in a generated level: the search by cone, range,
// distance and sight line (foot, then top), actors before buttons, the
// wrap of headings, the half-second memory and what ends it; the
// decoration actor's and the button's membership.
#include "EnemyTestSupport.h"

#include "MkAnyActor.h"
#include "MkButtonModel.h"

#include <gtest/gtest.h>

using namespace enemytest;

namespace
{
class MkTargetList : public effectstest::CChildTest
{
};

// Lookers and targets are "coin" figures (56 high, eye at 44.8). Room A:
// looker A1 with a hidden, a near, a behind and a far target and a full
// wall; looker A2 with a target behind a wall 30 high. Room B: looker B1
// with an actor and a nearer button; looker B2 with a button right behind
// the +pi/-pi seam.
const char* const c_Targets =
    "model Block1 44 0 30 48 128 50 0 0 0 1\n"
    "model Low 80 0 180 84 30 220 0 0 0 1\n"
    "model Btn1 430 20 230 434 40 240 0 0 0 1\n"
    "model Btn2 468 20 61 472 40 71 0 0 0 1\n"
    "entity KovoAnyActor NaloName=A1 ActorName=coin Origin=\"20 0 40\"\n"
    "entity KovoAnyActor NaloName=Hidden ActorName=coin Origin=\"70 0 40\" Targetable=1\n"
    "entity KovoAnyActor NaloName=Behind ActorName=coin Origin=\"8 0 80\" Targetable=1\n"
    "entity KovoAnyActor NaloName=Near ActorName=coin Origin=\"110 0 90\" Targetable=1\n"
    "entity KovoAnyActor NaloName=Far ActorName=coin Origin=\"140 0 40\" Targetable=1\n"
    "entity KovoAnyActor NaloName=A2 ActorName=coin Origin=\"20 0 200\"\n"
    "entity KovoAnyActor NaloName=OverWall ActorName=coin Origin=\"130 0 200\" Targetable=1\n"
    "entity KovoAnyActor NaloName=B1 ActorName=coin Origin=\"400 0 200\"\n"
    "entity KovoAnyActor NaloName=Actor ActorName=coin Origin=\"520 0 200\" Targetable=1\n"
    "entity KovoAnyActor NaloName=B2 ActorName=coin Origin=\"620 0 60\"\n"
    "entity ButtonModel Origin=\"432 30 235\" NaloName=Button1 Model=Btn1_model ButtonType=1 Enabled=1 "
    "SwitchOnHit=1 MaxSwitchTimes=3\n"
    "entity ButtonModel Origin=\"470 30 66\" NaloName=Button2 Model=Btn2_model ButtonType=1 Enabled=1 "
    "SwitchOnHit=1 MaxSwitchTimes=-1\n";

constexpr float c_Pi = 3.1415927f;

struct Found
{
    int m_Kind;
    CKovoGO* m_Actor;
    CKovoGO* m_Button;
};

Found Find(EnemyLevel& a_Level, const char* a_Looker, float a_Facing, float a_Range)
{
    CKovoGO* looker = a_Level.Object<CKovoGO>(a_Looker);
    EXPECT_NE(looker, nullptr) << a_Looker;
    Found found{-1, nullptr, nullptr};
    if (looker != nullptr)
        found.m_Kind = a_Level.m_Targets.FindTarget(*looker, a_Facing, c_Pi, a_Range, found.m_Actor, found.m_Button);
    return found;
}
} // namespace

TEST_F(MkTargetList, TheSearchTakesTheNearestSeenInTheConeAndActorsBeforeButtons)
{
    RunInChild([] {
        EnemyLevel level(c_Targets, std::string(), false);
        ASSERT_TRUE(level.m_Start.m_Ready);
        CMkTargetList& targets = level.m_Targets;
        EXPECT_EQ(targets.GetActorCount(), 6);
        EXPECT_EQ(targets.GetButtonCount(), 2);
        const struct
        {
            const char* m_Looker;
            float m_Facing;
            float m_Range;
            int m_Kind;
            const char* m_Target;
        } rows[] = {
            // Hidden is nearer but behind the wall, Behind is nearer but out of the cone.
            {"A1", 0.0f, 130.0f, IMkTargetList::TARGET_ACTOR, "Near"},
            // Turned round, the one behind is in front.
            {"A1", c_Pi, 130.0f, IMkTargetList::TARGET_ACTOR, "Behind"},
            // Its foot hides behind the low wall; its top does not.
            {"A2", 0.0f, 140.0f, IMkTargetList::TARGET_ACTOR, "OverWall"},
            // The button is nearer, the actor still wins.
            {"B1", 0.0f, 150.0f, IMkTargetList::TARGET_ACTOR, "Actor"},
            // Out of the actor range; buttons are searched to nine times it.
            {"B1", 0.0f, 100.0f, IMkTargetList::TARGET_BUTTON, "Button1"},
            // Facing +3.1, a button at heading -3.1 lies 0.08 off the facing.
            {"B2", 3.1f, 20.0f, IMkTargetList::TARGET_BUTTON, "Button2"},
            {"B2", 0.0f, 20.0f, IMkTargetList::TARGET_NONE, nullptr},
        };
        for (const auto& row : rows)
        {
            SCOPED_TRACE(std::string(row.m_Looker) + " facing " + std::to_string(row.m_Facing) + " range " +
                         std::to_string(row.m_Range));
            // Each search a full one: past the half second of the last.
            level.Step(1, 600);
            const Found found = Find(level, row.m_Looker, row.m_Facing, row.m_Range);
            EXPECT_EQ(found.m_Kind, row.m_Kind);
            CKovoGO* expected = row.m_Target != nullptr ? level.Object<CKovoGO>(row.m_Target) : nullptr;
            EXPECT_EQ(row.m_Kind == IMkTargetList::TARGET_BUTTON ? found.m_Button : found.m_Actor, expected);
            EXPECT_EQ(row.m_Kind == IMkTargetList::TARGET_BUTTON ? found.m_Actor : found.m_Button, nullptr);
        }
    });
}

TEST_F(MkTargetList, AnAnswerHoldsHalfASecondUnlessSomethingLeaves)
{
    RunInChild([] {
        EnemyLevel level(c_Targets, std::string(), false);
        ASSERT_TRUE(level.m_Start.m_Ready);
        CMkTargetList& targets = level.m_Targets;
        CKovoGO* nearTarget = level.Object<CKovoGO>("Near");
        CKovoGO* behind = level.Object<CKovoGO>("Behind");
        level.Step(1, 600);
        EXPECT_EQ(Find(level, "A1", 0.0f, 130.0f).m_Actor, nearTarget);
        // Turned round within the half second: the answer stands.
        level.Step(1, 499);
        EXPECT_EQ(Find(level, "A1", c_Pi, 130.0f).m_Actor, nearTarget);
        level.Step(1, 1);
        EXPECT_EQ(Find(level, "A1", c_Pi, 130.0f).m_Actor, behind);
        // Any actor leaving ends the memory at once.
        EXPECT_EQ(Find(level, "A1", 0.0f, 130.0f).m_Actor, behind);
        targets.RemoveActor(level.Object<CKovoGO>("Far"));
        EXPECT_EQ(Find(level, "A1", 0.0f, 130.0f).m_Actor, nearTarget);
        // An inactive actor is never found; one registered twice leaves with one removal.
        nearTarget->SetActive(false);
        level.Step(1, 600);
        const Found found = Find(level, "A1", 0.0f, 130.0f);
        EXPECT_NE(found.m_Actor, nearTarget);
        nearTarget->SetActive(true);
        targets.AddActor(nearTarget);
        targets.RemoveActor(nearTarget);
        EXPECT_FALSE(targets.ContainsActor(nearTarget));
        EXPECT_EQ(Find(level, "A1", 0.0f, 130.0f).m_Actor, nullptr);
    });
}

TEST_F(MkTargetList, DecorationActorsAndButtonsJoinAsTheirRecordsSay)
{
    RunInChild([] {
        EnemyLevel level(
            std::string(c_Targets) +
                "entity KovoAnyActor NaloName=Plain ActorName=coin Origin=\"200 0 200\"\n"
                "entity KovoAnyActor NaloName=Skin ActorName=coin Origin=\"200 0 150\" UseTexture=1 "
                "TextureName=bark.bmp AlphaName=bark_a.bmp Red=200 Green=100 Blue=50\n"
                "entity KovoAnyActor NaloName=NoAlpha ActorName=coin Origin=\"200 0 100\" UseTexture=1 "
                "TextureName=bark.bmp\n"
                "entity KovoAnyActor NaloName=Escape ActorName=coin Origin=\"200 0 50\" UseTexture=1 "
                "TextureName=../bark.bmp AlphaName=bark_a.bmp\n"
                "entity KovoAnyActor NaloName=Tree ActorName=tree Origin=\"160 0 230\" Scale=2\n"
                "model Btn3 500 20 100 504 40 110 0 0 0 1\n"
                "entity ButtonModel Origin=\"502 30 105\" NaloName=Touch Model=Btn3_model ButtonType=1 Enabled=1 "
                "SwitchOnTouch=1\n",
            std::string(), false);
        ASSERT_TRUE(level.m_Start.m_Ready);
        CMkTargetList& targets = level.m_Targets;
        EXPECT_FALSE(targets.ContainsActor(level.Object<CKovoGO>("Plain")));
        EXPECT_TRUE(targets.ContainsActor(level.Object<CKovoGO>("Near")));
        ASSERT_NE(level.Object<CMkAnyActor>("Skin"), nullptr);
        EXPECT_TRUE(level.Object<CMkAnyActor>("Skin")->HasTexture());
        EXPECT_FALSE(level.Object<CMkAnyActor>("NoAlpha")->HasTexture());
        EXPECT_FALSE(level.Object<CMkAnyActor>("Escape")->HasTexture());
        EXPECT_TRUE(level.m_Start.HasError("texture '../bark.bmp' with alpha 'bark_a.bmp' is not a plain file name"));
        // The tree's box is 30 x its scale to either side.
        level.Step(2);
        const ExtentBox& tree = level.Object<CMkAnyActor>("Tree")->GetBoundingBox();
        EXPECT_FLOAT_EQ(tree.Min.x, -60.0f);
        EXPECT_FLOAT_EQ(tree.Max.z, 60.0f);
        // A button a hit cannot switch is no target; one with a limit goes after
        // its first hit, one without stays.
        auto* touch = level.Object<CMkButtonModel>("Touch");
        auto* limited = level.Object<CMkButtonModel>("Button1");
        auto* endless = level.Object<CMkButtonModel>("Button2");
        ASSERT_NE(touch, nullptr);
        EXPECT_FALSE(targets.ContainsButton(touch));
        limited->OnHit(1.0f);
        endless->OnHit(1.0f);
        EXPECT_FALSE(targets.ContainsButton(limited));
        EXPECT_TRUE(targets.ContainsButton(endless));
        // Decoration actors are no enemies to freeze.
        targets.FreezeEnemies();
        EXPECT_TRUE(level.Object<CKovoGO>("Near")->IsActive());
        // Leaving the sub-level takes everything out of the list.
        level.m_Start.m_SubLevel->Exit();
        EXPECT_EQ(targets.GetActorCount(), 0);
        EXPECT_EQ(targets.GetButtonCount(), 0);
    });
}
