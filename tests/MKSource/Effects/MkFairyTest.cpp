// The fairy from a level's record through the game's factories: its path
// packed from the references that reach an origin, its flight with a
// sparkle shed every 250 ms, its end burst of fifty with the end sound, the
// low-end body of two quads, and bad records reported and skipped.
#include "EffectsTestSupport.h"

#include "MkFairy.h"
#include "MkGameFactoriesTestSupport.h"

#include "KovoEffectHooks.h"
#include "KovoLight.h"

using namespace effectstest;

namespace
{
const std::string c_Classes =
    "class Fairy Origin:point NaloName:string GroupName:string Active:int Duration:float Unused:int PointCount:int "
    "Point1:Target Point2:Target Point3:Target Point4:Target Point5:Target Point6:Target Point7:Target "
    "Point8:Target Point9:Target Point10:Target\n"
    "class Target Origin:point\n"
    "class Note Text:string\n";

// Eight points in a ring about the room's middle, in slots 1-4 and 6-9.
std::string Entities(const std::string& a_Point5 = "")
{
    std::string text;
    for (int k = 0; k < 8; ++k)
        text += "entity Target %Name%=P" + std::to_string(k) + " Origin=\"" + std::to_string(180 + 20 * k) + " 60 " +
                std::to_string(k % 2 == 0 ? 220 : 290) + "\"\n";
    text += "entity Note %Name%=Words Text=hello\n";
    text += "entity Fairy NaloName=Fee Origin=\"160 60 256\" Active=0 Duration=30 PointCount=12 Point1=P0 Point2=P1 "
            "Point3=P2 Point4=P3 Point6=P4 Point7=P5 Point8=P6 Point9=P7";
    if (!a_Point5.empty())
        text += " Point5=" + a_Point5;
    return text + "\n";
}

class MkFairy : public EffectsTest
{
protected:
    void SetUp() override
    {
        EffectsTest::SetUp();
        for (const char* name : {"fleuri.bmp", "fleuri_a.bmp", "fleurL8.bmp", "fleurL8_A.bmp", "fleurL7.bmp",
                                 "fleurL7_a.bmp", "star.bmp", "star_a.bmp", "PTrail.bmp", "PTrail_a.bmp"})
            WriteBitmap(name, 0xFFFFFF);
        for (const char* name :
             {"Gri5fx11.wav", "Magiev12.wav", "IdleFee1.wav", "Bonus2.wav", "Bonus3.wav", "Magiev17.wav"})
            WriteWav(name, 0.2);
    }
};

CMkFairy* Find(Start& a_Start)
{
    for (CKovoGOListIterator it = a_Start.m_SubLevel->GetGameObjectList(); it.IsValid(); it.Next())
        if (auto* fairy = dynamic_cast<CMkFairy*>(it.Get()))
            return fairy;
    return nullptr;
}
} // namespace

