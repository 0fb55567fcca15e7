// Dynamic lights: the radius and colour functions, the active and life
// times and the script commands on a light of its own; in a generated level
// on SoftDrv the engine light taken from radius 1 on (32 per world), the
// room lit by it, the linked corona's colour and size factor, and a
// model-bound light that follows its model with one cell.
#include "LightsTestSupport.h"

#include "KovoChangeLightPositionCell.h"
#include "KovoEffectCorona.h"

#include "KovoInterpolator.h"

#include "World/World.h"

#include <Nalo-Script>

#include <algorithm>
#include <memory>

using namespace lightstest;

namespace
{
class KovoLight : public kovotest::TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        SetNaloAssertHandler(kovotest::RecordingHandler);
        CKovoApplicationLink::Install(&m_Application);
    }
    void TearDown() override
    {
        CKovoApplicationLink::Install(nullptr);
        TempFolderTest::TearDown();
    }
    bool HasError(const std::string& a_Text) const
    {
        for (const std::string& error : m_Application.m_Errors)
            if (error.find(a_Text) != std::string::npos)
                return true;
        return false;
    }
    gametest::CRecordingApplication m_Application;
};

CNSArgList Number(double a_Value)
{
    return CNSArgList{CNSVnt(a_Value)};
}
} // namespace

TEST_F(KovoLight, TheRadiusFunctionRunsWhileTheActiveTimeRunsAndTheLightDiesAfterItsLife)
{
    CKovoLight light("DynamicLight#0");
    EXPECT_EQ(light.GetRadius(), 0.0f);
    EXPECT_TRUE(light.GetStartAtZ());
    light.SetRadiusAZ(35.0f, 100.0f);
    // "aza" over 0.15 s: up from A to Z and back.
    light.SetRadiusFunction("aza", 0.15f, 1);
    ASSERT_NE(light.GetRadiusInterpolator(), nullptr);
    light.SetActiveTime(200);
    light.SetLifeTime(400);
    // Three letters of 50 ms: frames of 25 ms meet A, the middle and Z.
    constexpr int32_t step = 25;
    std::vector<float> radii;
    int32_t now = 1000;
    for (; now < 1000 + 5 * step; now += step)
    {
        light.OnFrameCall(now, step);
        radii.push_back(light.GetRadius());
    }
    EXPECT_EQ(radii, (std::vector<float>{35.0f, 67.5f, 100.0f, 67.5f, 35.0f}));
    // Once the active time has passed the radius is 0 and stays 0.
    for (; now <= 1300; now += step)
        light.OnFrameCall(now, step);
    EXPECT_EQ(light.GetRadius(), 0.0f);
    EXPECT_NE(light.GetRadiusInterpolator(), nullptr);
    EXPECT_FALSE(light.IsDestroyed());
    for (; now <= 1450; now += step)
        light.OnFrameCall(now, step);
    EXPECT_TRUE(light.IsDestroyed());

    // A time of 0 removes the function.
    light.SetRadiusFunction("aza", 0.0f, 1);
    EXPECT_EQ(light.GetRadiusInterpolator(), nullptr);
    EXPECT_ASSERTION(light.SetRadiusAZ(50.0f, 10.0f), "m_RadiusZ >= m_RadiusA");
}

TEST_F(KovoLight, TheColourFunctionRunsFromStartToEndWithFullAlpha)
{
    CKovoLight light("DynamicLight#0");
    light.SetColorRange(geRGBA{0.0f, 100.0f, 200.0f, 7.0f}, geRGBA{200.0f, 100.0f, 0.0f, 9.0f});
    light.SetColorFunction("az", 0.1f, 1);
    light.OnFrameCall(1000, 0);
    EXPECT_FLOAT_EQ(light.GetColor().r, 0.0f);
    EXPECT_FLOAT_EQ(light.GetColor().b, 200.0f);
    EXPECT_FLOAT_EQ(light.GetColor().a, 255.0f);
    light.OnFrameCall(1025, 25);
    light.OnFrameCall(1050, 25);
    EXPECT_GT(light.GetColor().r, 0.0f);
    EXPECT_FLOAT_EQ(light.GetColor().g, 100.0f);
    EXPECT_FLOAT_EQ(light.GetColor().r + light.GetColor().b, 200.0f);
    // SetColor keeps red, green and blue and sets alpha to 255.
    light.SetColor(geRGBA{1.0f, 2.0f, 3.0f, 4.0f});
    EXPECT_FLOAT_EQ(light.GetColor().a, 255.0f);
}

