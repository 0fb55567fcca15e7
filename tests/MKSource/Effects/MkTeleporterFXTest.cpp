// The teleporter's visual from a level's record: idle sparks from the
// referenced points only, no ring drawn while idle, the show's beams, ring,
// flash and scatter in about 7.1 s, and "Show" ignored while inactive.
#include "EffectsTestSupport.h"

#include "MkGameFactoriesTestSupport.h"
#include "MkTeleporterFX.h"

using namespace effectstest;

namespace
{
// Class lines appended to c_Level: the teleporter's fields, including four Target references, and
// a Target that carries only an origin.
const std::string c_Classes = "class TeleporterFX Origin:point NaloName:string GroupName:string Active:int "
                              "Duration:float Unused1:int Unused2:int SpawnPoint1:Target SpawnPoint2:Target "
                              "SpawnPoint3:Target SpawnPoint4:Target\n"
                              "class Target Origin:point\n";

std::string Entities(int a_Active)
{
    // S1 sits at x 226 and S3 at x 286. The teleporter names them in SpawnPoint2 and SpawnPoint4
    // and leaves 1 and 3 empty, so the tests expect two spawn points in that order.
    return "entity Target %Name%=S1 Origin=\"226 10 256\"\n"
           "entity Target %Name%=S3 Origin=\"286 10 256\"\n"
           "entity TeleporterFX NaloName=Tele Origin=\"256 40 256\" Active=" +
           std::to_string(a_Active) + " Duration=8 SpawnPoint2=S1 SpawnPoint4=S3\n";
}

class MkTeleporterFX : public EffectsTest
{
protected:
    void SetUp() override
    {
        EffectsTest::SetUp();
        for (const char* name : {"blast.bmp", "blast_a.bmp", "fleuri.bmp", "fleuri_a.bmp", "EnergyBeam.bmp",
                                 "EnergyBeam_a.bmp", "spark8.bmp", "spark8_a.bmp"})
            WriteBitmap(name, 0xFFFFFF);
        for (const char* name :
             {"Magiev18.wav", "Magiev1.wav", "LV2snd7.wav", "Bonus2.wav", "Bonus3.wav", "Magiev17.wav"})
            WriteWav(name, 0.2);
    }
};

// Points the camera at the teleporter and returns the first CMkTeleporterFX in the sub-level after
// polling its range test up to 14 times, or nullptr if there is none.
CMkTeleporterFX* Find(Start& a_Start)
{
    a_Start.Look(256.0f, 60.0f, 450.0f);
    for (CKovoGOListIterator it = a_Start.m_SubLevel->GetGameObjectList(); it.IsValid(); it.Next())
        if (auto* fx = dynamic_cast<CMkTeleporterFX*>(it.Get()))
        {
            // The range test looks at the camera every 14th call only.
            for (int i = 0; i < 14 && !fx->IsInCameraRange(); ++i)
            {
            }
            return fx;
        }
    return nullptr;
}
} // namespace

TEST_F(MkTeleporterFX, IdleSparksRiseFromTheReferencedPointsAndNoRingIsDrawnWhileIdle)
{
    Run([] {
        Start start(std::string(c_Level) + c_Classes + Entities(1), mkeffectstest::AddGameFactories);
        CMkTeleporterFX* fx = Find(start);
        ASSERT_NE(fx, nullptr);
        ASSERT_EQ(fx->GetSpawnPointCount(), 2);
        EXPECT_EQ(fx->GetSpawnPoint(0).x, 226.0f);
        EXPECT_EQ(fx->GetSpawnPoint(1).x, 286.0f);
        EXPECT_NEAR(fx->GetFloorPoint().y, 0.0f, 0.5f);
        EXPECT_NEAR(fx->GetTopPoint().y, 256.0f, 0.5f);
        // Two sparks per 750 ms round.
        for (int t = 0; t < 2000; t += 10)
            start.Run(10);
        // 2000 ms covers two full 750 ms rounds and part of a third, so 4 to 6 sparks are allowed.
        EXPECT_GE(fx->GetActiveSwarm(), 4);
        EXPECT_LE(fx->GetActiveSwarm(), 6);
        // The beams' bottom has sunk past the floor while idle: still only sparks.
        start.Render();
        EXPECT_FALSE(fx->IsShowing());
        // One polygon per live spark and nothing more confirms that no beam or ring is drawn.
        EXPECT_EQ(static_cast<int>(g_Polys.size()), fx->GetActiveSwarm());
    });
}

TEST_F(MkTeleporterFX, ShowRunsBeamsRingFlashAndScatterInAboutSevenSeconds)
{
    Run([] {
        Start start(std::string(c_Level) + c_Classes + Entities(0), mkeffectstest::AddGameFactories);
        CMkTeleporterFX* fx = Find(start);
        ASSERT_NE(fx, nullptr);
        // Not active: "Show" is not handled and nothing starts.
        EXPECT_FALSE(fx->OnCommand("Show", nullptr, CNSArgList()));
        EXPECT_FALSE(fx->IsShowing());
        fx->OnCommand("enable", nullptr, CNSArgList());
        // The range is polled again once the effect is enabled, before the lowercase "show" is
        // sent.
        for (int i = 0; i < 14 && !fx->IsInCameraRange(); ++i)
        {
        }
        EXPECT_TRUE(fx->OnCommand("show", nullptr, CNSArgList()));
        EXPECT_TRUE(fx->IsShowing());
        EXPECT_TRUE(fx->GetSoundSlot(2).IsPlaying());
        int ringAt = 0;
        int flashAt = 0;
        int endAt = 0;
        int most = 0;
        // Stops at the first frame where the show has ended, or after 8000 ms.
        for (int time = 10; time <= 8000 && endAt == 0; time += 10)
        {
            start.Run(10);
            start.Render();
            most = std::max(most, static_cast<int>(g_Polys.size()));
            if (ringAt == 0 && fx->GetRingOn())
                ringAt = time;
            if (flashAt == 0 && fx->GetFlashOn())
                flashAt = time;
            if (!fx->IsShowing())
                endAt = time;
        }
        // The beams fall 256 units at 200 a second.
        EXPECT_NEAR(ringAt, 1290, 40);
        // The flash comes near 6800 ms, and the show ends about 300 ms later, near 7100.
        EXPECT_NEAR(flashAt, 6800, 40);
        EXPECT_NEAR(endAt, 7100, 50);
        // At its peak the show drew more than 200 polygons in one frame.
        EXPECT_GT(most, 200);
        // By the end the sound in slot 2 has stopped, and slot 1 still plays.
        EXPECT_FALSE(fx->GetSoundSlot(2).IsPlaying());
        EXPECT_TRUE(fx->GetSoundSlot(1).IsPlaying());
        EXPECT_EQ(CMkTeleporterFX::c_ShowVolume, 1.9f);
    });
}
