// The application object: construction with its settings, Initialize with
// the game and input factories, the window, the engine, the guarded Start,
// the clean-up, the four report functions and the activation handler.
#include "KovoApplication.h"

#include "IKovoProgramHook.h"

#include "KovoActorSettings.h"
#include "KovoClock.h"
#include "KovoDebugSwitches.h"
#include "KovoEngine.h"
#include "KovoFrameworkStartup.h"
#include "KovoEngineParts.h"
#include "KovoGlobalSettings.h"
#include "KovoGame.h"
#include "KovoInput.h"
#include "KovoLevelStructure.h"
#include "KovoMultimediaFiles.h"
#include "KovoPlayerProfile.h"
#include "KovoPreLoadedActor.h"
#include "KovoQuitException.h"
#include "KovoGameState.h"
#include "KovoGameState_GS_LOADING.h"
#include "KovoLoadUpdater.h"
#include "KovoSoundHooks.h"
#include "KovoText.h"
#include "KovoTextHooks.h"
#include "KovoWinMain.h"

#include "NaloApplicationHooks.h"
#include "NaloAssert.h"
#include "NaloDebugSwitches.h"
#include "NaloDataError.h"
#include "NaloFormat.h"
#include "NaloMainWindow.h"
#include "NaloReportError.h"
#include "NaloTrace.h"

#include "Engine/Engine.h"
#include "Sound3DWorld.h"
#include "World/WorldActor.h"

#include "Runtime/PlatformProfile.h"
#include "Runtime/PlatformMessageBox.h"

#include <exception>

CKovoApplication* CKovoApplication::m_Instance = nullptr;
bool CKovoApplication::m_Created = false;

namespace
{
KovoCreateApplicationFunc g_CreateApplication = nullptr;

// The window's class name and title; the constructor puts the application's
// name in.
std::string g_ApplicationName = "NaloApp";

// The real sound system and actor-definition manager of the engine wrapper.
CKovoEngineParts g_EngineParts;

void ReportErrorAtHook(const char* a_File, int a_Line, const std::string& a_Message)
{
    if (CKovoApplication::InstanceExists())
        CKovoApplication::Instance().ReportErrorAt(a_File, a_Line, a_Message);
    else
        NaloError(a_File, a_Line, a_Message);
}

void QuitHook(int a_Quit)
{
    if (CKovoApplication::InstanceExists())
        CKovoApplication::Instance().SetQuit(a_Quit != 0);
}

bool DecideUseLowQualitySoundHook(bool a_Proposed)
{
    return CKovoApplication::InstanceExists() ? CKovoApplication::Instance().DecideUseLowQualitySound(a_Proposed)
                                              : a_Proposed;
}

bool UseDirectInputHook()
{
    return CKovoEngine::Instance().GetUseDirectInput().GetInt() != 0;
}

// One counted problem, reported with its source place into both logs.
void Report(int& a_Count, const char* a_File, int a_Line, const std::string& a_Text)
{
    ++a_Count;
    NaloError(a_File, a_Line, a_Text);
}
} // namespace

void SetKovoCreateApplication(KovoCreateApplicationFunc a_Factory)
{
    g_CreateApplication = a_Factory;
}

// ---------------------------------------------------------------------------
// The single object

CKovoApplication& CKovoApplication::Instance()
{
    if (m_Instance == nullptr)
        CreateInstance();
    return *m_Instance;
}

CKovoApplication& CKovoApplication::CreateInstance()
{
    NALO_ASSERT(!m_Created);
    CKovoApplication* application = g_CreateApplication != nullptr ? g_CreateApplication() : nullptr;
    NALO_ASSERT_TEXT(application != nullptr && m_Instance == application, "m_Instance", std::string());
    // Made before Initialize, so a failure there still leaves it to be freed.
    m_Created = true;
    application->Initialize();
    return *application;
}

