// The dripping ooze in a generated level on the running engine: drops form
// at the drip point with a dripping sound at a fixed period, fall under
// gravity and splash into a small puff where they meet the floor; a drop
// that meets nothing ends after a bounded fall; level names with folders
// and negative intervals are refused.
#include "KovoEffectDripOoze.h"
#include "KovoOozeDrop.h"
#include "Kovo3DSpriteX.h"

#include "KovoEngine.h"
#include "KovoGameResources.h"
#include "KovoSubLevel.h"

#include "RealEngineTestSupport.h"

#include "AssertTestSupport.h"

#include "Sound/PlatformSound.h"
#include "WavWriter/WavWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace gametest;
using namespace worldtest;

namespace
{
const char* const c_OozeLevel =
    "room 0 0 0 256 128 256\n"
    "start 64 40 128 0\n"
    "class EffectDripOoze origin:point NaloName:string GroupName:string DropSize:float DropIntervalMin:float "
    "DropIntervalMax:float DropBitmapFileName:string AlphaBitmapFileName:string Enabled:int\n"
    "entity EffectDripOoze origin=\"128 100 128\" NaloName=Drip DropSize=20 DropIntervalMin=0.5 "
    "DropIntervalMax=0.5 DropBitmapFileName=OozeDrop.bmp AlphaBitmapFileName=OozeDrop_a.bmp Enabled=1\n"
    "entity EffectDripOoze origin=\"64 100 64\" NaloName=Bad DropSize=20 DropIntervalMin=-2 "
    "DropIntervalMax=1 DropBitmapFileName=../Settings/GAME.INI Enabled=0\n";

template <class T>
std::vector<T*> All(CKovoSubLevel& a_SubLevel)
{
    std::vector<T*> result;
    for (CKovoGOListIterator it = a_SubLevel.GetGameObjectList(); it.IsValid(); it.Next())
        if (T* object = dynamic_cast<T*>(it.Get()))
            if (!object->IsDestroyed())
                result.push_back(object);
    return result;
}

class KovoOoze : public enginetest::EngineFolder
{
protected:
    void SetUp() override
    {
        EngineFolder::SetUp();
        PutDrivers(enginetest::SOFTWARE);
        std::filesystem::create_directories(m_Folder / "Sounds");
        ASSERT_TRUE(WavWriter::WriteFile((m_Folder / "Sounds" / "OozeDripping.wav").string(),
                                         WavWriter::ConstantLevel(1, PLATFORM_SOUND_NULL_RATE, 16,
                                                                  PLATFORM_SOUND_NULL_RATE / 10, 20000)));
        enginetest::WriteBitmap(m_Folder, "OozeDrop.bmp", 16, 16, 0x30C030);
        enginetest::WriteBitmap(m_Folder, "OozeDrop_a.bmp", 16, 16, 0x808080);
    }
};
} // namespace

