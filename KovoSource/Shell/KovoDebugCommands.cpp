// The debug commands: small operations on the cameras, the engine, the
// player, the application's switches and settings, answering with a text.
#include "KovoDebugCommands.h"

#include "IKovoHUD.h"
#include "IKovoPlayer.h"
#include "IKovoPlayerGameProperties.h"
#include "IMkPlayerProperties.h"
#include "KovoApplication.h"
#include "KovoBoundingBox.h"
#include "KovoCamera.h"
#include "KovoConsole.h"
#include "KovoEngine.h"
#include "KovoGame.h"
#include "KovoGameObject.h"
#include "KovoInput.h"
#include "KovoPlayerStartEntity.h"
#include "KovoResourceFolderName.h"
#include "KovoSoundSystem.h"
#include "KovoSubLevel.h"

#include "NaloAssert.h"
#include "NaloFormat.h"
#include "NaloPath.h"

#include "Engine/Engine.h"
#include "Engine/VFile.h"
#include "FileSystem/PlatformFileSystem.h"

#include <cmath>

namespace
{
// Run-wide state of the commands.
int g_DeathmatchStart = 0;
// Flips on every Statistics call, so the command alternates between showing the memory report and
// blanking the text.
bool g_StatisticsShown = false;

// Screenshot file names run from ScreenDump0 to ScreenDump99.
constexpr int MAX_SCREEN_DUMPS = 100;
constexpr float FOV_STEP = 1.1f;
// This is about 1/1.1, so one step up and one step back return close to the start: 60 becomes 66,
// and 66 becomes about 60.
constexpr float FOV_STEP_BACK = 0.9090909f;
// Converts a heading in clock hours, twelve to a full turn, into radians: 1/12 of 2π per hour, so
// a heading of 3 gives π/2.
constexpr float CLOCK_HOURS_TO_RADIANS = 0.083333336f * 6.2831855f;

CKovoApplication& Application()
{
    return CKovoApplication::Instance();
}

CKovoGame& Game()
{
    // This assertion is why several commands call Game() and discard the result: it checks that a
    // game exists before they touch the cameras or the clock.
    NALO_ASSERT_TEXT(Application().HasGame(), "m_Game", std::string());
    return Application().GetGame();
}

CNaloRCPointer<CKovoCamera> CurrentCamera()
{
    CNaloRCPointer<CKovoCamera> camera = CKovoEngine::Instance().GetCurrentCamera();
    // Commands that go through this helper assert on a missing camera; MoveCamera reads the camera
    // itself and returns false instead.
    NALO_ASSERT_TEXT(camera.IsNotNull(), "m_Pointer", std::string());
    return camera;
}

// The player of the current sub-level. Null with no sub-level (nothing to
// say) or no player ("No player found").
CKovoGO* FindPlayer(std::string& a_Text)
{
    const CNaloRCPointer<CKovoSubLevel> subLevel = Game().GetCurrentSubLevel();
    // With no sub-level, a_Text is left as it was, so the caller shows nothing.
    if (subLevel.IsNull())
        return nullptr;
    CKovoGO* player = subLevel->GetPlayer();
    if (player == nullptr)
        a_Text = "No player found";
    return player;
}

IKovoHUD& PlayerHUD(CKovoGO& a_Player)
{
    IKovoHUD* hud = Game().GetPlayerHUD(a_Player);
    NALO_ASSERT_TEXT(hud != nullptr, "m_HUD != 0", std::string());
    return *hud;
}

bool ChangeCrosshairRadius(std::string& a_Text, float a_Delta)
{
    CKovoGO* player = FindPlayer(a_Text);
    if (player == nullptr)
        return false;
    const float radius = PlayerHUD(*player).ChangeCrosshairRadius(a_Delta);
    // The HUD signals a refused change with a negative radius; the text is then left unchanged and
    // the command reports failure.
    if (radius < 0.0f)
        return false;
    a_Text = NaloFormat("Crosshair radius is now %.2f", static_cast<double>(radius));
    return true;
}

bool ChangeGamma(std::string& a_Text, float a_Delta)
{
    CKovoEngine& engine = CKovoEngine::Instance();
    const float before = engine.GetGamma();
    engine.SetGamma(before + a_Delta);
    // The gamma is read back after setting, so the text shows the value the engine actually kept,
    // not before plus a_Delta.
    a_Text = NaloFormat("SetGamma: %.2f -> %.2f", static_cast<double>(before), static_cast<double>(engine.GetGamma()));
    return true;
}

bool ChangeFieldOfView(std::string& a_Text, float a_Factor)
{
    const CNaloRCPointer<CKovoCamera> camera = CurrentCamera();
    const float before = camera->GetFieldOfView();
    camera->SetFieldOfView(before * a_Factor);
    a_Text = NaloFormat("SetFOV: %.2f -> %.2f", static_cast<double>(before),
                        static_cast<double>(camera->GetFieldOfView()));
    return true;
}

bool MoveCamera(float a_Direction)
{
    Game();
    const CNaloRCPointer<CKovoCamera> camera = CKovoEngine::Instance().GetCurrentCamera();
    if (camera.IsNull())
        return false;
    // The step is the game's eye distance scaled by the world scale, and a_Direction gives its
    // sign: +1 moves along the camera's left axis, -1 against it.
    const float distance = Game().GetGameSetting(CKovoGame::GAME_DISTANCE_BETWEEN_EYES) *
                           Application().GetGeneralWorldScale().GetFloat() * a_Direction;
    Xform transform = camera->GetTransform();
    Vec3d left;
    Xform_GetLeft(&transform, &left);
    // Only the translation changes, so the camera keeps its orientation.
    Vec3d_AddScaled(&transform.Translation, distance, &left, &transform.Translation);
    camera->SetTransform(transform);
    return true;
}

bool ChangeVolume(std::string& a_Text, bool a_Louder)
{
    auto* sound = dynamic_cast<CKovoSoundSystem*>(CKovoEngine::Instance().GetSoundSystem());
    NALO_ASSERT_TEXT(sound != nullptr, "m_SoundSystem", std::string());
    const float before = sound->GetMasterVolume();
    double volume = static_cast<double>(before) * (a_Louder ? 1.05 : 0.95);
    if (a_Louder)
        volume = std::min(std::max(volume, 0.01), 1.0);
    else
        volume = volume <= 0.01 ? 0.0 : std::min(volume, 1.0);
    sound->SetMasterVolume(static_cast<float>(volume));
    a_Text = NaloFormat("Mastervolume %f -> %f", static_cast<double>(before), volume);
    return true;
}
} // namespace