void CKovoApplication::FreeInstance(CKovoApplication& a_Application)
{
    NALO_ASSERT_TEXT(&a_Application == m_Instance, "&a_Application==m_Instance", std::string());
    CKovoApplication* instance = m_Instance;
    delete instance;
    m_Instance = nullptr;
}

CKovoApplication::CKovoApplication(const std::string& a_Name)
    : m_MainWindow(&CNaloMainWindow::CreateInstance()),
      m_Name(a_Name),
      m_ClockSpeed("ClockSpeed", "Application", "1"),
      m_GeneralWorldScale("GeneralWorldScale", "Application", 32.0f),
      m_IsLowEndPC("IsLowEndPC", "Run", 0, GetGameIniFileName()),
      m_RenderAIInfo("RenderAIInfo", "Application", 0),
      m_RenderBoundingBoxes("RenderBoundingBoxes", "Application", 0),
      m_ConsoleSetting("Console", "Application", 0),
      m_LastFileNameUsed("LastFileNameUsed", "Application", "")
{
    CKovoEngine::Instance();
    // The seven settings write a changed value back to their files.
    for (CNaloSetting* setting : {&m_ClockSpeed, &m_GeneralWorldScale, &m_IsLowEndPC, &m_RenderAIInfo,
                                  &m_RenderBoundingBoxes, &m_ConsoleSetting, &m_LastFileNameUsed})
        setting->SetWriteBack(true);
    g_ApplicationName = m_Name;
    NALO_ASSERT_TEXT(m_Instance == nullptr, "m_Instance==0", std::string());
    m_Instance = this;
    m_IsLowEndPC.SetValue("1");
    CNaloFloatSetting gamma("Gamma", "Display", 1.0f, 0.0f, 3.0f, GetPlayerIniFileName());
    m_Gamma = gamma.GetFloat();
    CNaloSetting width("Width", "Windowed Mode", 640);
    CNaloSetting height("Height", "Windowed Mode", 480);
    m_Width = width.GetInt();
    m_Height = height.GetInt();

    // What the utility library, the engine and the framework below leave to
    // the application.
    SetNaloReportErrorAtHook(ReportErrorAtHook);
    SetNaloQuitHook(QuitHook);
    SetNaloUseDirectInputHook(UseDirectInputHook);
    SetKovoDecideUseLowQualitySoundHook(DecideUseLowQualitySoundHook);
    SetKovoUpdateLoadingScreenHook(UpdateLoadingScreen);
    WorldActor_Install();
    geSound3D_UseWorldQueries();
    CKovoActorSettings::InstallPreloadHook();
    CKovoPreLoadedActor::InstallFactory();
    InstallKeyDisplayTexts();
    m_PreviousLink = CKovoApplicationLink::Install(this);
    m_PreviousStatesLink = CKovoStatesApplicationLink::Install(this);
}

CKovoApplication::~CKovoApplication()
{
    try
    {
        Cleanup();
    }
    catch (...)
    {
        // A destructor does not throw; Cleanup reports its own failures.
    }
    RemoveTraceSink(ConsoleTraceSink);
    m_Console.DestroyInputHandle();
    if (m_Input != nullptr)
    {
        m_Input->ReleaseInputHandle();
        delete m_Input;
        m_Input = nullptr;
    }
    CKovoStatesApplicationLink::Install(m_PreviousStatesLink);
    CKovoApplicationLink::Install(m_PreviousLink);
    SetKovoTextInputActions(nullptr);
    SetKovoUpdateLoadingScreenHook(nullptr);
    SetKovoDecideUseLowQualitySoundHook(nullptr);
    SetNaloUseDirectInputHook(nullptr);
    SetNaloQuitHook(nullptr);
    SetNaloReportErrorAtHook(nullptr);
    if (CNaloMainWindow::Instance() != nullptr)
        CNaloMainWindow::FreeInstance(*CNaloMainWindow::Instance());
    m_MainWindow = nullptr;
    if (m_Instance == this)
        m_Instance = nullptr;
}