TEST_F(KovoOoze, DropsFallFromTheDripPointAndSplashOnTheFloor)
{
    ASSERT_EQ(kovotest::RunInChild(m_Folder, [] {
        CRealEngineLevel level("Ooze.bsp", c_OozeLevel, [](CRecordingGame& a_Game) {
            a_Game.m_Factories.emplace_back(new CKovoGOFactoryTemplate<CKovoEffectDripOoze, KovoDripOozeEntity>(
                CKovoEffectDripOoze::GetEntityName()));
        });
        ASSERT_TRUE(level.m_Ready);
        CNaloRCPointer<CKovoSubLevel> subLevel = level.m_SubLevel;
        CKovoSoundSystem* sound = level.Sound();
        ASSERT_NE(sound, nullptr);
        ASSERT_TRUE(sound->GetSoundDefMgr().GetOrCreateSoundDef(g_SoundOozeDripping.GetName()).IsNotNull());

        auto* drip = dynamic_cast<CKovoEffectDripOoze*>(subLevel->FindGameObjectByNaloName("Drip"));
        ASSERT_NE(drip, nullptr);
        EXPECT_TRUE(drip->IsActive());
        ASSERT_TRUE(drip->GetDropBitmap().IsNotNull());
        EXPECT_TRUE(subLevel->GetBitmapHasBeenAdded(drip->GetDropBitmap()));
        // The bad one: its folder name and its negative interval are refused.
        auto* bad = dynamic_cast<CKovoEffectDripOoze*>(subLevel->FindGameObjectByNaloName("Bad"));
        ASSERT_NE(bad, nullptr);
        EXPECT_FALSE(bad->IsActive());
        EXPECT_TRUE(bad->GetDropBitmap().IsNull());
        EXPECT_EQ(bad->GetIntervalMin(), 0.0f);
        EXPECT_EQ(bad->GetIntervalMax(), 1.0f);
        EXPECT_TRUE(level.Reported("Invalid DropBitmapFileName '../Settings/GAME.INI'"));
        EXPECT_TRUE(level.Reported("CKovoEffectDripOoze::CKovoEffectDripOoze() : Invalid DropIntervalMin value"));
        level.m_Application.m_Errors.clear();

        auto frame = [&] { level.Step(); };
        // The first drop forms at the first frame, with its sound.
        frame();
        std::vector<CKovoOozeDrop*> drops = All<CKovoOozeDrop>(*subLevel);
        ASSERT_EQ(drops.size(), 1u);
        CKovoOozeDrop* drop = drops[0];
        EXPECT_EQ(drop->GetName().rfind("OozeDrop#", 0), 0u);
        EXPECT_FALSE(drop->IsFindableByName());
        EXPECT_EQ(drop->GetBitmap().Get(), drip->GetDropBitmap().Get());
        EXPECT_FLOAT_EQ(drop->m_Scale, 1.0f);
        EXPECT_EQ(drop->GetPosition().y, 100.0f);
        EXPECT_EQ(sound->GetSoundCount(), 1);

        // One step: 20 ms of 9.8 m/s² at 32 units to the metre.
        frame();
        EXPECT_FLOAT_EQ(drop->GetVelocity().y, -20.0f * 9.8f * 0.032f);
        EXPECT_FLOAT_EQ(drop->GetPosition().y, 100.0f - 20.0f * 9.8f * 0.032f * 0.02f);

        // It falls 100 units in about 0.8 s and splashes on the floor.
        // Checked after each frame: the sub-level deletes it at the next one.
        // Frames counted from the first drop's; each new drop plays a sound.
        int frames = 0;
        std::vector<int> dropFrames = {0};
        while (!drop->IsDestroyed() && frames < 100)
        {
            const int sounds = sound->GetSoundCount();
            frame();
            ++frames;
            if (sound->GetSoundCount() > sounds)
                dropFrames.push_back(frames + 1);
        }
        ASSERT_TRUE(drop->IsDestroyed());
        EXPECT_GT(frames, 30);
        EXPECT_LT(frames, 45);
        std::vector<CKovo3DSpriteX*> puffs = All<CKovo3DSpriteX>(*subLevel);
        ASSERT_EQ(puffs.size(), 1u);
        EXPECT_NEAR(puffs[0]->GetPosition().y, 0.0f, 0.01f);
        EXPECT_EQ(puffs[0]->GetPosition().x, 128.0f);
        EXPECT_FLOAT_EQ(puffs[0]->m_Scale, 0.4f / 3.0f);
        EXPECT_GE(puffs[0]->GetVelocity().y, 0.4f * 40.0f);
        EXPECT_LT(puffs[0]->GetVelocity().y, 0.4f * 60.0f);
        EXPECT_TRUE(puffs[0]->IsActive());

        // The 500 ms count from the frame after each drop and run out in the
        // first frame past their end: a drop every 540 ms at 20 ms frames.
        EXPECT_EQ(dropFrames, (std::vector<int>{0, 27}));
        ASSERT_TRUE(drip->OnCommand("disable", nullptr, CNSArgList()));
        const size_t before = All<CKovoOozeDrop>(*subLevel).size();
        for (int i = 0; i < 100; ++i)
            frame();
        EXPECT_LE(All<CKovoOozeDrop>(*subLevel).size(), before);
        EXPECT_TRUE(level.m_Application.m_Errors.empty());

        // A drop that meets nothing (it never moves here) ends after its longest fall.
        auto* lost = new CKovoOozeDrop("OozeDrop#lost");
        lost->SetPosition(Vec3d{128.0f, 100.0f, 128.0f});
        lost->SetGravity(0.0f);
        lost->SetActive(true);
        subLevel->AddGameObject(lost);
        for (int t = 0; t <= CKovoOozeDrop::MAX_FALL_TIME; t += 20)
        {
            frame();
            ASSERT_FALSE(lost->IsDestroyed()) << t;
        }
        frame();
        EXPECT_TRUE(lost->IsDestroyed());
    }),
              0);
}

TEST(KovoOozeDrop, ADropStartsWithTheSpritesDefaultsAndStandardGravity)
{
    CKovoOozeDrop drop("OozeDrop#0");
    EXPECT_FLOAT_EQ(drop.GetGravity(), 9.8f);
    EXPECT_FLOAT_EQ(drop.m_Scale, 20.0f);
    EXPECT_EQ(drop.GetLifeTime().GetLifeTime(), 0);
    EXPECT_EQ(drop.GetVelocity().y, 0.0f);
}