bool DebugCommand_TestAssertion(std::string& a_Text)
{
    // The text is set before the assertion, so it is already in place if execution continues past
    // it.
    a_Text = "K-BOOM!";
    NALO_ASSERT_MSG(false, "");
    return true;
}

// ---------------------------------------------------------------------------
// Cameras

bool DebugCommand_IncreaseRenderRect(std::string& a_Text)
{
    const CNaloRCPointer<CKovoCamera> camera = CurrentCamera();
    const float before = camera->GetRenderRectPercentage();
    // The render rect moves in steps of 5 percentage points and is held within [0, 100].
    camera->SetRenderRectPercentage(std::min(before + 5.0f, 100.0f));
    a_Text = NaloFormat("RenderRect: %.2f -> %.2f", static_cast<double>(before),
                        static_cast<double>(camera->GetRenderRectPercentage()));
    return true;
}

bool DebugCommand_DecreaseRenderRect(std::string& a_Text)
{
    const CNaloRCPointer<CKovoCamera> camera = CurrentCamera();
    const float before = camera->GetRenderRectPercentage();
    camera->SetRenderRectPercentage(std::max(before - 5.0f, 0.0f));
    a_Text = NaloFormat("RenderRect: %.2f -> %.2f", static_cast<double>(before),
                        static_cast<double>(camera->GetRenderRectPercentage()));
    return true;
}

