// Test helpers of the game objects: a recording game object, recording
// stand-ins for the application, the game and the engine wrapper, a driven
// clock, and a fixture that installs them in a private temporary folder.
#pragma once

#include "KovoApplicationLink.h"
#include "KovoEngineLink.h"
#include "KovoSoundFileName.h"
#include "KovoGOFactory.h"
#include "KovoGameLink.h"
#include "KovoGameObject.h"
#include "KovoSubLevel.h"
#include "KovoWorldMechanismsLink.h"

#include "NaloAssert.h"
#include "NaloSetting.h"
#include "UtilityTestSupport.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace gametest
{
// A game object that records what reaches it and can be told to act or
// throw inside its hooks.
class CRecordingGO : public CKovoGO
{
public:
    explicit CRecordingGO(const std::string& a_Name, const Vec3d& a_Position = {0.0f, 0.0f, 0.0f})
        : CKovoGO(a_Name), m_Position(a_Position)
    {
    }
    ~CRecordingGO() override;

    Vec3d GetPosition() override { return m_Position; }
    bool SetPosition(const Vec3d& a_Position) override
    {
        m_Position = a_Position;
        return m_SetPositionResult;
    }
    bool IsFindableByName() override { return m_Findable; }

    Vec3d m_Position;
    bool m_SetPositionResult = true;
    bool m_Findable = true;
    // Dies when damaged: queues itself for deletion.
    bool m_Mortal = false;
    bool m_ThrowInFrameCall = false;
    bool m_ThrowInRender = false;

    std::vector<std::pair<int32_t, int32_t>> m_FrameCalls;
    int m_Renders = 0;
    std::vector<float> m_Damage;
    std::vector<CKovoGO*> m_DamagedBy;
    std::vector<std::string> m_RemovedChildren;
    std::function<void(CRecordingGO&)> m_OnFrame;
    std::function<void(CKovoGO*)> m_OnAddChild;
    // Set when the object is deleted.
    bool* m_Deleted = nullptr;

protected:
    void DoOnFrameCall(int32_t a_Now, int32_t a_Step) override;
    void DoOnRender() override;
    void DoOnDamage(float a_Amount, CKovoGO* a_By, const Vec3d* a_Position) override;
    void DoOnAddChild(CKovoGO* a_Child) override;
    void DoOnRemoveChild(CKovoGO* a_Child) override;
};

class CRecordingApplication : public CKovoApplicationLink
{
public:
    void ReportError(const std::string& a_Text) override { m_Errors.push_back(a_Text); }
    void ReportWarning(const std::string& a_Text) override { m_Warnings.push_back(a_Text); }
    void ReportErrorAt(const char*, int, const std::string& a_Text) override { m_Errors.push_back(a_Text); }
    bool IsLowEndPC() override { return m_LowEnd; }

    std::vector<std::string> m_Errors;
    std::vector<std::string> m_Warnings;
    bool m_LowEnd = false;
};

class CRecordingGame : public CKovoGameLink
{
public:
    CNSLinkTable& GetScriptEnv() override { return m_ScriptEnv; }
    int GetFactoryCount() override { return static_cast<int>(m_Factories.size()); }
    CKovoGOFactory* GetFactory(int a_Index) override { return m_Factories[static_cast<size_t>(a_Index)].Get(); }
    void DeclareScriptBindings() override { ++m_ScriptBindings; }
    std::vector<std::string> GetPreloadActorFiles() override { return m_PreloadActorFiles; }
    void AddFadeBitmap(CKovoSubLevel&) override { ++m_FadeBitmaps; }

    CNSLinkTable m_ScriptEnv;
    // Sorted by entity class name, as the game keeps them.
    std::vector<CNaloRCPointer<CKovoGOFactory>> m_Factories;
    std::vector<std::string> m_PreloadActorFiles;
    int m_ScriptBindings = 0;
    int m_FadeBitmaps = 0;
};

class CRecordingEngine : public CKovoEngineLink
{
public:
    bool GetCurrentCameraPosition(Vec3d* a_Position) override
    {
        if (m_HasCamera)
            *a_Position = m_Camera;
        return m_HasCamera;
    }
    bool HasSoundSystem() override { return m_HasSound; }
    void PlaySoundFile(const CKovoSoundFileName& a_File) override { m_Sounds.push_back(a_File.GetText()); }
    void RemoveUnusedSounds() override { ++m_RemoveUnusedSounds; }

    Vec3d m_Camera = {0.0f, 0.0f, 0.0f};
    bool m_HasCamera = true;
    bool m_HasSound = true;
    std::vector<std::string> m_Sounds;
    int m_RemoveUnusedSounds = 0;
};

// World mechanisms whose player is a box 32 wide and 64 high standing on
// its position; no player of its own and no way points.
class CBoxPlayerMechanisms : public CKovoWorldMechanismsLink
{
public:
    CKovoGO* CreatePlayer(const CNaloRCPointer<CKovoSubLevel>&) override { return nullptr; }
    bool GetPlayerBox(CKovoGO*, ExtentBox* a_Box) override
    {
        *a_Box = {{-16, 0, -16}, {16, 64, 16}};
        return true;
    }
    Vec3d AddPlayerEyeHeight(CKovoGO*, const Vec3d& a_Position) override { return a_Position; }
    CKovoWayPointSystem* CreateWayPointSystem(CKovoSubLevel&) override { return nullptr; }
    void ConnectDoors(CKovoWayPointSystem*, CKovoSubLevel&) override {}
    void DeleteWayPointSystem(CKovoWayPointSystem*) override {}
};

// Installs the recording links, drives the game clock and captures trace
// lines and failed checks, in a private temporary folder.
class GameTest : public kovotest::TempFolderTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Moves the game clock on.
    static void Advance(int32_t a_Milliseconds);
    // The expression texts of the checks that failed (each threw CNaloException).
    static std::vector<std::string>& FailedChecks();
    static std::vector<std::string>& TraceLines();
    // The lines written to this run's error log in this folder.
    std::vector<std::string> ErrorLogLines() const;
    // Switches a debug switch for the rest of the test.
    void SetSwitch(CNaloSetting& a_Switch, bool a_On);

    CNaloRCPointer<CKovoSubLevel> MakeSubLevel(const std::string& a_Name = "SubLevel1_1");

    CRecordingApplication m_Application;
    CRecordingGame m_Game;
    CRecordingEngine m_Engine;

private:
    std::vector<CNaloSetting*> m_Switched;
    NaloAssertHandlerFunc m_OldHandler = nullptr;
};

// Runs a_Body and returns the expression of the check it failed ("" when none).
std::string FailedCheck(const std::function<void()>& a_Body);
} // namespace gametest
