// The level-placed effects made from a level's entities through the game
// effects' factories: each record read through its checked layout, the
// spout aimed at the entity it references, and a reference to an entity
// without an origin reported with the spout left pointing up.
#include "EffectsTestSupport.h"

#include "MkFlashEffect.h"
#include "MkGameFactoriesTestSupport.h"
#include "MkParticleSystem.h"
#include "MkSavePoint.h"

using namespace effectstest;

namespace
{
// Each class line lists a field name and its type; the spout's Target field has type Target, whose
// only field is Origin. The second test retypes it to Note, which has no Origin.
const std::string c_Classes =
    "class EffectSpoutEntity NaloName:string GroupName:string Origin:point RunTime:float Color1:color Color2:color "
    "CycleColors:int MinDelay:float MaxDelay:float MinLifeTime:float MaxLifeTime:float Enabled:int Scale:float "
    "StartSizePercentage:float EndSizePercentage:float StartAlphaPercentage:float EndAlphaPercentage:float "
    "StartRadius:float MinSpeed:float MaxSpeed:float BitmapFileName:string AlphaBitmapFileName:string "
    "MinAngle:float MaxAngle:float Gravity:float Target:Target\n"
    "class FlashEffect NaloName:string GroupName:string Origin:point Active:int\n"
    "class SavePoint Origin:point NaloName:string GroupName:string Active:int\n"
    "class Target Origin:point\n"
    "class Note Text:string\n";

// The spout sits at 256 20 256 and its target Aim at 356 20 256, so the aim is (100, 0, 0), which
// normalises to x = 1. MinAngle and MaxAngle are both 0, so the launch is expected along that aim
// with y 0.
const std::string c_Entities =
    "entity Target %Name%=Aim Origin=\"356 20 256\"\n"
    "entity Note %Name%=Words Text=hello\n"
    "entity EffectSpoutEntity NaloName=Fountain Origin=\"256 20 256\" MinDelay=0.1 MaxDelay=0.2 MinLifeTime=1 "
    "MaxLifeTime=2 Enabled=1 Scale=1 StartSizePercentage=25 EndSizePercentage=100 StartAlphaPercentage=100 "
    "EndAlphaPercentage=0 StartRadius=3 MinSpeed=5 MaxSpeed=10 BitmapFileName=blast.bmp "
    "AlphaBitmapFileName=blast_a.bmp MinAngle=0 MaxAngle=0 Target=Aim\n"
    "entity FlashEffect NaloName=Flash Origin=\"200 60 200\" Active=0\n"
    "entity SavePoint NaloName=Save Origin=\"300 40 300\" Active=0\n";

class MkEffectEntities : public EffectsTest
{
protected:
    void SetUp() override
    {
        EffectsTest::SetUp();
        for (const char* name : {"blast.bmp", "blast_a.bmp", "kaboom2.bmp", "kaboom2_a.bmp", "energybeam.bmp",
                                 "energybeam_a.bmp", "Coreff.bmp", "Coreff_A.bmp"})
            WriteBitmap(name, 0xFFFFFF);
        WriteWav("Magiev10.wav", 0.2);
    }
};

// Walks the sub-level's game-object list in order and returns the first object of type T with that
// NaloName. Returns nullptr if none matches.
template <class T>
T* Find(Start& a_Start, const std::string& a_NaloName)
{
    for (CKovoGOListIterator it = a_Start.m_SubLevel->GetGameObjectList(); it.IsValid(); it.Next())
        if (auto* object = dynamic_cast<T*>(it.Get()); object != nullptr && object->GetNaloName() == a_NaloName)
            return object;
    return nullptr;
}
} // namespace

TEST_F(MkEffectEntities, TheLevelsSpoutFlashAndSavePointAreMadeAndTheSpoutAimsAtItsTarget)
{
    Run([] {
        // The level text is c_Level, then the class lines, then the entities. AddGameFactories
        // supplies the factories that turn records into effects.
        Start start(std::string(c_Level) + c_Classes + c_Entities, mkeffectstest::AddGameFactories);
        auto* spout = Find<CMkParticleSystem>(start, "Fountain");
        ASSERT_NE(spout, nullptr);
        EXPECT_NEAR(spout->GetDirection().x, 1.0f, 0.0001f);
        EXPECT_NEAR(spout->GetLaunchVelocity(0).y, 0.0f, 0.0001f);
        EXPECT_GT(spout->GetLaunchVelocity(0).x, 0.0f);
        EXPECT_TRUE(spout->IsActive());
        // 256 comes from the spout's own Origin, unaffected by the aim.
        EXPECT_EQ(spout->GetPosition().x, 256.0f);
        ASSERT_NE(Find<CMkFlashEffect>(start, "Flash"), nullptr);
        auto* save = Find<CMkSavePoint>(start, "Save");
        ASSERT_NE(save, nullptr);
        // z 300 is the SavePoint record's Origin "300 40 300".
        EXPECT_EQ(save->GetPosition().z, 300.0f);
        // An aimed spout whose target has an Origin must not raise the missing-Origin report.
        EXPECT_FALSE(start.HasError("Target has no Origin"));
    });
}

TEST_F(MkEffectEntities, ASpoutAimedAtAnEntityWithoutAnOriginIsReportedAndPointsUp)
{
    Run([] {
        std::string classes = c_Classes;
        // 13 is the length of "Target:Target", so only that field's type changes to Note.
        classes.replace(classes.find("Target:Target"), 13, "Target:Note");
        std::string entities = c_Entities;
        // 10 is the length of "Target=Aim". The spout now references Words, a Note with no Origin.
        entities.replace(entities.find("Target=Aim"), 10, "Target=Words");
        Start start(std::string(c_Level) + classes + entities, mkeffectstest::AddGameFactories);
        auto* spout = Find<CMkParticleSystem>(start, "Fountain");
        ASSERT_NE(spout, nullptr);
        EXPECT_TRUE(start.HasError("Target has no Origin"));
        // With no usable target, the spout keeps its default aim straight up, y = 1.
        EXPECT_NEAR(spout->GetDirection().y, 1.0f, 0.0001f);
    });
}