bool DebugCommand_IncreaseFOV(std::string& a_Text)
{
    return ChangeFieldOfView(a_Text, FOV_STEP);
}

bool DebugCommand_DecreaseFOV(std::string& a_Text)
{
    return ChangeFieldOfView(a_Text, FOV_STEP_BACK);
}

bool DebugCommand_IncreaseZScale(std::string& a_Text)
{
    const CNaloRCPointer<CKovoCamera> camera = CurrentCamera();
    const float before = camera->GetZScale();
    float scale = before * FOV_STEP;
    // Multiplying zero gives zero, so a zero scale is moved to 0.1 so that repeated presses can
    // grow it.
    if (scale == 0.0f)
        scale = 0.1f;
    camera->SetZScale(scale);
    a_Text = NaloFormat("Camera ZSCale: %f -> %f", static_cast<double>(before),
                        static_cast<double>(camera->GetZScale()));
    return true;
}

bool DebugCommand_DecreaseZScale(std::string& a_Text)
{
    const CNaloRCPointer<CKovoCamera> camera = CurrentCamera();
    const float before = camera->GetZScale();
    camera->SetZScale(before * FOV_STEP_BACK);
    a_Text = NaloFormat("Camera ZSCale: %04.4f -> %04.4f", static_cast<double>(before),
                        static_cast<double>(camera->GetZScale()));
    return true;
}

bool DebugCommand_MoveCameraLeft(std::string&)
{
    return MoveCamera(1.0f);
}

bool DebugCommand_MoveCameraRight(std::string&)
{
    return MoveCamera(-1.0f);
}

bool DebugCommand_DropCamera(std::string& a_Text)
{
    Game();
    CKovoEngine& engine = CKovoEngine::Instance();
    // The level camera copies the player camera before it becomes current, so the view stays where
    // it was and only stops following.
    engine.GetLevelCamera()->CopyFrom(engine.GetPlayerCamera());
    engine.SetCurrentCamera(engine.GetLevelCamera());
    a_Text = "Camera is now fixed at current position";
    return true;
}

bool DebugCommand_PickUpCamera(std::string& a_Text)
{
    Game();
    CKovoEngine::Instance().SetCurrentCamera(CKovoEngine::Instance().GetPlayerCamera());
    a_Text = "Camera is now following player again";
    return true;
}

bool DebugCommand_JumpToNextDeathmatchStart(std::string& a_Text)
{
    const CNaloRCPointer<CKovoSubLevel> subLevel = Game().GetCurrentSubLevel();
    if (subLevel.IsNull())
    {
        a_Text = "No current (Sub)Level";
        return true;
    }
    // A sub-level without a world (not loaded yet) has no starts either.
    const int count = subLevel->FindEngineWorld() != nullptr ? subLevel->GetEntityCount("DeathMatchStart") : 0;
    if (count < 1)
    {
        a_Text = NaloFormat("No suitable locations in SubLevel %s", subLevel->GetName().c_str());
        return true;
    }
    // The index advances before it is used, and the modulo keeps it in range even when the
    // sub-level's count changes: with 3 starts, calls go 1, 2, 0, 1.
    g_DeathmatchStart = (g_DeathmatchStart + 1) % count;
    const void* record = subLevel->GetEntity("DeathMatchStart", g_DeathmatchStart);
    NALO_ASSERT_TEXT(record != nullptr, "dmStart != 0", std::string());
    // The sub-level's list holds only records of a class with this layout.
    const auto* start = static_cast<const KovoDeathMatchStartEntity*>(record);
    if (auto* player = dynamic_cast<IKovoPlayer*>(subLevel->GetPlayer()))
    {
        // With a player, the player is moved and the eye height is added to the start's origin;
        // otherwise the current camera is placed directly.
        player->PlaceAt(player->AddEyeHeight(start->Origin), start->Heading);
        a_Text = NaloFormat("Switched to camera location #%d", g_DeathmatchStart);
        return true;
    }
    const CNaloRCPointer<CKovoCamera> camera = CurrentCamera();
    // The second transform is reset first, so the rotation is taken from a known state and not
    // added to an earlier one. The transform is then rebuilt only after both rotation and position
    // are set.
    camera->ResetSecondTransform();
    camera->Rotate(0.0f, start->Heading * CLOCK_HOURS_TO_RADIANS, 0.0f);
    camera->SetPosition(start->Origin);
    camera->UpdateTransform();
    return true;
}