TEST_F(KovoLight, CommandsCheckTheirArgumentsAndSwitchTheLight)
{
    CKovoLight light("DynamicLight#0");
    light.SetNaloName("Lamp");
    light.SetRadiusAZ(20.0f, 80.0f);
    light.SetRadiusFunction("az", 1.0f, 2);

    struct Refused
    {
        const char* Command;
        CNSArgList Arguments;
        const char* Message;
    };
    const Refused refused[] = {
        {"SetRadius", Number(0.0), "SetRadius( '"},
        {"setradius", Number(-5.0), "invalid radius-value"},
        {"SetRadius", CNSArgList{}, "invalid radius-value"},
        {"SetRadius", CNSArgList{CNSVnt(std::string("big"))}, "invalid radius-value"},
        {"SetRadius", CNSArgList{CNSVnt(1.0), CNSVnt(2.0)}, "invalid radius-value"},
        {"SetRadiusTime", CNSArgList{CNSVnt(std::string("x"))}, "SetRadiusTime( "},
        {"SetRadiusTime", CNSArgList{}, "invalid time-value"},
    };
    for (const Refused& c : refused)
    {
        m_Application.m_Errors.clear();
        EXPECT_FALSE(light.OnCommand(c.Command, nullptr, c.Arguments)) << c.Command;
        EXPECT_TRUE(HasError(c.Message)) << c.Command << " " << c.Message;
    }
    EXPECT_EQ(light.GetRadius(), 0.0f);

    EXPECT_TRUE(light.OnCommand("SetRadius", nullptr, Number(42.5)));
    EXPECT_FLOAT_EQ(light.GetRadius(), 42.5f);
    // A new time keeps the text and the kind.
    EXPECT_TRUE(light.OnCommand("SetRadiusTime", nullptr, Number(2.0)));
    ASSERT_NE(light.GetRadiusInterpolator(), nullptr);
    EXPECT_EQ(light.GetRadiusInterpolator()->GetInterpolateTime(), 2000);
    EXPECT_EQ(light.GetRadiusInterpolator()->GetFunctionValues(), "az");
    EXPECT_TRUE(light.OnCommand("SetRadiusTime", nullptr, Number(0.0)));
    EXPECT_EQ(light.GetRadiusInterpolator(), nullptr);

    // Start at Z: "enable" gives radius Z; "disable" 0.
    EXPECT_TRUE(light.OnCommand("DISABLE", nullptr, CNSArgList{}));
    EXPECT_FALSE(light.IsActive());
    EXPECT_EQ(light.GetRadius(), 0.0f);
    EXPECT_TRUE(light.OnCommand("enable", nullptr, CNSArgList{}));
    EXPECT_TRUE(light.IsActive());
    EXPECT_EQ(light.GetRadius(), 80.0f);
    light.SetStartAtZ(false);
    light.OnCommand("disable", nullptr, CNSArgList{});
    light.OnCommand("enable", nullptr, CNSArgList{});
    EXPECT_EQ(light.GetRadius(), 20.0f);
}