void CKovoApplication::Initialize()
{
    KovoProgramHooksCreateGame();
    m_Game.reset(DoCreateGame());
    NALO_ASSERT_TEXT(m_Game != nullptr, "m_Game!=0", std::string());
    MODULE_Clock.SetClockSpeed(m_ClockSpeed.GetFloat());
    m_Input = DoCreateInput();
    NALO_ASSERT_TEXT(m_Input != nullptr, "m_Input != 0", std::string());
    m_Input->Init();
    m_FrameworkStartup = std::make_unique<CKovoFrameworkStartup>(*m_Game, m_Input);
    SetKovoTextInputActions(&m_Input->GetActions());
    m_Console.CreateInputHandle();
    AddTraceSink(ConsoleTraceSink);
    if (GET_GLOBAL_SETTING_DebugSecretCommands().GetInt() != 0)
        m_ConsoleAllowed = true;
    else
    {
        CNaloSetting console("Console", "General", 0, GetPlayerIniFileName());
        m_ConsoleAllowed = console.GetInt() != 0;
    }
    DoInitialize();
}

CKovoGame* CKovoApplication::DoCreateGame()
{
    NALO_ASSERT_MSG(false, "CKovoApplication::DoCreateGame() must be overridden");
    return nullptr;
}

// ---------------------------------------------------------------------------
// Window and engine

void CKovoApplication::InitializeWindow()
{
    m_MainWindow->SetRestrictMouse(true);
    m_MainWindow->SetActivateCallback(OnActivateApplication);
    // A plain window of the settings' size, as the overlapped style 0 makes
    // one: a windowed driver draws at its client size from the start, and a
    // full-screen one takes the window over the whole screen itself.
    const bool result = m_MainWindow->Create(m_InstanceHandle, g_ApplicationName, m_Width, m_Height, true);
    NALO_ASSERT_TEXT(result, "result", "Cannot initialize window.");
}

bool CKovoApplication::InitializeEngine(bool& a_Cancelled)
{
    a_Cancelled = false;
    CKovoEngine& engine = CKovoEngine::Instance();
    CKovoEngine::SetParts(&g_EngineParts);
    const bool result = engine.Init(m_InstanceHandle, *m_MainWindow, a_Cancelled);
    if (result)
    {
        engine.SetGamma(m_Gamma);
        NALO_ASSERT_TEXT(m_Game != nullptr, "m_Game!=0", std::string());
        if (engine.GetUseBackGroundBitmap().GetInt() == 0)
            engine.SetShowBackgroundBitmap(false);
        // The display mode of the player file, which the engine wrapper's
        // automatic choice records; read here also when the driver was
        // forced to a window or chosen in the dialog, where none is recorded.
        const int mode = GET_GLOBAL_SETTING_DisplayMode().GetInt();
        m_IsLowEndPC.SetValue(mode == 0 || mode == 1 ? "1" : "0");
    }
    else if (!a_Cancelled)
        NALO_ASSERT_TEXT(result, "result", "Cannot initialize engine.");
    return result;
}

void CKovoApplication::InitializeLevelStructure()
{
    NALO_ASSERT_TEXT(m_Game != nullptr, "m_Game!=0", std::string());
    CKovoLevelStructure::Initialize(m_LevelFileName);
}

void CKovoApplication::InitializeMultimediaFiles()
{
    CKovoMultimediaFiles::Initialize(CKovoEngine::Instance());
}

// ---------------------------------------------------------------------------
// Start and clean-up