// ---------------------------------------------------------------------------
// Engine

bool DebugCommand_IncreaseGamma(std::string& a_Text)
{
    return ChangeGamma(a_Text, 0.1f);
}

bool DebugCommand_DecreaseGamma(std::string& a_Text)
{
    return ChangeGamma(a_Text, -0.1f);
}

bool DebugCommand_TogglePlayerCollision(std::string& a_Text)
{
    CKovoEngine& engine = CKovoEngine::Instance();
    engine.SetCollisionEnabled(!engine.GetCollisionEnabled());
    a_Text = engine.GetCollisionEnabled() ? "Collision is ON" : "Collision is OFF";
    return true;
}

bool DebugCommand_ToggleEngineFrameRateInfo(std::string&)
{
    CKovoEngine& engine = CKovoEngine::Instance();
    engine.SetShowFrameStatistics(!engine.GetShowFrameStatistics());
    // Text printing is switched the opposite way to the frame statistics: off while they are
    // shown, on when they are hidden.
    engine.SetPrintTextEnabled(!engine.GetShowFrameStatistics());
    return true;
}

bool DebugCommand_ToggleTextPrinting(std::string&)
{
    CKovoEngine& engine = CKovoEngine::Instance();
    engine.SetPrintTextEnabled(!engine.GetPrintTextEnabled());
    return true;
}

bool DebugCommand_ScreenShot(std::string& a_Text)
{
    const CKovoResourceFolderName& s_Folder = CKovoResourceFolderName::ScreenShots();
    geEngine* engine = CKovoEngine::Instance().GetEngine();
    NALO_ASSERT_TEXT(engine != nullptr, "m_Engine", std::string());
    // A dump into a folder that is not there yet would always fail.
    const std::string folder = NaloFullPath(s_Folder.GetFullPath());
    // The result is not checked; if the folder already exists, the dumps go into it anyway.
    CreateDirectoryA(folder.c_str(), nullptr);
    // Takes the first index whose file does not exist. A failed write ends the command at once,
    // without trying the next index; if all 100 names exist, the command reports that no name was
    // free.
    for (int i = 0; i < MAX_SCREEN_DUMPS; ++i)
    {
        const std::string path = s_Folder.MakePath(NaloFormat("ScreenDump%d.bmp", i));
        if (FileExists(path))
            continue;
        // A non-zero result from geEngine_ScreenShot counts as success.
        if (geEngine_ScreenShot(engine, NaloFullPath(path).c_str()) != 0)
        {
            a_Text = "Saved screendump to " + path;
            return true;
        }
        a_Text = "Error writing screen to " + path;
        return false;
    }
    a_Text = NaloFormat("Could not generate a valid filename in %s", s_Folder.GetFullPath().c_str());
    return false;
}

