// The level entities of the effects: a generated level holding an
// EffectSound, an EffectSparkEntity and an EffectWeatherEntity makes the
// three objects through the game's factories, with every field read from
// the record in its place (the records' layouts are checked against the
// world's classes when the sub-level builds its objects).
#include "EffectsTestSupport.h"

#include "KovoEffectSound.h"
#include "KovoEffectSpark.h"
#include "KovoEffectWeather.h"

#include "KovoGOFactoryTemplate.h"

using namespace effectstest;

namespace
{
// Three class layouts and one record of each are appended to the base level. Values chosen to be
// telling: Repeat=1 with MinDelay 0.5 and MaxDelay 1.5, FadeOut and FadeOutTime both 0, the spark
// disabled and the weather with lightning on.
const std::string c_EntityLevel =
    std::string(c_Level) +
    "class EffectSound Origin:point NaloName:string Text:string Repeat:int MinDelay:float MaxDelay:float "
    "SoundFileName:string Enabled:int Positional:int FadeIn:int FadeInTime:float FadeOut:int FadeOutTime:float\n"
    "class EffectSparkEntity NaloName:string Text:string Origin:point Enabled:int Type:int\n"
    "class EffectWeatherEntity NaloName:string Text:string Origin:point Enabled:int Lightning:int Type:int "
    "MinThunderDelay:float MaxThunderDelay:float\n"
    "entity EffectSound Origin=\"10 20 30\" NaloName=Drip Text=water Repeat=1 MinDelay=0.5 MaxDelay=1.5 "
    "SoundFileName=drip.wav Enabled=1 Positional=1 FadeIn=1 FadeInTime=3 FadeOut=0 FadeOutTime=0\n"
    "entity EffectSparkEntity NaloName=Wire Text=zap Origin=\"40 50 60\" Enabled=0 Type=1\n"
    "entity EffectWeatherEntity NaloName=Storm Text=wet Origin=\"70 250 90\" Enabled=1 Lightning=1 Type=1 "
    "MinThunderDelay=4 MaxThunderDelay=8\n";

// One factory per effect, keyed by its entity name and pairing the object class with its record
// struct; the sub-level picks the factory by the record's class when it builds its objects.
void Factories(gametest::CRecordingGame& a_Game)
{
    a_Game.m_Factories.emplace_back(
        new CKovoGOFactoryTemplate<CKovoEffectSound, KovoEffectSoundEntity>(CKovoEffectSound::GetEntityName()));
    a_Game.m_Factories.emplace_back(
        new CKovoGOFactoryTemplate<CKovoEffectSpark, KovoEffectSparkEntity>(CKovoEffectSpark::GetEntityName()));
    a_Game.m_Factories.emplace_back(
        new CKovoGOFactoryTemplate<CKovoEffectWeather, KovoEffectWeatherEntity>(CKovoEffectWeather::GetEntityName()));
}

class KovoEffectEntities : public EffectsTest
{
};
} // namespace

TEST_F(KovoEffectEntities, AGeneratedLevelMakesTheEffectsFromTheirRecords)
{
    // The sound file and the five raindrop bitmaps are written before the run, so the sound
    // definition and the weather drops have files to load.
    WriteWav("drip.wav", 0.1);
    for (int ring = 1; ring <= 5; ++ring)
        WriteBitmap("Raindrop" + std::to_string(ring) + ".bmp", 0xFFFFFF);
    Run([] {
        Start start(c_EntityLevel, Factories);
        ASSERT_TRUE(start.m_Ready);
        EXPECT_TRUE(start.m_Application.m_Errors.empty()) << start.m_Application.m_Errors.front();

        auto* sound = dynamic_cast<CKovoEffectSound*>(start.m_SubLevel->FindGameObjectByNaloName("Drip"));
        ASSERT_NE(sound, nullptr);
        // The object name is the NaloName followed by '#' and a suffix, so only the prefix is
        // checked.
        EXPECT_EQ(sound->GetName().rfind("Drip#", 0), 0u);
        EXPECT_EQ(sound->GetExtraName(), "water");
        EXPECT_TRUE(sound->IsActive());
        EXPECT_EQ(sound->GetPosition().z, 30.0f);
        // Repeat=1 does not loop the sound; repeats come from the repeat timer checked below.
        EXPECT_FALSE(sound->GetLoop());
        EXPECT_EQ(sound->GetFadeState(), CKovoEffectSound::FADE_IN);
        EXPECT_EQ(sound->GetFadeInTime(), 3.0f);
        EXPECT_EQ(sound->GetFadeOutTime(), 2.0f) << "0 keeps the default";
        EXPECT_TRUE(sound->GetSoundDef().IsNotNull());
        // The sound itself exists only after a frame has run; before it only the definition is
        // loaded.
        start.Run(20);
        ASSERT_TRUE(sound->GetSound().IsNotNull());
        EXPECT_TRUE(sound->GetSound()->GetIsPositioned());
        // The pause is drawn between MinDelay and MaxDelay, read in seconds and held in ms: 0.5 s
        // to 1.5 s gives 500 up to 1500.
        const int32_t pause = sound->GetRepeatTimer().GetLifeTime();
        EXPECT_GE(pause, 500);
        EXPECT_LT(pause, 1500);

        auto* spark = dynamic_cast<CKovoEffectSpark*>(start.m_SubLevel->FindGameObjectByNaloName("Wire"));
        ASSERT_NE(spark, nullptr);
        EXPECT_EQ(spark->GetExtraName(), "zap");
        // Enabled=0 in the record leaves the spark inactive.
        EXPECT_FALSE(spark->IsActive());
        EXPECT_EQ(spark->GetPosition().y, 50.0f);

        auto* weather = dynamic_cast<CKovoEffectWeather*>(start.m_SubLevel->FindGameObjectByNaloName("Storm"));
        ASSERT_NE(weather, nullptr);
        EXPECT_EQ(weather->GetExtraName(), "wet");
        EXPECT_TRUE(weather->IsActive());
        EXPECT_EQ(weather->GetPosition().y, 250.0f);
        EXPECT_TRUE(weather->GetFlash()) << "lightning on: the first frame flashes";
        EXPECT_EQ(weather->GetDrop(0).Falling, 1);
    });
}
