// Test helpers of the framework player: scripted input, game properties
// with a health figure, a recording heads-up display and communicator, a
// player that records its sounds, the game's side that makes it, and a
// fixture that loads a generated level into a sub-level with the player,
// its camera and the way-point graph.
#pragma once

#include "GameTestSupport.h"
#include "NavigationTestSupport.h"

#include "KovoPlayer.h"
#include "KovoPlayerGameLink.h"
#include "KovoPlayerMechanismsLink.h"

#include "KovoSoundFileName.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace playertest
{
// Input the test sets frame by frame; the heading sets the view's yaw.
class CScriptedInput : public CKovoPlayerInput
{
public:
    std::unique_ptr<CKovoPlayerInput> Clone() const override { return std::make_unique<CScriptedInput>(*this); }
    void Reset() override { ++m_Resets; }
    void Update() override { ++m_Updates; }
    void SetHeading(float a_Heading) override { m_View.y = a_Heading; }
    void AddHeading(float a_Angle) override { m_View.y += a_Angle; }
    void Freeze(float a_Roll) override { m_Frozen.push_back(a_Roll); }
    void EndFreeze() override { ++m_EndFreezes; }
    Vec3d GetMoveDirection() override { return m_Direction; }
    Vec3d GetViewAngles() override { return m_View; }
    bool IsWalking() override { return m_Walking; }
    bool IsJumpPressed() override { return m_Jump; }
    bool IsActionPressed() override { return m_Action; }

    Vec3d m_Direction{0.0f, 0.0f, 0.0f};
    Vec3d m_View{0.0f, 0.0f, 0.0f};
    bool m_Walking = false;
    bool m_Jump = false;
    bool m_Action = false;
    int m_Resets = 0;
    int m_Updates = 0;
    int m_EndFreezes = 0;
    std::vector<float> m_Frozen;
};

// Health 100; a loss is refused in god mode or while invulnerable unless forced.
class CHealthProperties : public CKovoPlayerGameProperties
{
public:
    void GiveAll() override { ++m_GiveAll; }
    void GiveAllButKeys() override { ++m_GiveAllButKeys; }
    void SaveToProfile(const CNaloRCPointer<CKovoSubLevel>&) override {}
    void OnEnterSubLevel(CNaloRCPointer<CKovoSubLevel> a_New) override { m_Entered.push_back(a_New.Get()); }
    void OnSubLevelChanged(CNaloRCPointer<CKovoSubLevel>, CNaloRCPointer<CKovoSubLevel>) override { ++m_Changes; }
    void DoOnRender() override { ++m_Renders; }
    bool AddHealth(float a_Amount, bool, bool a_Force) override
    {
        if (a_Amount < 0.0f && !a_Force && (IsGodMode() || IsInvulnerable()))
            return false;
        m_Health += a_Amount;
        m_Changed.push_back(a_Amount);
        return true;
    }
    bool IsDead() override { return m_Health <= 0.0f; }
    float GetHealth() override { return m_Health; }
    void RestoreHealth() override { m_Health = 100.0f; }
    void EnableWeapons(bool) override {}
    void LooseAllWeapons() override {}

    float m_Health = 100.0f;
    std::vector<float> m_Changed;
    std::vector<CKovoSubLevel*> m_Entered;
    int m_Changes = 0;
    int m_Renders = 0;
    int m_GiveAll = 0;
    int m_GiveAllButKeys = 0;
};

class CRecordingHUD : public IKovoHUD
{
public:
    void Draw(CKovoEngine&) override {}
    void StartFade(int32_t a_Duration, bool, bool) override { m_Fades.push_back(a_Duration); }
    void DoOnFrameCall(int32_t, int32_t) override { ++m_Frames; }
    void OnSubLevelChanged(CNaloRCPointer<CKovoSubLevel>, CNaloRCPointer<CKovoSubLevel>) override { ++m_Changes; }
    void ShowDamageDirection(float a_Angle) override { m_Directions.push_back(a_Angle); }

    std::vector<int32_t> m_Fades;
    std::vector<float> m_Directions;
    int m_Frames = 0;
    int m_Changes = 0;
};

class CRecordingCommunicator : public IKovoTextCommunicator
{
public:
    bool SayText(int, const std::string&, bool) override { return true; }
    bool SayMessage(const std::string&, const std::string&, const std::string&) override { return true; }
    void Activate() override {}
    void DoOnFrameCall(int, int) override { ++m_Frames; }
    int m_Frames = 0;
};

struct PlayedSound
{
    std::string m_File;
    bool m_Loop;
    float m_Volume;
};

// The game layer's part, as a test gives it: companions that record, and
// sounds kept in a list instead of played.
class CTestPlayer : public CKovoPlayer
{
public:
    std::unique_ptr<CKovoPlayerInput> CreatePlayerInput() override { return std::make_unique<CScriptedInput>(); }
    std::unique_ptr<CKovoPlayerGameProperties> CreatePlayerProperties() override
    {
        return std::make_unique<CHealthProperties>();
    }
    std::unique_ptr<IKovoHUD> CreateHUD(CKovoPlayer*) override { return std::make_unique<CRecordingHUD>(); }
    bool CreateActor() override { return m_CreateActorResult; }

    CScriptedInput& Input() { return *static_cast<CScriptedInput*>(GetPlayerInput()); }
    CHealthProperties& Properties() { return *static_cast<CHealthProperties*>(GetGameProperties()); }
    CRecordingHUD& HUD() { return *static_cast<CRecordingHUD*>(GetHUD()); }
    CRecordingCommunicator& Communicator() { return *static_cast<CRecordingCommunicator*>(GetCommunicator()); }
    // The sounds of one file, in order.
    std::vector<PlayedSound> SoundsOf(const std::string& a_File) const;

    using CKovoPlayer::ClipMoveByHitPlanes;
    using CKovoPlayer::TryMove;

    std::vector<PlayedSound> m_Sounds;
    static inline bool m_CreateActorResult = true;

protected:
    std::unique_ptr<IKovoTextCommunicator> CreateCommunicator() override
    {
        return std::make_unique<CRecordingCommunicator>();
    }
    CNaloRCPointer<CKovoSound> PlaySound(const CKovoSoundFileName& a_File, bool a_Loop, float a_Volume) override
    {
        m_Sounds.push_back({a_File.GetText(), a_Loop, a_Volume});
        return CNaloRCPointer<CKovoSound>();
    }
};

class CTestPlayerGame : public CKovoPlayerGameLink
{
public:
    CKovoPlayer* CreatePlayer() override
    {
        ++m_Created;
        return m_MakePlayer ? m_MakePlayer() : new CTestPlayer();
    }
    // A test's own kind of player (a CTestPlayer) instead of the plain one.
    std::function<CKovoPlayer*()> m_MakePlayer;
    void RequestSubLevel(const std::string& a_Name) override { m_Requested.push_back(a_Name); }
    void RequestRestart() override { m_Requested.push_back("retry question"); }
    void SetLastPlayedDateTimeNow() override { ++m_LastPlayed; }
    void LoadActionBindings() override { ++m_Bindings; }
    bool IsFirePressed() override { return m_Fire; }

    int m_Created = 0;
    int m_LastPlayed = 0;
    int m_Bindings = 0;
    bool m_Fire = false;
    std::vector<std::string> m_Requested;
};

// The hall of the movement tests, along +x: a floor at 0 from the start, a
// step up of 16 units, a ledge falling 400 units, and way points "Near"
// beside the start and "Top" on the step.
extern const char* const c_Hall;

class PlayerTest : public gametest::GameTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the level, loads the sub-level with its objects, and gives the
    // player a camera of its own (the engine wrapper has none here).
    void Load(const std::string& a_Description);
    // One frame of a_Step ms on the game clock.
    void Frame(int32_t a_Step = 20);
    // Frames until the predicate holds (true) or a_Max frames passed.
    template <class Pred>
    bool FramesUntil(Pred a_Pred, int a_Max = 500)
    {
        for (int i = 0; i < a_Max; ++i)
        {
            if (a_Pred())
                return true;
            Frame();
        }
        return a_Pred();
    }

    CTestPlayerGame m_PlayerGame;
    CKovoPlayerMechanismsLink m_Mechanisms;
    navtest::CRecordingBuilder m_Builder;
    CNaloRCPointer<CKovoSubLevel> m_SubLevel;
    CNaloRCPointer<CKovoCamera> m_Camera;
    CTestPlayer* m_Player = nullptr;
    int32_t m_Now = 1000;
};
} // namespace playertest