bool DebugCommand_ToggleRGBLighting(std::string& a_Text)
{
    CKovoEngine& engine = CKovoEngine::Instance();
    if (engine.GetDriverIsSoftware())
    {
        CNaloSetting& strategy = engine.GetSoftwareInterlaceStrategy();
        // On the software driver, the lighting mode cycles through 0, 1 and 2 from the interlace
        // strategy's value; a strategy of 2 gives 0. The strategy is read again afterwards for the
        // text.
        engine.SetLightingMode((strategy.GetInt() + 1) % 3);
        // What the key really changes on this driver.
        a_Text = NaloFormat("Software interlace strategy is now %d", strategy.GetInt());
        return true;
    }
    if (engine.GetDriverIsRGB())
    {
        geEngine_ToggleRenderFlags(CKovoEngine::RENDER_FLAG_RGB_LIGHTING);
        a_Text = NaloFormat("RGB lighting is %s",
                            geEngine_TestRenderFlags(CKovoEngine::RENDER_FLAG_RGB_LIGHTING) != 0
                                ? "ON"
                                : "OFF");
        return true;
    }
    a_Text = "This feature requires RGB or SOFTWARE driver";
    return false;
}

bool DebugCommand_ToggleWireframe(std::string&)
{
    // Returns false with a_Text untouched.
    return false;
}

bool DebugCommand_ToggleGouraud(std::string&)
{
    return false;
}

bool DebugCommand_ToggleAdditiveLighting(std::string&)
{
    return false;
}

bool DebugCommand_FrameCallingPerformanceTest(std::string&)
{
    return false;
}

// ---------------------------------------------------------------------------
// Player

bool DebugCommand_ToggleGodMode(std::string& a_Text)
{
    CKovoGO* player = FindPlayer(a_Text);
    if (player == nullptr)
        return false;
    // The properties are read again after the flip, so the text states the value that was actually
    // stored.
    IKovoPlayerGameProperties* properties = Game().GetPlayerGameProperties(*player);
    NALO_ASSERT_TEXT(properties != nullptr, "m_GameProperties != 0", std::string());
    properties->SetGodMode(!properties->IsGodMode());
    a_Text = properties->IsGodMode() ? "God mode switched on!" : "God mode switched off!";
    return true;
}

bool DebugCommand_ToggleSkills(std::string& a_Text)
{
    CKovoGO* player = FindPlayer(a_Text);
    if (player == nullptr)
        return false;
    IKovoPlayerGameProperties* properties = Game().GetPlayerGameProperties(*player);
    NALO_ASSERT_TEXT(properties != nullptr, "m_GameProperties != 0", std::string());
    auto* skills = dynamic_cast<IMkPlayerProperties*>(properties);
    if (skills == nullptr)
        return false;
    const int before = skills->GetSkills();
    std::string answer;
    // The skills climb one rung per press: none, then SHOT, POWER_SHOT, SUPER_JUMP and SUPER_SHOT,
    // each added on top of the last. The highest skill held is tested first, and a press with
    // SUPER_SHOT held removes all five.
    if ((before & IMkPlayerProperties::SKILL_SUPER_SHOT) != 0)
    {
        for (int skill : {IMkPlayerProperties::SKILL_POWER_MOVE, IMkPlayerProperties::SKILL_SUPER_SHOT,
                          IMkPlayerProperties::SKILL_SUPER_JUMP, IMkPlayerProperties::SKILL_POWER_SHOT,
                          IMkPlayerProperties::SKILL_SHOT})
            skills->RemoveSkills(skill);
        answer = "Skills disabled";
    }
    else if ((before & IMkPlayerProperties::SKILL_SUPER_JUMP) != 0)
    {
        skills->AddSkills(IMkPlayerProperties::SKILL_SUPER_SHOT);
        answer = "Skill Super Shot enabled";
    }
    else if ((before & IMkPlayerProperties::SKILL_POWER_SHOT) != 0)
    {
        skills->AddSkills(IMkPlayerProperties::SKILL_SUPER_JUMP);
        answer = "Skill Super Jump  enabled";
    }
    else if ((before & IMkPlayerProperties::SKILL_SHOT) != 0)
    {
        skills->AddSkills(IMkPlayerProperties::SKILL_POWER_SHOT);
        answer = "Skill Power Shot enabled";
    }
    else
    {
        skills->AddSkills(IMkPlayerProperties::SKILL_SHOT);
        answer = "Skill Shot enabled";
    }
    // Properties that keep no skills change nothing: no success to report.
    if (skills->GetSkills() == before)
        return false;
    a_Text = answer;
    return true;
}

