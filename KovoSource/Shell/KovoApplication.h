// The framework's application: the single object that owns the game and the
// input front, knows the main window and the engine wrapper, holds the
// application-wide settings and runs start-up, the run loop and the
// clean-up. The game layer derives its own application and fills the
// factories DoCreateGame and DoCreateInput; the program's entry makes it
// through the factory installed with SetKovoCreateApplication.
#pragma once

#include "KovoApplicationLink.h"
#include "KovoConsole.h"
#include "KovoDebugKey.h"
#include "KovoStatesApplicationLink.h"

#include "NaloFloatSetting.h"
#include "NaloObject.h"
#include "NaloSetting.h"

#include "Window/PlatformWindow.h"

#include <memory>
#include <string>
#include <vector>

class CKovoApplication;
class CKovoEngine;
class CKovoGame;
class CKovoFrameworkStartup;
class CKovoInput;
class CNaloMainWindow;

// The game layer's application factory (CreateApplication).
using KovoCreateApplicationFunc = CKovoApplication* (*)();
// Null removes it; CreateInstance then fails "m_Instance".
void SetKovoCreateApplication(KovoCreateApplicationFunc a_Factory);

class CKovoApplication : public CNaloObject, public CKovoApplicationLink, public CKovoStatesApplicationLink
{
public:
    // --- the single object ---
    static CKovoApplication& Instance();
    static bool InstanceExists() { return m_Instance != nullptr; }
    static CKovoApplication& CreateInstance();
    static void FreeInstance(CKovoApplication& a_Application);
    // Whether CreateInstance has run in this process (never reset).
    static bool WasCreated() { return m_Created; }

    explicit CKovoApplication(const std::string& a_Name);
    ~CKovoApplication() override;

    void SetCommandLine(const std::string& a_CommandLine) { m_CommandLine = a_CommandLine; }
    void SetInstanceHandle(HINSTANCE a_Instance) { m_InstanceHandle = a_Instance; }

    // Start-up, the run loop and the clean-up; returns when the loop ends.
    void Start();

    // --- command line and level file ---
    void ProcessCommandLine();
    // The open-file dialog, opened on LastFileNameUsed; true when a file was chosen.
    bool SelectLevelFile();

    // --- run loop ---
    void SetQuit(bool a_Quit);
    bool GetQuit() const { return m_Quit; }
    // One pass over the input actions and the waiting messages. With key
    // handling off a quit throws CKovoQuitException.
    void ProcessMessages(bool a_HandleKeys, std::string& a_Message);
    void Run();
    // Removes one waiting key message (0x100 to 0x108) of the main window.
    void RemoveKeyMessage();

    // --- reports (each counts one problem) ---
    void ReportWarningAt(const char* a_File, int a_Line, const std::string& a_Text);
    void ReportWarning(const std::string& a_Text) override;
    void ReportError(const std::string& a_Text) override;
    void ReportErrorAt(const char* a_File, int a_Line, const std::string& a_Text) override;
    int GetErrorCount() const { return m_ErrorCount; }

    // --- accessors ---
    CKovoGame& GetGame();
    bool HasGame() const { return m_Game != nullptr; }
    CKovoInput& GetInput();
    CNaloMainWindow& GetMainWindow() { return *m_MainWindow; }
    const std::string& GetName() const { return m_Name; }
    const std::string& GetLevelFileName() const { return m_LevelFileName; }
    bool IsLevelViewer() const { return m_LevelViewer; }
    float GetGamma() const { return m_Gamma; }
    bool GetFrameCalling() override { return m_FrameCalling; }
    void SetFrameCalling(bool a_On) { m_FrameCalling = a_On; }
    bool GetAddPolyCalls() override { return m_AddPolyCalls; }
    void SetAddPolyCalls(bool a_On) { m_AddPolyCalls = a_On; }
    bool IsConsoleAllowed() const { return m_ConsoleAllowed; }
    bool IsCleanedUp() const { return m_CleanedUp; }
    void SetClockSpeed(float a_Speed);
    float GetClockSpeed();
    CNaloSetting& GetGeneralWorldScale() { return m_GeneralWorldScale; }
    CNaloSetting& GetRenderAIInfo() { return m_RenderAIInfo; }
    CNaloSetting& GetRenderBoundingBoxes() { return m_RenderBoundingBoxes; }
    CNaloSetting& GetConsoleSetting() { return m_ConsoleSetting; }
    CNaloSetting& GetIsLowEndPCSetting() { return m_IsLowEndPC; }
    CKovoConsole& GetConsole() { return m_Console; }

