// The named points that the script natives MkShowAtSpawnPoint and
// MkSetSavePoint look up come from the level's world file: whatever
// EffectEndPoint classes and records a level brings, and whatever name the
// script asks for, the lookup must neither crash nor read records of another
// shape. The input's first line is the name, the rest class and entity lines
// added to a fixed room and compiled by the level writer.
#include "IKovoPlayer.h"
#include "IKovoPlayerGameProperties.h"
#include "IMKPlayer.h"
#include "IMkCutScene.h"
#include "IMkPlayerProperties.h"
#include "IMkSoundWrapper.h"
#include "KovoGameObject.h"
#include "KovoScriptNatives.h"

#include "FuzzLevelSubLevel.h"

#include "NaloAssert.h"
#include "NaloException.h"

#include <cstdint>
#include <string>

namespace
{
class CProperties : public IKovoPlayerGameProperties, public IMkPlayerProperties
{
public:
    bool IsGodMode() override { return false; }
    void SetGodMode(bool) override {}
    void GiveAll() override {}
    void GiveAllButKeys() override {}
    bool HasKeyItem(const std::string&) const override { return false; }
    bool GiveKeyItem(const std::string&) override { return true; }
    void EnableWeapons(bool) override {}
    void LooseAllWeapons() override {}
    void SetRespawnPoint(const Vec3d& a_Position, float) override { m_Respawn = a_Position; }
    Vec3d GetRespawnPosition() override { return m_Respawn; }
    float GetRespawnAngle() override { return 0.0f; }
    Vec3d m_Respawn = {0.0f, 0.0f, 0.0f};
};

class CQuiet : public IMkCutScene, public IMkSoundWrapper
{
public:
    void Start(float) override {}
    void Stop(float) override {}
    void Say(const std::string&) override {}
    bool PlaySound(const std::string&) override { return true; }
};

class CPlace : public CKovoGO
{
public:
    using CKovoGO::CKovoGO;
    Vec3d GetPosition() override { return m_Position; }
    bool SetPosition(const Vec3d& a_Position) override
    {
        m_Position = a_Position;
        return true;
    }
    Vec3d m_Position = {0.0f, 0.0f, 0.0f};
};

// The hero, placed where the natives say; its actor is itself.
class CHero : public CPlace, public IKovoPlayer, public IMKPlayer
{
public:
    CHero() : CPlace("Hero") {}
    // The lookup of points never asks for it.
    IKovoTextCommunicator* GetCommunicator() const override
    {
        NaloAssertFailed("m_Communicator != 0", __FILE__, __LINE__, std::string());
    }
    IKovoPlayerGameProperties* GetGameProperties() const override { return &m_Properties; }
    Vec3d AddEyeHeight(const Vec3d& a_Position) const override { return a_Position; }
    void PlaceAt(const Vec3d& a_Position, float) override { m_Position = a_Position; }
    void Respawn(const Vec3d& a_Position, float) override { m_Position = a_Position; }
    CKovoGO& GetActor() override { return *this; }
    IMkCutScene* GetCutScene() override { return &m_Quiet; }
    IMkSoundWrapper& GetSoundWrapper() override { return m_Quiet; }
    void EnableSkill(int) override {}
    bool HasAllPotions(int) override { return false; }
    void SetHintMotion(int) override {}
    mutable CProperties m_Properties;
    CQuiet m_Quiet;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_Data, size_t a_Size)
{
    CKovoSubLevel& subLevel = FuzzLevelSubLevel("scriptpoints");
    const std::string input(reinterpret_cast<const char*>(a_Data), a_Size);
    const size_t lineEnd = input.find('\n');
    const std::string name = input.substr(0, lineEnd);
    const std::string lines = lineEnd == std::string::npos ? std::string() : input.substr(lineEnd + 1);
    if (FuzzLoadLevelLines(subLevel, lines))
    {
        auto* hero = new CHero();
        subLevel.AddGameObject(hero);
        subLevel.SetPlayer(hero);
        NSMkShowAtSpawnPoint(CNSArgList(CNSVnt(name), CNSVnt(int32_t{3})));
        NSMkSetSavePoint(CNSArgList(CNSVnt(name), CNSVnt(int32_t{6})));
        NSRespawnPlayer(CNSArgList(CNSVnt("")));
    }
    subLevel.Exit();
    return 0;
}