void CKovoApplication::Start()
{
    NALO_ASSERT(!m_FlagStarted);
    m_FlagStarted = true;
    InitializeDebugKeys();
    InitializeWindow();
    if (GetAsyncKeyState(VK_SHIFT) & 0x8000)
    {
        CKovoEngine::m_AllowAutoSelectDriver = false;
        if (GET_GLOBAL_SETTING_DebugDriver().GetInt() != 0)
            NaloTrace("CKovoApplication::Start(): SHIFT pressed, disable AutoSelectDriver");
    }
    const int assertMode = CNaloTrace::SetAssertMode(1);
    bool quit = false;
    std::string error;
    std::string cause;
    try
    {
        StartGuarded();
    }
    catch (const CKovoQuitException&)
    {
        NaloTrace("Caught CKovoQuitException");
        quit = true;
    }
    catch (const CNaloDataError& e)
    {
        // Missing or damaged data: no fault of the program; the message
        // names the file and the run ends in order with it.
        error = e.m_Message;
    }
    catch (...)
    {
        const KovoCaughtFailure failure = KovoDescribeCaughtException("CKovoApplication::Start()");
        error = failure.m_Report;
        cause = failure.m_Cause;
    }
    if (!error.empty())
    {
        SetKovoRunFailure(error, cause);
        NaloError(__FILE__, __LINE__, error);
    }
    if (CKovoEngine::Exists() && CKovoEngine::Instance().GetInitialized())
        Engine_ShutdownDriver(CKovoEngine::Instance().GetEngine());
    // A quit from inside a state's own loop, or a failure, still ends the
    // game, its levels and the engine wrapper: the values they write when
    // they go (play dates, shot counts, gamma) must not be lost.
    try
    {
        Cleanup();
    }
    catch (const std::exception& e)
    {
        NaloError(__FILE__, __LINE__, NaloFormat("CKovoApplication::Cleanup() failed: %s", e.what()));
        if (error.empty())
            error = e.what();
        SetKovoRunFailure(NaloFormat("CKovoApplication::Cleanup() failed: %s", e.what()), e.what());
    }
    if (!error.empty())
        MessageBoxA(m_MainWindow != nullptr ? m_MainWindow->GetWindowHandle() : nullptr,
                    NaloFormat("Er is een onverwachte fout opgetreden in %s.\n", m_Name.c_str()).c_str(), "",
                    MB_ICONERROR);
    CNaloTrace::SetAssertMode(assertMode);
    if (quit && GET_GLOBAL_SETTING_DebugCleanup().GetInt() != 0)
        NaloTrace("CKovoApplication::Start(): cleaned up after the quit");
}

void CKovoApplication::StartGuarded()
{
    bool cancelled = false;
    InitializeEngine(cancelled);
    // Each step's settings start on their way to their files at its end;
    // the next steps go on meanwhile (see PlatformProfileFlushBehind).
    PlatformProfileFlushBehind();
    if (cancelled)
        return;
    m_Game->Init();
    // The game's installs are all made now (its factories in Init).
    m_FrameworkStartup->CompleteCensus();
    PlatformProfileFlushBehind();
    NALO_ASSERT_TEXT(m_Input != nullptr, "m_Input != 0", std::string());
    m_MainWindow->SetActiveInputHandle(m_Input->GetInputHandle());
    // With DebugUseConsole the loading is logged on the console as it goes.
    const bool useConsole = GET_GLOBAL_SETTING_DebugUseConsole().GetInt() != 0;
    if (useConsole && !m_Console.GetIsActive())
    {
        ToggleConsole();
        m_Console.SetImmediateRedraw(true);
    }
    m_Console.AddLine("Loading...");
    InitializeLevelStructure();
    PlatformProfileFlushBehind();
    InitializeMultimediaFiles();
    PlatformProfileFlushBehind();
    if (useConsole && m_Console.GetIsActive())
    {
        ToggleConsole();
        m_Console.SetImmediateRedraw(false);
    }
    m_Game->RunIntro();
    if (GET_GLOBAL_SETTING_DebugGameState().GetInt() != 0)
        NaloTraceString(NaloFormat("%s (%d) : SetCurrentState( GS_GAME )", __FILE__, __LINE__));
    m_Game->SetCurrentState(GS_GAME);
    m_MainWindow->ClearMouseMovements();
    Run();
}

