// Recording players for the script natives: a hero that is a framework
// player and the game layer's hero at once, with recording game properties,
// cut scene, sound wrapper and actor; a framework player that is no hero; a
// recording target list; and a game with the program's script environment.
#pragma once

#include "GameTestSupport.h"

#include "IKovoPlayer.h"
#include "IKovoTextCommunicator.h"
#include "IKovoPlayerGameProperties.h"
#include "IMKPlayer.h"
#include "IMkCutScene.h"
#include "IMkPlayerProperties.h"
#include "IMkSoundWrapper.h"
#include "IMkTargetList.h"
#include "KovoPlainGame.h"
#include "KovoScriptEnv.h"

#include "NaloAssert.h"
#include "NaloFormat.h"

#include <string>
#include <vector>

namespace nativestest
{
inline std::string Vec(const Vec3d& a_V)
{
    return NaloFormat("%g %g %g", a_V.x, a_V.y, a_V.z);
}

// Every call the player side saw, in order, as "Call(arguments)".
class RecordingLog
{
public:
    void Add(const std::string& a_Entry) { m_Entries.push_back(a_Entry); }
    std::vector<std::string> m_Entries;
};

// The framework player's game properties.
class RecordingGameProperties : public IKovoPlayerGameProperties
{
public:
    explicit RecordingGameProperties(RecordingLog& a_Log) : m_Log(a_Log) {}
    bool IsGodMode() override { return false; }
    void SetGodMode(bool) override {}
    void GiveAll() override {}
    void GiveAllButKeys() override {}
    bool HasKeyItem(const std::string& a_Name) const override
    {
        m_Log.Add("HasKeyItem(" + a_Name + ")");
        for (const std::string& item : m_KeyItems)
            if (item == a_Name)
                return true;
        return false;
    }
    bool GiveKeyItem(const std::string& a_Name) override
    {
        m_Log.Add("GiveKeyItem(" + a_Name + ")");
        m_KeyItems.push_back(a_Name);
        return true;
    }
    void EnableWeapons(bool a_On) override { m_Log.Add(NaloFormat("EnableWeapons(%d)", a_On ? 1 : 0)); }
    void LooseAllWeapons() override { m_Log.Add("LooseAllWeapons()"); }

    RecordingLog& m_Log;
    std::vector<std::string> m_KeyItems;
};

// The hero's, which keep the respawn point.
class RecordingProperties : public RecordingGameProperties, public IMkPlayerProperties
{
public:
    using RecordingGameProperties::RecordingGameProperties;
    void SetRespawnPoint(const Vec3d& a_Position, float a_Heading) override
    {
        m_Log.Add(NaloFormat("SetRespawnPoint(%s, %g)", Vec(a_Position).c_str(), a_Heading));
        m_RespawnPosition = a_Position;
        m_RespawnAngle = a_Heading;
    }
    Vec3d GetRespawnPosition() override { return m_RespawnPosition; }
    float GetRespawnAngle() override { return m_RespawnAngle; }

    Vec3d m_RespawnPosition = {0.0f, 0.0f, 0.0f};
    float m_RespawnAngle = 0.0f;
};

class RecordingCutScene : public IMkCutScene
{
public:
    explicit RecordingCutScene(RecordingLog& a_Log) : m_Log(a_Log) {}
    void Start(float a_FadeTime) override { m_Log.Add(NaloFormat("CutScene.Start(%g)", a_FadeTime)); }
    void Stop(float a_FadeTime) override { m_Log.Add(NaloFormat("CutScene.Stop(%g)", a_FadeTime)); }
    void Say(const std::string& a_TextKey) override { m_Log.Add("CutScene.Say(" + a_TextKey + ")"); }
    RecordingLog& m_Log;
};

class RecordingSoundWrapper : public IMkSoundWrapper
{
public:
    explicit RecordingSoundWrapper(RecordingLog& a_Log) : m_Log(a_Log) {}
    bool PlaySound(const std::string& a_Name) override
    {
        m_Log.Add("PlaySound(" + a_Name + ")");
        return true;
    }
    RecordingLog& m_Log;
};

// A framework player that is not the hero. Without a communicator or
// properties its accessors fail their checks, as the player's do.
class RecordingPlayer : public gametest::CRecordingGO, public IKovoPlayer
{
public:
    explicit RecordingPlayer(RecordingLog& a_Log, const std::string& a_Name = "Player")
        : CRecordingGO(a_Name), m_Log(a_Log), m_PlainProperties(a_Log), m_Properties(a_Log)
    {
    }
    IKovoTextCommunicator* GetCommunicator() const override
    {
        NALO_ASSERT(m_Communicator != 0);
        return m_Communicator;
    }
    IKovoPlayerGameProperties* GetGameProperties() const override
    {
        NALO_ASSERT(m_GameProperties != 0);
        return m_GameProperties;
    }
    Vec3d AddEyeHeight(const Vec3d& a_Position) const override
    {
        return Vec3d{a_Position.x, a_Position.y + m_EyeHeight, a_Position.z};
    }
    void PlaceAt(const Vec3d& a_Position, float a_Heading) override
    {
        m_Log.Add(NaloFormat("PlaceAt(%s, %g)", Vec(a_Position).c_str(), a_Heading));
    }
    void Respawn(const Vec3d& a_Position, float a_Heading) override
    {
        m_Log.Add(NaloFormat("Respawn(%s, %g)", Vec(a_Position).c_str(), a_Heading));
    }