namespace
{
class KovoLightEngine : public EngineCase
{
};

// Lamp lights the far wall of room 1 and drives the corona Glow in room 2;
// Dim starts dark with start at A; Lift rides the lift model; Bad names a
// corona without NaloName.
const char* const c_LightLevel =
    "entity EffectCoronaEntity %Name%=Glow NaloName=Glow Origin=\"500 64 200\" Enabled=1 RadiusMin=10 RadiusMax=20 "
    "RadiusDistanceMin=100 RadiusDistanceMax=1000 FadeTime=0.5 Color=\"255 255 0\" AlphaBitmapFileName=Coreff_a.bmp\n"
    "entity EffectCoronaEntity %Name%=Nameless Origin=\"500 64 100\" Enabled=1 RadiusMin=10 RadiusMax=20 "
    "RadiusDistanceMin=100 RadiusDistanceMax=1000 FadeTime=0.5 Color=\"255 255 0\" AlphaBitmapFileName=Coreff_a.bmp\n"
    "entity DynamicLightEntity NaloName=Lamp Origin=\"128 64 30\" RadiusA=50 RadiusZ=150 RadiusFunctionType=1 "
    "RadiusFunction=az RadiusFunctionTime=0 ColorA=\"10 10 10\" ColorZ=\"255 255 255\" ColorFunctionType=1 "
    "ColorFunction=az ColorFunctionTime=0 ActiveAtStart=1 Corona=Glow StartAtZ=1\n"
    "entity DynamicLightEntity NaloName=Dim Origin=\"30 64 128\" RadiusA=60 RadiusZ=90 ColorA=\"0 255 0\" "
    "ColorZ=\"255 0 0\" ActiveAtStart=0 StartAtZ=0\n"
    "entity DynamicLightEntity NaloName=Lift Origin=\"580 20 220\" RadiusA=0 RadiusZ=100 RadiusFunctionType=1 "
    "RadiusFunction=za RadiusFunctionTime=0.2 ColorA=\"255 255 255\" ColorZ=\"255 255 255\" Model=Lift_model "
    "ActiveAtStart=1 StartAtZ=1\n"
    "entity DynamicLightEntity NaloName=Bad Origin=\"30 64 30\" RadiusA=5 RadiusZ=9 ActiveAtStart=1 "
    "Corona=Nameless StartAtZ=1\n";
} // namespace