void CKovoApplication::Cleanup()
{
    if (m_CleanedUp)
        return;
    m_CleanedUp = true;
    RemoveTraceSink(ConsoleTraceSink);
    if (CKovoEngine::Exists())
    {
        if (GET_GLOBAL_SETTING_DebugCleanup().GetInt() != 0)
            NaloTrace("m_Engine.RemoveAllSubLevels()");
        CKovoEngine::Instance().RemoveAllSubLevels();
    }
    if (m_Game != nullptr)
        KovoProgramHooksGameEnd();
    m_Game.reset();
    m_FrameworkStartup.reset();
    if (CKovoEngine::Exists())
        CKovoEngine::FreeInstance(CKovoEngine::Instance());
    CKovoActorSettings::DeleteAll();
    if (m_MainWindow != nullptr && m_MainWindow->GetWindowHandle() != nullptr)
    {
        RECT desktop{};
        GetWindowRect(GetDesktopWindow(), &desktop);
        const int left = (desktop.left + desktop.right) / 2 - 160;
        const int top = (desktop.top + desktop.bottom) / 2 - 100;
        SetWindowPos(m_MainWindow->GetWindowHandle(), nullptr, left, top, 320, 200, SWP_NOZORDER | SWP_NOCOPYBITS);
        RemoveKeyMessage();
    }
}

// ---------------------------------------------------------------------------
// Accessors and reports

CKovoGame& CKovoApplication::GetGame()
{
    NALO_ASSERT(m_Game);
    return *m_Game;
}

CKovoInput& CKovoApplication::GetInput()
{
    NALO_ASSERT_TEXT(m_Input != nullptr, "m_Input != 0", std::string());
    return *m_Input;
}

void CKovoApplication::SetClockSpeed(float a_Speed)
{
    NALO_ASSERT_TEXT(m_Game != nullptr, "m_Game != 0", std::string());
    MODULE_Clock.SetClockSpeed(a_Speed);
    m_ClockSpeed.SetValue(NaloFormat("%f", MODULE_Clock.GetClockSpeed()));
}

float CKovoApplication::GetClockSpeed()
{
    NALO_ASSERT_TEXT(m_Game != nullptr, "m_Game != 0", std::string());
    return MODULE_Clock.GetClockSpeed();
}

void CKovoApplication::ReportWarningAt(const char* a_File, int a_Line, const std::string& a_Text)
{
    Report(m_ErrorCount, a_File, a_Line, a_Text);
}

void CKovoApplication::ReportWarning(const std::string& a_Text)
{
    Report(m_ErrorCount, __FILE__, __LINE__, a_Text);
}

void CKovoApplication::ReportError(const std::string& a_Text)
{
    Report(m_ErrorCount, __FILE__, __LINE__, a_Text);
}

void CKovoApplication::ReportErrorAt(const char* a_File, int a_Line, const std::string& a_Text)
{
    Report(m_ErrorCount, a_File, a_Line, a_Text);
}

// ---------------------------------------------------------------------------
// Activation and what the game states ask

void CKovoApplication::OnActivateApplication(CNaloMainWindow& a_Window)
{
    if (!InstanceExists())
        return;
    NaloTraceString(NaloFormat("OnActivateApplication() : active %d", a_Window.IsApplicationActive() ? 1 : 0));
    if (CKovoEngine::Exists() && CKovoEngine::Instance().GetInitialized())
        geEngine_Activate(CKovoEngine::Instance().GetEngine(), a_Window.IsApplicationActive() ? 1 : 0);
}

bool CKovoApplication::IsMainWindowActive()
{
    return m_MainWindow != nullptr && m_MainWindow->IsApplicationActive();
}

void CKovoApplication::ProcessMessages(bool a_HandleKeys)
{
    std::string text;
    ProcessMessages(a_HandleKeys, text);
}

void CKovoApplication::UpdateMouse()
{
    m_MainWindow->UpdateMouse();
}

bool CKovoApplication::ProcessMessage(MSG& a_Message)
{
    return m_MainWindow->ProcessMessage(a_Message);
}

bool CKovoApplication::IsPausePressed(int a_ExtraKey)
{
    return GetInput().IsPausePressed(a_ExtraKey);
}