    RecordingLog& m_Log;
    RecordingGameProperties m_PlainProperties;
    RecordingProperties m_Properties;
    IKovoPlayerGameProperties* m_GameProperties = &m_PlainProperties;
    IKovoTextCommunicator* m_Communicator = nullptr;
    float m_EyeHeight = 50.0f;

protected:
    void DoOnDestroy(CKovoGO* a_By, const Vec3d* a_Position) override
    {
        m_Log.Add(NaloFormat("OnDestroy(%s, %s)", a_By != nullptr ? "by" : "none", a_Position != nullptr ? "at" : "none"));
    }
};

// The hero; its actor is a game object of the sub-level of its own.
class RecordingHero : public RecordingPlayer, public IMKPlayer
{
public:
    explicit RecordingHero(RecordingLog& a_Log)
        : RecordingPlayer(a_Log, "Hero"), m_CutScene(a_Log), m_SoundWrapper(a_Log)
    {
        m_GameProperties = &m_Properties;
    }
    CKovoGO& GetActor() override
    {
        NALO_ASSERT(m_Actor != 0);
        return *m_Actor;
    }
    IMkCutScene* GetCutScene() override { return &m_CutScene; }
    IMkSoundWrapper& GetSoundWrapper() override { return m_SoundWrapper; }
    void EnableSkill(int a_Skill) override { m_Log.Add(NaloFormat("EnableSkill(%d)", a_Skill)); }
    bool HasAllPotions(int a_Skill) override
    {
        m_Log.Add(NaloFormat("HasAllPotions(%d)", a_Skill));
        return a_Skill == m_SkillWithPotions;
    }
    void SetHintMotion(int a_Number) override { m_Log.Add(NaloFormat("SetHintMotion(%d)", a_Number)); }

    RecordingCutScene m_CutScene;
    RecordingSoundWrapper m_SoundWrapper;
    CKovoGO* m_Actor = nullptr;
    int m_SkillWithPotions = 2;
};

class RecordingTargetList : public IMkTargetList
{
public:
    explicit RecordingTargetList(RecordingLog& a_Log) : m_Log(a_Log) { m_Previous = Install(this); }
    ~RecordingTargetList() override { Install(m_Previous); }
    RecordingTargetList(const RecordingTargetList&) = delete;
    RecordingTargetList& operator=(const RecordingTargetList&) = delete;
    void FreezeEnemies() override { m_Log.Add("FreezeEnemies()"); }
    void UnFreezeEnemies() override { m_Log.Add("UnFreezeEnemies()"); }
    RecordingLog& m_Log;
    IMkTargetList* m_Previous = nullptr;
};

// The game with the script environment of the program: the natives reach
// its current sub-level and messages, the sub-levels its factories and the
// environment it declares anew at each world creation. Not started: it has
// no states, fonts or engine.
class ScriptGame : public CKovoPlainGame
{
public:
    ScriptGame() : m_PreviousDeclarer(InstallKovoScriptEnv()) {}
    ~ScriptGame() override { SetScriptEnvDeclarer(m_PreviousDeclarer); }

    // Makes the sub-level current, in "Level1"; null: none is current.
    void Play(const CNaloRCPointer<CKovoSubLevel>& a_SubLevel)
    {
        if (a_SubLevel.IsNull())
        {
            SetCurrentSubLevel(a_SubLevel);
            return;
        }
        CNaloRCPointer<CKovoLevel> level = FindLevelByName("Level1");
        if (level.IsNull())
        {
            level = new CKovoLevel("Level1");
            AddLevel(level);
        }
        if (level->FindSubLevelByName(a_SubLevel->GetName()).IsNull())
            level->AddSubLevel(a_SubLevel);
        SetCurrentLevel(level);
        SetCurrentSubLevel(a_SubLevel);
    }
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        for (const CKovoTextMessage& message : GetMessages())
            texts.push_back(message.m_Text);
        return texts;
    }

    std::vector<CNaloRCPointer<CKovoGOFactory>> m_Factories;

protected:
    void DoRegisterGOFactories() override
    {
        for (const CNaloRCPointer<CKovoGOFactory>& factory : m_Factories)
            AddGOFactory(factory);
    }

private:
    CKovoGame::ScriptEnvDeclarer m_PreviousDeclarer;
};
} // namespace nativestest