bool DebugCommand_TogglePlayerVisibility(std::string& a_Text)
{
    CKovoGO* player = FindPlayer(a_Text);
    if (player == nullptr)
        return false;
    const bool wasVisible = player->IsVisible();
    player->SetVisible(!wasVisible);
    // The message comes from the state before the flip: a player who was visible is reported as
    // INVISIBLE.
    a_Text = NaloFormat("Player is now %s", wasVisible ? "INVISIBLE" : "visible");
    return true;
}

bool DebugCommand_ToggleHUD(std::string& a_Text)
{
    CKovoGO* player = FindPlayer(a_Text);
    if (player == nullptr)
        return false;
    // Cycles the HUD to its next display mode and leaves a_Text unchanged.
    PlayerHUD(*player).NextDisplayMode();
    return true;
}

bool DebugCommand_IncreaseCrosshairRadius(std::string& a_Text)
{
    return ChangeCrosshairRadius(a_Text, 1.0f);
}

bool DebugCommand_DecreaseCrosshairRadius(std::string& a_Text)
{
    return ChangeCrosshairRadius(a_Text, -1.0f);
}

// ---------------------------------------------------------------------------
// Application, sub-level and settings

bool DebugCommand_ToggleFastKeys(std::string& a_Text)
{
    CKovoInput& input = Application().GetInput();
    const bool before = input.AreFastKeysOn();
    // ToggleFastKeys returns the new state, so an unchanged state means the input did not switch.
    const bool after = input.ToggleFastKeys();
    if (after == before)
    {
        // An input without fast keys: nothing changed.
        a_Text = "Fast keys are not available";
        return false;
    }
    a_Text = NaloFormat("Fast keys now %s.", after ? "ON" : "OFF");
    return true;
}

bool DebugCommand_ToggleFrameCalling(std::string& a_Text)
{
    CKovoApplication& application = Application();
    const bool wasOn = application.GetFrameCalling();
    // Each of these toggles flips a flag and reports from the value read before the flip.
    application.SetFrameCalling(!wasOn);
    a_Text = wasOn ? "Frame calling is OFF" : "Frame calling is ON";
    return true;
}

bool DebugCommand_ToggleAddPolyCalls(std::string& a_Text)
{
    CKovoApplication& application = Application();
    const bool wasOn = application.GetAddPolyCalls();
    application.SetAddPolyCalls(!wasOn);
    a_Text = wasOn ? "Render calling is OFF" : "Render calling is ON";
    return true;
}

bool DebugCommand_TogglePathRendering(std::string& a_Text)
{
    const CNaloRCPointer<CKovoSubLevel> subLevel = Game().GetCurrentSubLevel();
    // With no sub-level, the command returns false and leaves the text unchanged.
    if (subLevel.IsNull())
        return false;
    const bool wasOn = subLevel->GetPathRendering();
    subLevel->SetPathRendering(!wasOn);
    a_Text = wasOn ? "Path rendering is OFF" : "Path rendering is ON";
    return true;
}

bool DebugCommand_ToggleAIInfo(std::string& a_Text)
{
    CNaloSetting& setting = Application().GetRenderAIInfo();
    // The setting holds text, so the flipped value is written back as "1" or "0" and then read
    // again for the message.
    setting.SetValue(NaloFormat("%d", setting.GetInt() == 0 ? 1 : 0));
    a_Text = NaloFormat("Rendering AI info is now %s", setting.GetInt() != 0 ? "ON" : "off");
    return true;
}

bool DebugCommand_ToggleBoundingBoxes(std::string& a_Text)
{
    CNaloSetting& setting = Application().GetRenderBoundingBoxes();
    setting.SetValue(NaloFormat("%d", setting.GetInt() == 0 ? 1 : 0));
    a_Text = GetBoundingBoxRenderModeText(setting.GetInt() != 0);
    return true;
}