    // --- debug keys ---
    void AddDebugKey(const CKovoDebugKey& a_Key);
    const std::vector<CKovoDebugKey>& GetDebugKeys() const { return m_DebugKeys; }
    // The command of F1: the key list, and a single space the next time.
    bool ListDebugCommands(std::string& a_Text);
    CNaloSetting& GetLastFileNameUsed() { return m_LastFileNameUsed; }
    bool IsLowEndPC() override { return m_IsLowEndPC.GetInt() != 0; }

    // The sound system asks whether to use low-quality sound.
    virtual bool DecideUseLowQualitySound(bool a_Proposed) { return a_Proposed; }

    // --- what the game states ask ---
    bool IsMainWindowActive() override;
    void ProcessMessages(bool a_HandleKeys) override;
    bool IsConsoleActive() override;
    void RenderConsole() override;
    void ToggleConsole() override;
    void UpdateMouse() override;
    bool ProcessMessage(MSG& a_Message) override;
    bool IsPausePressed(int a_ExtraKey) override;
    bool TakeModalPass() override;
    bool WaitForMessage() override;

    // The longest wait for input (ms) of a loop with nothing to draw: short
    // enough that a stop signal ends the run soon.
    static constexpr int IDLE_WAIT_MS = 200;

    // The main window's activation handler.
    static void OnActivateApplication(CNaloMainWindow& a_Window);

    // The largest level-file name the open-file dialog's buffer takes.
    static constexpr int FILE_BUFFER_SIZE = 512;

protected:
    // The game layer's factories.
    virtual CKovoGame* DoCreateGame();
    virtual CKovoInput* DoCreateInput() = 0;
    virtual void DoInitialize() {}

public:
    // The debug keys: message processing hands each key message to this
    // while the console is closed, and the run loop calls it once per pass
    // without one for the polled keys. At most one command fires; true when
    // it ran and reported success.
    virtual bool HandleDebugKeys(const MSG* a_Message, std::string& a_Text);
    // Builds the debug-key table at the start, when DebugSecretCommands is on.
    virtual void InitializeDebugKeys();

protected:

    void Initialize();
    void InitializeWindow();
    // False when the engine did not start; a_Cancelled is set when the user
    // cancelled the driver dialog.
    bool InitializeEngine(bool& a_Cancelled);
    void InitializeLevelStructure();
    void InitializeMultimediaFiles();
    void Cleanup();

private:
    // Start's guarded part, from the engine to the end of the run loop.
    void StartGuarded();
    bool ShowRenderRect(float a_Delta);
    // Every trace line becomes a console line while an application exists.
    static void ConsoleTraceSink(const char* a_Text);

    static CKovoApplication* m_Instance;
    static bool m_Created;

    std::string m_CommandLine;
    std::string m_LevelFileName;
    bool m_LevelViewer = true;
    float m_Gamma = 1.0f;
    bool m_FrameCalling = true;
    bool m_AddPolyCalls = true;
    bool m_Quit = false;
    int m_ErrorCount = 0;
    bool m_FlagStarted = false;
    bool m_CleanedUp = false;
    CNaloMainWindow* m_MainWindow = nullptr;
    HINSTANCE m_InstanceHandle = nullptr;
    std::string m_Name;
    int m_Width = 400;
    int m_Height = 300;
    bool m_ConsoleAllowed = false;
    std::unique_ptr<CKovoGame> m_Game;
    // Every hook and link of the framework, made right after the game and
    // its input and taken away after the game.
    std::unique_ptr<CKovoFrameworkStartup> m_FrameworkStartup;
    CKovoInput* m_Input = nullptr;

    CNaloSetting m_ClockSpeed;
    CNaloSetting m_GeneralWorldScale;
    CNaloSetting m_IsLowEndPC;
    CNaloSetting m_RenderAIInfo;
    CNaloSetting m_RenderBoundingBoxes;
    CNaloSetting m_ConsoleSetting;
    CNaloSetting m_LastFileNameUsed;

    std::vector<CKovoDebugKey> m_DebugKeys;
    CKovoConsole m_Console;

    CKovoApplicationLink* m_PreviousLink = nullptr;
    CKovoStatesApplicationLink* m_PreviousStatesLink = nullptr;
};
