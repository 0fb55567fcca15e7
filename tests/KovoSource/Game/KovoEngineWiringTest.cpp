// The engine wrapper with its real parts: the sound system and the
// actor-definition manager made by CKovoEngineParts, and the game objects'
// default link reaching the wrapper's current camera and sound system.
#include "KovoActorDefMgr.h"
#include "KovoEngine.h"
#include "KovoEngineLink.h"
#include "KovoEngineParts.h"
#include "KovoEngineWrapperLink.h"
#include "KovoGameResources.h"
#include "KovoSoundSystem.h"

#include "EngineTestSupport.h"

#include "Sound/PlatformSound.h"
#include "WavWriter/WavWriter.h"

using namespace enginetest;

namespace
{
// This fixture writes Sounds/SecretFound.wav into the engine folder, so playing that sound through
// the link has a file to load.
class KovoEngineWiring : public EngineFolder
{
protected:
    void SetUp() override
    {
        EngineFolder::SetUp();
        PutDrivers(SOFTWARE);
        std::filesystem::create_directories(m_Folder / "Sounds");
        // ASSERT_TRUE inside SetUp stops the test if the sound file can't be written.
        ASSERT_TRUE(WavWriter::WriteFile((m_Folder / "Sounds" / "SecretFound.wav").string(),
                                         WavWriter::ConstantLevel(1, PLATFORM_SOUND_NULL_RATE, 16,
                                                                  PLATFORM_SOUND_NULL_RATE, 20000)));
    }
};
} // namespace

TEST_F(KovoEngineWiring, TheRealPartsServeTheGameObjectsLink)
{
    // The whole scenario runs through kovotest::RunInChild, and the test passes only if that
    // returns 0.
    ASSERT_EQ(kovotest::RunInChild(m_Folder,
                                   [] {
                                       RecordChecks();
                                       // Before parts or an engine exist, the link lookup finds
                                       // nothing.
                                       EXPECT_EQ(CKovoEngineLink::Find(), nullptr); // no wrapper yet
                                       CKovoEngineParts parts;
                                       // The parts are set before Instance() and Init so that Init
                                       // uses them. They are a local, so SetParts(nullptr) comes
                                       // after FreeInstance and before the scope ends.
                                       CKovoEngine::SetParts(&parts);
                                       CNaloMainWindow& window = CNaloMainWindow::CreateInstance();
                                       window.Create(nullptr, "Mirkel", 400, 300, false);
                                       bool userAbort = false;
                                       CKovoEngine& engine = CKovoEngine::Instance();
                                       ASSERT_TRUE(engine.Init(nullptr, window, userAbort));
                                       auto* sound = dynamic_cast<CKovoSoundSystem*>(engine.GetSoundSystem());
                                       ASSERT_NE(sound, nullptr);
                                       EXPECT_NE(dynamic_cast<CKovoActorDefMgr*>(engine.GetActorDefMgr()), nullptr);

                                       CKovoEngineLink* link = CKovoEngineLink::Find();
                                       ASSERT_NE(dynamic_cast<CKovoEngineWrapperLink*>(link), nullptr);
                                       // The position set on the engine's camera must come back
                                       // through the link unchanged: (10, 20, -30).
                                       engine.GetCurrentCamera()->SetPosition(10.0f, 20.0f, -30.0f);
                                       Vec3d position = {0.0f, 0.0f, 0.0f};
                                       ASSERT_TRUE(link->GetCurrentCameraPosition(&position));
                                       EXPECT_EQ(position.x, 10.0f);
                                       EXPECT_EQ(position.y, 20.0f);
                                       EXPECT_EQ(position.z, -30.0f);
                                       ASSERT_TRUE(link->HasSoundSystem());
                                       // After playing, the sound system's definition manager must
                                       // hold a definition for SecretFound.wav, the file written
                                       // in SetUp.
                                       link->PlaySoundFile(g_SoundSecretFound);
                                       EXPECT_TRUE(sound->GetSoundDefMgr().FindSoundDef("SecretFound.wav").IsNotNull());

                                       // Freeing the engine must also remove the link, which is
                                       // checked once the parts are cleared.
                                       CKovoEngine::FreeInstance(engine);
                                       CKovoEngine::SetParts(nullptr);
                                       EXPECT_EQ(CKovoEngineLink::Find(), nullptr);
                                   }),
              0);
}