TEST_F(MkFairy, EightOfTwelvePointsAreFlownWithASparkleEvery250MsAndFiftyBurstAtTheEnd)
{
    Run([] {
        // The engine effects' makers, the real trail among them.
        KovoInstallEffectHooks();
        Start start(std::string(c_Level) + c_Classes + Entities(), mkeffectstest::AddGameFactories);
        start.Look(256.0f, 60.0f, 450.0f);
        CMkFairy* fairy = Find(start);
        ASSERT_NE(fairy, nullptr);
        EXPECT_EQ(fairy->GetNaloName(), "Fee");
        EXPECT_FALSE(start.HasError("Fairy:"));
        ASSERT_EQ(fairy->GetPathPointCount(), 8);
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ(fairy->GetPathPoint(k).x, static_cast<float>(180 + 20 * k));
        EXPECT_TRUE(fairy->GetSoundSlot(2).HasDefinition());
        EXPECT_TRUE(fairy->HasTrails());
        ASSERT_NE(fairy->GetLight(), nullptr);

        // Placed inactive and never enabled: nothing moves or draws.
        start.Run(500);
        start.Render();
        EXPECT_TRUE(g_Polys.empty());
        EXPECT_FALSE(fairy->GetHead().IsActive());

        fairy->OnCommand("enable", nullptr, CNSArgList());
        EXPECT_TRUE(fairy->IsRunning());
        EXPECT_TRUE(fairy->GetSoundSlot(0).IsPlaying());
        EXPECT_TRUE(fairy->GetSoundSlot(2).IsPlaying());
        // The first frame starts the timers; then one sparkle per 250 ms.
        start.Run(10);
        for (int t = 0; t < 1000; t += 10)
            start.Run(10);
        EXPECT_GE(fairy->GetActiveSparkles(), 3);
        EXPECT_LE(fairy->GetActiveSparkles(), 5);
        start.Render();
        // Four body quads, the sparkles, the orbiters and their trails; the
        // core alone is sorted by depth, the rest hide nothing behind them.
        ASSERT_GE(g_Polys.size(), 4u + 3u + 5u);
        for (size_t k = 0; k < g_Polys.size(); ++k)
            EXPECT_EQ(g_Polys[k].Flags, k == 3 ? GE_RENDER_DEPTH_SORT_BF : GE_RENDER_DO_NOT_OCCLUDE_OTHERS) << k;

        // The flight reaches the last point and hovers there, shedding nothing.
        int time = 1010;
        while (fairy->GetHead().m_Moving && time < 29000)
        {
            start.Run(10);
            time += 10;
        }
        EXPECT_LT(time, 29000);
        const Vec3d last = fairy->GetPathPoint(7);
        EXPECT_NEAR(fairy->GetBodyPosition().x, last.x, 30.0f);
        EXPECT_NEAR(fairy->GetBodyPosition().z, last.z, 30.0f);

        while (fairy->GetHead().IsActive() && time < 31000)
        {
            start.Run(10);
            time += 10;
        }
        EXPECT_FALSE(fairy->IsRunning());
        EXPECT_EQ(fairy->GetActiveSparkles(), CMkFairy::c_SparkleCount);
        EXPECT_FALSE(fairy->GetSoundSlot(2).IsPlaying());
        EXPECT_TRUE(fairy->GetSoundSlot(1).IsPlaying());
    });
}

TEST_F(MkFairy, AReferenceWithoutAnOriginIsReportedAndSkippedAndACountAboveTenIsWrittenBackAsTen)
{
    Run([] {
        std::string classes = c_Classes;
        classes.replace(classes.find("Point5:Target"), 13, "Point5:Note");
        Start start(std::string(c_Level) + classes + Entities("Words"), mkeffectstest::AddGameFactories);
        CMkFairy* fairy = Find(start);
        ASSERT_NE(fairy, nullptr);
        EXPECT_TRUE(start.HasError("point 5 has no Origin"));
        EXPECT_EQ(fairy->GetPathPointCount(), 8);
        EXPECT_EQ(fairy->GetPathPoint(4).x, 260.0f);
        // The level's 12 stands as 10 in the record.
        const auto* record = static_cast<const MkFairyEntity*>(start.m_SubLevel->GetEntity("Fairy", 0));
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->PointCount, 10);
    });
}

TEST_F(MkFairy, ALowEndFairyWithNoPointsIsReportedStaysAtItsOriginAndDrawsTwoQuads)
{
    Run([] {
        Start start;
        start.m_Application.m_LowEnd = true;
        MkFairyEntity record{};
        record.Origin = {256.0f, 60.0f, 256.0f};
        record.NaloName = "low";
        record.Duration = 2.0f;
        record.PointCount = 0;
        auto* fairy = static_cast<CMkFairy*>(CMkFairy::CreateFromEntity(&record));
        start.m_SubLevel->AddGameObject(fairy);
        start.Look(256.0f, 60.0f, 400.0f);
        EXPECT_TRUE(start.HasError("point count below 1"));
        EXPECT_EQ(fairy->GetLight(), nullptr);
        EXPECT_FALSE(fairy->HasTrails());
        EXPECT_EQ(record.PointCount, 0);
        fairy->OnCommand("enable", nullptr, CNSArgList());
        for (int t = 0; t < 500; t += 10)
            start.Run(10);
        // It hovers about its origin.
        EXPECT_NEAR(fairy->GetBodyPosition().x, 256.0f, 20.0f);
        start.Render();
        ASSERT_EQ(g_Polys.size(), 2u);
        EXPECT_EQ(g_Polys[0].Flags, GE_RENDER_DO_NOT_OCCLUDE_OTHERS);
        EXPECT_EQ(g_Polys[1].Flags, GE_RENDER_DEPTH_SORT_BF);
        EXPECT_EQ(fairy->GetActiveSparkles(), 0);
        for (int t = 0; t < 2000; t += 10)
            start.Run(10);
        EXPECT_FALSE(fairy->IsRunning());
        start.Render();
        EXPECT_TRUE(g_Polys.empty());
        EXPECT_TRUE(fairy->GetSoundSlot(1).IsPlaying());
    });
}