bool DebugCommand_CycleBoundingBoxMode(std::string& a_Text)
{
    // Only the mode changes; the text still depends on whether bounding boxes are switched on.
    NextBoundingBoxRenderMode();
    a_Text = GetBoundingBoxRenderModeText(Application().GetRenderBoundingBoxes().GetInt() != 0);
    return true;
}

bool DebugCommand_ToggleConsole(std::string&)
{
    CKovoConsole& console = Application().GetConsole();
    // The camera's console view follows the console. The background bitmap is shown only when the
    // console opens and the UseBackGroundBitmap setting is non-zero, and is hidden whenever the
    // console closes.
    const bool shown = !console.GetIsActive();
    console.SetIsActive(shown);
    CurrentCamera()->SetConsoleView(shown);
    CKovoEngine& engine = CKovoEngine::Instance();
    engine.SetShowBackgroundBitmap(shown && engine.GetUseBackGroundBitmap().GetInt() != 0);
    return true;
}

void DebugCommand_ChangeClockSpeed(std::string& a_Text, bool a_Faster)
{
    Game();
    CKovoApplication& application = Application();
    const float before = application.GetClockSpeed();
    // The step is 0.5 from a speed of 2.5 upward and 0.1 below it: 2.5 goes to 3.0 when faster and
    // to 2.0 when slower.
    const float step = before >= 2.5f ? 0.5f : 0.1f;
    float speed = a_Faster ? before + step : before - step;
    // Rounds to hundredths so that repeated 0.1 steps do not build up float error: 0.3 + 0.1 =
    // 0.4000001 gives 40.5, which is cut to 40 and becomes 0.4.
    speed = static_cast<float>(static_cast<int>(speed * 100.0f + 0.5f)) * 0.01f;
    // Rounding truncates toward zero, so 0.05 - 0.1 = -0.05 gives -4.5, cut to -4, which is -0.04
    // and is then raised to 0.
    if (speed < 0.0f)
        speed = 0.0f;
    application.SetClockSpeed(speed);
    a_Text = NaloFormat("ClockSpeed %f => %f", static_cast<double>(before),
                        static_cast<double>(application.GetClockSpeed()));
}

bool DebugCommand_FasterGameObjects(std::string& a_Text)
{
    DebugCommand_ChangeClockSpeed(a_Text, true);
    return true;
}

bool DebugCommand_SlowerGameObjects(std::string& a_Text)
{
    DebugCommand_ChangeClockSpeed(a_Text, false);
    return true;
}

bool DebugCommand_Statistics(std::string& a_Text)
{
    if (!g_StatisticsShown)
    {
        const CNaloRCPointer<CKovoSubLevel> subLevel = Game().GetCurrentSubLevel();
        // With no sub-level, the text stays as it was, but the flag below still flips, so the next
        // call blanks the text.
        if (subLevel.IsNotNull())
            subLevel->MemReport(a_Text);
    }
    else
        a_Text.assign(1, ' '); // assigning the literal trips a false -Wrestrict of GCC 12
    g_StatisticsShown = !g_StatisticsShown;
    return true;
}

bool DebugCommand_IncreaseVolume(std::string& a_Text)
{
    return ChangeVolume(a_Text, true);
}

bool DebugCommand_DecreaseVolume(std::string& a_Text)
{
    return ChangeVolume(a_Text, false);
}

bool DebugCommand_ToggleLowEndPC(std::string& a_Text)
{
    // From the setting's own value: the first press really flips it.
    CNaloSetting& setting = Application().GetIsLowEndPCSetting();
    // A stored value of 0 gives 1, and any non-zero value gives 0.
    const int lowEnd = setting.GetInt() != 0 ? 0 : 1;
    setting.SetValue(NaloFormat("%d", lowEnd));
    a_Text = NaloFormat("LowEndPC = %d", lowEnd);
    return true;
}