TEST_F(KovoLightEngine, ALightHoldsAnEngineLightFromRadiusOneLightsTheRoomAndSizesItsCorona)
{
    RunInChild([] {
        effectstest::Start start(c_LightLevel, c_DimRooms);
        ASSERT_TRUE(start.m_Ready);
        start.Look(128.0f, 64.0f, 240.0f, 0.0f);
        start.Run(1, 20);
        const uint32_t dark = Middle(start, start.RenderFrame());

        // Made from the record: named after it, colour and radius Z, not yet in a world.
        auto* record = static_cast<KovoDynamicLightEntity*>(
            start.m_SubLevel->GetEntityList().GetEntityList(CKovoLight::GetEntityName())->GetEntity(0));
        CKovoLight* lamp = CKovoLight::CreateFromEntity(record);
        EXPECT_EQ(lamp->GetName().rfind("Lamp#", 0), 0u);
        EXPECT_EQ(lamp->GetNaloName(), "Lamp");
        EXPECT_EQ(lamp->GetRadius(), 150.0f);
        EXPECT_EQ(lamp->GetColor().g, 255.0f);
        EXPECT_EQ(lamp->GetEngineLight(), nullptr);
        EXPECT_EQ(CKovoLight::GetLightCount(), 0);
        start.m_SubLevel->AddGameObject(lamp);
        // The corona's record is followed in the world it lives in.
        EXPECT_EQ(lamp->GetCoronaNaloName(), "Glow");
        EXPECT_NE(lamp->GetEngineLight(), nullptr);
        EXPECT_EQ(CKovoLight::GetLightCount(), 1);
        start.Run(1, 20);
        const uint32_t lit = Middle(start, start.RenderFrame());
        EXPECT_GT(effectstest::Brightness(lit), effectstest::Brightness(dark) + 60) << std::hex << lit << " " << dark;

        // The corona gets the colour and radius / max(A, Z).
        auto* glow = dynamic_cast<CKovoEffectCorona*>(start.m_SubLevel->FindGameObjectByNaloName("Glow"));
        ASSERT_NE(glow, nullptr);
        EXPECT_FLOAT_EQ(glow->GetSizeFactor(), 1.0f);
        EXPECT_FALSE(lamp->GetCoronaUpdatePending());
        lamp->SetRadius(75.0f);
        start.Run(1, 20);
        EXPECT_FLOAT_EQ(glow->GetSizeFactor(), 0.5f);
        // The same radius again changes nothing, not even the corona.
        lamp->SetRadius(75.0f);
        EXPECT_FALSE(lamp->GetCoronaUpdatePending());

        // Below 1 the engine light goes back and the room is dark; from 1 on it returns.
        lamp->SetRadius(0.7f);
        EXPECT_EQ(lamp->GetEngineLight(), nullptr);
        EXPECT_EQ(CKovoLight::GetLightCount(), 0);
        start.Run(1, 20);
        EXPECT_EQ(Middle(start, start.RenderFrame()), dark);
        lamp->SetRadius(1.0f);
        EXPECT_NE(lamp->GetEngineLight(), nullptr);
        EXPECT_EQ(CKovoLight::GetLightCount(), 1);

        // "disable" darkens the light and switches the corona off; "enable" the reverse.
        EXPECT_TRUE(lamp->OnCommand("disable", nullptr, CNSArgList{}));
        EXPECT_EQ(CKovoLight::GetLightCount(), 0);
        EXPECT_FALSE(glow->IsActive());
        EXPECT_FLOAT_EQ(glow->GetSizeFactor(), 0.0f);
        EXPECT_TRUE(lamp->OnCommand("enable", nullptr, CNSArgList{}));
        EXPECT_EQ(lamp->GetRadius(), 150.0f);
        EXPECT_TRUE(glow->IsActive());
        EXPECT_TRUE(lamp->OnCommand("SetRadius", nullptr, CNSArgList{CNSVnt(75.0)}));
        EXPECT_FLOAT_EQ(glow->GetSizeFactor(), 0.5f);

        // Seen from room 2 the corona grows; behind the wall it fades out
        // although the light keeps its size factor.
        start.Look(420.0f, 64.0f, 200.0f, -c_HalfPi);
        start.Run(100, 20);
        EXPECT_GT(glow->GetRadius(), 9.0f);
        start.Look(128.0f, 64.0f, 240.0f, 0.0f);
        start.Run(50, 20);
        EXPECT_EQ(glow->GetRadius(), 0.0f);
        EXPECT_FLOAT_EQ(glow->GetSizeFactor(), 0.5f);
        // With radius Z 0 the corona gets the size factor 0.
        lamp->SetRadiusAZ(0.0f, 0.0f);
        lamp->UpdateCorona();
        EXPECT_FLOAT_EQ(glow->GetSizeFactor(), 0.0f);

        // A light that leaves its sub-level gives its engine light back.
        start.m_SubLevel->RemoveGameObject(lamp);
        EXPECT_EQ(CKovoLight::GetLightCount(), 0);
        delete lamp;

        // Dim starts inactive with start at A: dark until enabled, then radius A.
        CKovoLight* dim = AddLightFromLevel(start, 1);
        EXPECT_FALSE(dim->IsActive());
        EXPECT_EQ(dim->GetRadius(), 0.0f);
        EXPECT_EQ(dim->GetColor().g, 255.0f);
        dim->OnCommand("enable", nullptr, CNSArgList{});
        EXPECT_EQ(dim->GetRadius(), 60.0f);
        EXPECT_EQ(CKovoLight::GetLightCount(), 1);
        // A corona name that finds a light, not a corona: reported, and the
        // light stops looking.
        dim->SetCoronaNaloName("dim");
        dim->UpdateCorona();
        EXPECT_TRUE(start.HasError("in stead of a corona"));
        EXPECT_EQ(dim->GetCoronaNaloName(), "");

        // A corona without NaloName is reported.
        AddLightFromLevel(start, 3);
        EXPECT_TRUE(start.HasError("Dynamiclight 'Bad' cannot update Corona without NaloName"));
    });
}

TEST_F(KovoLightEngine, AWorldLendsThirtyTwoLightsAndALightWithoutOneTriesAgain)
{
    RunInChild([] {
        effectstest::Start start(c_LightLevel, c_DimRooms);
        ASSERT_TRUE(start.m_Ready);
        std::vector<CKovoLight*> lights;
        for (int i = 0; i < 33; ++i)
        {
            auto* light = new CKovoLight(CKovoGO::MakeUniqueName("DynamicLight"));
            light->SetPosition(Vec3d{128.0f, 64.0f, 128.0f});
            light->SetRadius(20.0f);
            start.m_SubLevel->AddGameObject(light);
            lights.push_back(light);
        }
        EXPECT_EQ(CKovoLight::GetLightCount(), 32);
        CKovoLight* last = lights.back();
        EXPECT_EQ(last->GetEngineLight(), nullptr);
        EXPECT_EQ(last->GetRadius(), 20.0f);
        lights.front()->SetRadius(0.0f);
        EXPECT_EQ(CKovoLight::GetLightCount(), 31);
        last->SetRadius(0.0f);
        last->SetRadius(20.0f);
        EXPECT_NE(last->GetEngineLight(), nullptr);
        EXPECT_EQ(CKovoLight::GetLightCount(), 32);
    });
}

