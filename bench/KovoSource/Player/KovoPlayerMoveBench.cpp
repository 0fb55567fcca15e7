// Speed of the player's movement in the demo level: one Move (walking, with
// its sweeps and the actor and model touch tests) back and forth across the
// west hall, the same sliding along its wall, and one whole frame call of
// the player there. The sub-level is
// loaded once, without the engine wrapper, outside the timing.
#include "KovoPlayer.h"
#include "KovoPlayerGameLink.h"
#include "KovoPlayerMechanismsLink.h"

#include "KovoGameLink.h"
#include "KovoSubLevel.h"

#include "NaloFileSystem.h"

#include "LevelWriter.h"
#include "NSLinkTable.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
class CBenchInput : public CKovoPlayerInput
{
public:
    std::unique_ptr<CKovoPlayerInput> Clone() const override { return std::make_unique<CBenchInput>(*this); }
    void Reset() override {}
    void Update() override {}
    Vec3d GetMoveDirection() override { return m_Direction; }
    Vec3d GetViewAngles() override { return Vec3d{0.0f, -1.5707963f, 0.0f}; }
    Vec3d m_Direction{0.0f, 0.0f, 0.0f};
};

class CBenchProperties : public CKovoPlayerGameProperties
{
public:
    void GiveAll() override {}
    void GiveAllButKeys() override {}
    void SaveToProfile(const CNaloRCPointer<CKovoSubLevel>&) override {}
    void OnEnterSubLevel(CNaloRCPointer<CKovoSubLevel>) override {}
    void OnSubLevelChanged(CNaloRCPointer<CKovoSubLevel>, CNaloRCPointer<CKovoSubLevel>) override {}
    void DoOnRender() override {}
    bool AddHealth(float, bool, bool) override { return false; }
    bool IsDead() override { return false; }
    float GetHealth() override { return 100.0f; }
    void RestoreHealth() override {}
    void EnableWeapons(bool) override {}
    void LooseAllWeapons() override {}
};

class CBenchHUD : public IKovoHUD
{
public:
    void Draw(CKovoEngine&) override {}
};

class CBenchCommunicator : public IKovoTextCommunicator
{
public:
    bool SayText(int, const std::string&, bool) override { return false; }
    bool SayMessage(const std::string&, const std::string&, const std::string&) override { return false; }
    void Activate() override {}
    void DoOnFrameCall(int, int) override {}
};

class CBenchPlayer : public CKovoPlayer
{
public:
    std::unique_ptr<CKovoPlayerInput> CreatePlayerInput() override { return std::make_unique<CBenchInput>(); }
    std::unique_ptr<CKovoPlayerGameProperties> CreatePlayerProperties() override
    {
        return std::make_unique<CBenchProperties>();
    }
    std::unique_ptr<IKovoHUD> CreateHUD(CKovoPlayer*) override { return std::make_unique<CBenchHUD>(); }
    CBenchInput& Input() { return *static_cast<CBenchInput*>(GetPlayerInput()); }

protected:
    std::unique_ptr<IKovoTextCommunicator> CreateCommunicator() override
    {
        return std::make_unique<CBenchCommunicator>();
    }
    CNaloRCPointer<CKovoSound> PlaySound(const CKovoSoundFileName&, bool, float) override { return {}; }
};

class CBenchGame : public CKovoPlayerGameLink
{
public:
    CKovoPlayer* CreatePlayer() override { return new CBenchPlayer(); }
    void RequestSubLevel(const std::string&) override {}
    void RequestRestart() override {}
};

// The game as far as a sub-level needs it without factories.
class CBenchSubLevelGame : public CKovoGameLink
{
public:
    CNSLinkTable& GetScriptEnv() override { return m_ScriptEnv; }
    CNSLinkTable m_ScriptEnv;
};

// The demo level loaded once per process, in a folder of its own removed at exit.
struct Session
{
    std::filesystem::path m_Folder;
    CBenchGame m_Game;
    CBenchSubLevelGame m_SubLevelGame;
    CKovoPlayerMechanismsLink m_Mechanisms;
    CNaloRCPointer<CKovoSubLevel> m_SubLevel;
    CNaloRCPointer<CKovoCamera> m_Camera;
    CBenchPlayer* m_Player = nullptr;
    std::string m_Error;

