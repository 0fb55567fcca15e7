// The makers behind the level effects' seams: with them installed an
// explosion in a generated level gets the real damage, light, shockwave and
// rubble cells and lights, hurts and smokes; a spark generator's light is a
// dynamic light made from its description.
#include "KovoExplosionCellMakers.h"

#include "KovoCreateLightCell.h"
#include "KovoDamageCell.h"
#include "KovoLight.h"
#include "KovoRubbleCell.h"
#include "KovoShockwaveCell.h"

#include "KovoExplosionA.h"
#include "KovoSpriteParticle.h"

#include "KovoCamera.h"
#include "KovoSubLevel.h"

#include "AssertTestSupport.h"
#include "RealEngineTestSupport.h"

#include "Engine/Xform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace
{
// Uses the engine folder fixture unchanged.
class KovoExplosionCellMakers : public enginetest::EngineFolder
{
};

// Counts the objects of type T in the sub-level's list that are not destroyed.
template <class T>
int Live(CKovoSubLevel& a_SubLevel)
{
    int count = 0;
    for (CKovoGOListIterator it = a_SubLevel.GetGameObjectList(); it.IsValid(); it.Next())
        count += dynamic_cast<T*>(it.Get()) != nullptr && !it.Get()->IsDestroyed() ? 1 : 0;
    return count;
}
} // namespace

TEST_F(KovoExplosionCellMakers, AnExplosionGetsTheRealCellsAndLightsHurtsAndSmokes)
{
    // The run uses the software drivers.
    PutDrivers(enginetest::SOFTWARE);
    // The whole scenario runs in a child process inside m_Folder; 0 means it passed.
    ASSERT_EQ(kovotest::RunInChild(m_Folder, [] {
                  // Eight 16×16 frames of the explosion picture, each with its _a bitmap, are
                  // written into the working folder.
                  for (int i = 1; i <= 8; ++i)
                      for (const char* suffix : {".bmp", "_a.bmp"})
                          enginetest::WriteBitmap(std::filesystem::current_path(),
                                                  "Explosie0" + std::to_string(i) + suffix, 16, 16, 0xFF8000);
                  worldtest::CRealEngineLevel level("Blast.bsp", worldtest::c_Level, worldtest::InstallFactories);
                  ASSERT_TRUE(level.m_Ready);
                  // Installed before the explosion is made, so its cells come from these makers.
                  CKovoExplosionCellMakers::Install();
                  CKovoSubLevel& subLevel = *level.m_SubLevel;
                  // The player stands on the floor below the explosion; the camera is placed near
                  // the blast.
                  auto* player = new gametest::CRecordingGO("Player#0", Vec3d{128.0f, 0.0f, 128.0f});
                  subLevel.AddGameObject(player);
                  subLevel.SetPlayer(player);
                  Xform eye;
                  Xform_SetIdentity(&eye);
                  Xform_SetTranslation(&eye, 128.0f, 40.0f, 150.0f);
                  CKovoEngine::Instance().GetPlayerCamera()->SetTransform(eye);

                  auto* explosion = new CKovoExplosionA();
                  explosion->m_Type = 2;
                  explosion->SetActive(true);
                  explosion->SetPosition(Vec3d{128.0f, 40.0f, 128.0f});
                  subLevel.AddGameObject(explosion);
                  CKovoAnimation& animation = explosion->GetAnimation();
                  int damages = 0, lights = 0, waves = 0, rubble = 0;
                  for (int i = 0; i < animation.GetCellCount(); ++i)
                  {
                      CKovoAnimationCell* cell = animation.GetCell(i);
                      if (auto* damage = dynamic_cast<CKovoDamageCell*>(cell))
                      {
                          ++damages;
                          // The first damage cell reaches 175 and the second 140.
                          EXPECT_EQ(damage->GetRadius(), damages == 1 ? 175 : 140);
                      }
                      lights += dynamic_cast<CKovoCreateLightCell*>(cell) != nullptr ? 1 : 0;
                      waves += dynamic_cast<CKovoShockwaveCell*>(cell) != nullptr ? 1 : 0;
                      rubble += dynamic_cast<CKovoRubbleCell*>(cell) != nullptr ? 1 : 0;
                  }
                  EXPECT_EQ(damages, 2);
                  EXPECT_EQ(lights, 1);
                  EXPECT_EQ(waves, 1);
                  EXPECT_EQ(rubble, 1);

                  // The explosion's frames: a light, the player hurt, then smoke.
                  level.Step();
                  level.Step();
                  // Exactly one light is live, and the global light count agrees.
                  EXPECT_EQ(Live<CKovoLight>(subLevel), 1);
                  EXPECT_EQ(CKovoLight::GetLightCount(), 1);
                  EXPECT_FALSE(player->m_Damage.empty());
                  // After 20 more frames, smoke particles are live.
                  for (int i = 0; i < 20; ++i)
                      level.Frame();
                  EXPECT_GT(Live<CKovoSpriteParticle>(subLevel), 0);

                  // A spark generator's light: the description made into a dynamic light.
                  KovoLightDescription description;
                  description.RadiusA = 35.0f;
                  description.RadiusZ = 100.0f;
                  description.RadiusFunction = "aza";
                  description.RadiusFunctionTime = 0.15f;
                  // The seam turns the description into a light named as given.
                  IKovoLight* made = IKovoLight::Seam::Make(std::string("Spark#7"), description);
                  ASSERT_NE(made, nullptr);
                  auto* light = dynamic_cast<CKovoLight*>(made->GetGameObject());
                  ASSERT_NE(light, nullptr);
                  EXPECT_EQ(light->GetName(), "Spark#7");
                  // The radius comes from RadiusZ and the start radius from RadiusA.
                  EXPECT_EQ(light->GetRadius(), 100.0f);
                  EXPECT_EQ(light->GetRadiusA(), 35.0f);
                  ASSERT_NE(light->GetRadiusInterpolator(), nullptr);
                  // The fourth component, 7, does not reach the light: its alpha reads 255.
                  const float blue[4] = {0.0f, 0.0f, 255.0f, 7.0f};
                  made->SetColor(blue);
                  EXPECT_EQ(light->GetColor().a, 255.0f);
                  // The light is deleted here by the test.
                  delete light;

                  // After Remove, the seam makes no light.
                  CKovoExplosionCellMakers::Remove();
                  EXPECT_EQ(IKovoLight::Seam::Make(std::string("Spark#8"), description), nullptr);
              }),
              0);
}