TEST_F(KovoLightEngine, AModelBoundLightFollowsItsModelWithOneCell)
{
    RunInChild([] {
        effectstest::Start start(c_LightLevel, c_DimRooms);
        ASSERT_TRUE(start.m_Ready);
        CKovoLight* lift = AddLightFromLevel(start, 2);
        ASSERT_NE(lift->GetModel(), nullptr);
        // "za" from 100 down to 0 and back: the engine light goes and comes
        // back every 0.2 s, yet the light keeps one follow cell.
        int taken = 0;
        bool held = lift->GetEngineLight() != nullptr;
        for (int i = 0; i < 60; ++i)
        {
            start.Run(1, 20);
            const bool holds = lift->GetEngineLight() != nullptr;
            taken += holds && !held ? 1 : 0;
            held = holds;
        }
        EXPECT_GE(taken, 4);
        ASSERT_EQ(lift->GetAnimation().GetCellCount(), 1);
        EXPECT_STREQ(lift->GetAnimation().GetCell(0)->GetClassName(), "CKovoChangeLightPositionCell");
        EXPECT_EQ(lift->GetAnimation().GetCell(0)->GetRepeatDelay(), CKovoLight::FOLLOW_MODEL_DELAY);

        // The model rises 40 units: within 100 ms the light rises with it.
        geWorld* world = start.m_SubLevel->GetEngineWorld();
        World_Model* model = lift->GetModel();
        Xform transform;
        geWorld_GetModelXForm(world, model, &transform);
        transform.Translation.y += 40.0f;
        geWorld_SetModelXForm(world, model, &transform);
        start.Run(6, 20);
        EXPECT_FLOAT_EQ(lift->GetPosition().y, lift->GetOrigin().y + transform.Translation.y);
        EXPECT_FLOAT_EQ(lift->GetPosition().x, lift->GetOrigin().x + transform.Translation.x);

        // A light whose context is no light is refused by the cell.
        CKovoChangeLightPositionCell cell(0, "Probe", model);
        gametest::CRecordingGO probe("Probe");
        EXPECT_ASSERTION(cell.DoOnFrameCall(0, 0, true, &probe), "light != NULL");
    });
}

TEST_F(KovoLightEngine, ACoronaRecordOfAnotherShapeIsReportedAndNeverRead)
{
    RunInChild([] {
        // The level's corona class holds its name as a number: the light's
        // link reaches a record the corona layout does not fit.
        std::string rooms = c_DimRooms;
        const std::string named = "class EffectCoronaEntity NaloName:string";
        ASSERT_NE(rooms.find(named), std::string::npos);
        rooms.replace(rooms.find(named), named.size(), "class EffectCoronaEntity NaloName:int");
        effectstest::Start start("entity EffectCoronaEntity %Name%=Odd NaloName=7 Origin=\"500 64 200\" Enabled=1\n"
                                 "entity DynamicLightEntity NaloName=Lamp Origin=\"128 64 30\" RadiusA=50 RadiusZ=150 "
                                 "ActiveAtStart=1 Corona=Odd StartAtZ=1\n",
                                 rooms.c_str());
        ASSERT_TRUE(start.m_Ready);
        CKovoLight* lamp = AddLightFromLevel(start, 0);
        ASSERT_NE(lamp, nullptr);
        EXPECT_TRUE(start.HasError("'Lamp': error: Corona is not an EffectCoronaEntity"));
        EXPECT_EQ(lamp->GetCoronaNaloName(), "");
        start.Run(2, 20);
        EXPECT_EQ(lamp->GetRadius(), 150.0f);
    });
}