    Session()
    {
        m_Folder = std::filesystem::temp_directory_path() / ("kovo_player_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_Folder / "Levels");
        std::filesystem::current_path(m_Folder);
        std::atexit([] { std::filesystem::remove_all(Get().m_Folder); });
        if (!LevelWriter::CompileLevelFile(KOVO_DEMO_LEVEL, "Levels/Demo.bsp", m_Error))
            return;
        CNaloFileSystem::Instance()->SetBaseFolder(".");
        CKovoGameLink::Install(&m_SubLevelGame);
        CKovoPlayerGameLink::Install(&m_Game);
        CKovoPlayerMechanismsLink::Install(&m_Mechanisms);
        m_SubLevel = CNaloRCPointer<CKovoSubLevel>(new CKovoSubLevel("Demo", "Demo.bsp"));
        if (!m_SubLevel->CreateWorldFromFile() || !m_SubLevel->CreateObjectsFromEntities())
        {
            m_Error = "the demo level does not load";
            return;
        }
        m_Player = dynamic_cast<CBenchPlayer*>(m_SubLevel->GetPlayer());
        m_Camera = CNaloRCPointer<CKovoCamera>(new CKovoCamera("PlayerCamera"));
        if (m_Player == nullptr || !m_Camera->Init(640, 480, true))
        {
            m_Error = "no player";
            return;
        }
        m_Player->SetCamera(m_Camera);
        // Onto the floor below the start, standing still.
        for (int i = 0, now = 0; i < 100; ++i)
            m_Player->OnFrameCall(now += 20, 20);
        if (m_Player->GetMoveState() != PMS_WALKING)
            m_Error = "the player does not land";
    }
    static Session& Get()
    {
        static Session* s_Session = new Session();
        return *s_Session;
    }
};

// Moves the player from a_Position (a_Z when given) with a_Velocity, to and
// fro between x = 100 and x = 400, one Move per round.
void RunMoves(benchmark::State& a_State, Vec3d a_Velocity, bool a_SetZ, float a_Z)
{
    Session& session = Session::Get();
    if (!session.m_Error.empty())
    {
        a_State.SkipWithError(session.m_Error.c_str());
        return;
    }
    CBenchPlayer& player = *session.m_Player;
    Vec3d position = player.GetPosition();
    if (a_SetZ)
        position.z = a_Z;
    // Up to the wall, if any, before the timing.
    for (int i = 0; i < 10; ++i)
        position = player.Move(position, a_Velocity, 0.02f);
    for (auto _ : a_State)
    {
        position = player.Move(position, a_Velocity, 0.02f);
        if ((position.x > 400.0f && a_Velocity.x > 0.0f) || (position.x < 100.0f && a_Velocity.x < 0.0f))
            a_Velocity.x = -a_Velocity.x;
        benchmark::DoNotOptimize(position);
    }
    if (player.GetMoveState() != PMS_WALKING)
        a_State.SkipWithError("the player left the floor");
    else if (a_SetZ && position.z > 13.0f)
        a_State.SkipWithError("the player is not at the wall");
}

void BM_PlayerMoveStep(benchmark::State& a_State)
{
    RunMoves(a_State, Vec3d{240.0f, 0.0f, 0.0f}, false, 0.0f);
}

// Slanted into the hall's south wall (z = 0): every step hits it, looks
// for a step there and slides along it.
void BM_PlayerMoveStepAlongAWall(benchmark::State& a_State)
{
    RunMoves(a_State, Vec3d{170.0f, 0.0f, -170.0f}, true, 20.0f);
}

void BM_PlayerFrameCall(benchmark::State& a_State)
{
    Session& session = Session::Get();
    if (!session.m_Error.empty())
    {
        a_State.SkipWithError(session.m_Error.c_str());
        return;
    }
    CBenchPlayer& player = *session.m_Player;
    player.Input().m_Direction.z = -1.0f;
    int32_t now = 100000;
    for (auto _ : a_State)
    {
        player.OnFrameCall(now += 20, 20);
        const float x = player.GetPosition().x;
        if (x > 400.0f)
            player.Input().m_Direction.z = 1.0f;
        else if (x < 100.0f)
            player.Input().m_Direction.z = -1.0f;
    }
}
} // namespace

BENCHMARK(BM_PlayerMoveStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlayerMoveStepAlongAWall)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlayerFrameCall)->Unit(benchmark::kMicrosecond);
