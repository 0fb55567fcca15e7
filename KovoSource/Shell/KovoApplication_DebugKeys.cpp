// The application's debug keys and its developer console: the key table,
// its dispatch, the key list of F1, and what the game states ask of the
// console.
#include "KovoApplication.h"

#include "KovoClock.h"
#include "KovoConsole.h"
#include "KovoDebugCommands.h"
#include "KovoDebugSwitches.h"
#include "KovoExplosionA.h"
#include "KovoGlobalSettings.h"
#include "KovoInput.h"

#include "NaloAssert.h"
#include "NaloFormat.h"
#include "NaloMainWindow.h"
#include "NaloTrace.h"

namespace
{
// F1 shows the list and the next F1 hides it (one flag for the program).
bool g_DebugCommandsListed = false;

// Used with SHIFT for the camera moves that the key list shows as "< >".
constexpr int KEY_COMMA = VK_OEM_COMMA;
constexpr int KEY_PERIOD = VK_OEM_PERIOD;

// The build line of the key list: the date and time this source was built.
constexpr const char* BUILD_DATE = __DATE__;
// Fixed when this source is compiled, so the F1 list tells which build is running.
constexpr const char* BUILD_TIME = __TIME__;
} // namespace

// Entries stay in the order they were added. That order matters, because HandleDebugKeys runs only
// the first entry that fires.
void CKovoApplication::AddDebugKey(const CKovoDebugKey& a_Key)
{
    m_DebugKeys.push_back(a_Key);
}

// When DebugSecretCommands is zero nothing is added, and HandleDebugKeys then has no entries to
// match.
void CKovoApplication::InitializeDebugKeys()
{
    if (GET_GLOBAL_SETTING_DebugSecretCommands().GetInt() == 0)
        return;
    using K = CKovoDebugKey;
    // Every entry built here is polled, so each pass of HandleDebugKeys checks it through Poll
    // against the window and the input device, not against a message.
    constexpr int P = K::KIND_POLLED;
    if (GET_GLOBAL_SETTING_DebugFakeAssertion().GetInt() != 0)
        AddDebugKey(K('M', K::MODIFIER_NONE, "M      : Test Assertion Fails", DebugCommand_TestAssertion, false, P));
    // The fifth argument is true for the stepping commands, which repeat while the key is held,
    // and false for one-shot commands such as the toggles.
    AddDebugKey(K('Z', K::MODIFIER_NONE, "Z      : Increase ZScale for camera (SHIFT+Z to descrease)",
                  DebugCommand_IncreaseZScale, true, P));
    // The SHIFT partners carry an empty description. ListDebugCommands skips those, so each pair
    // shows a single line.
    AddDebugKey(K('Z', K::MODIFIER_SHIFT, "", DebugCommand_DecreaseZScale, true, P));
    // G lowers and SHIFT+G raises the gamma; F narrows and SHIFT+F widens the view.
    AddDebugKey(K('G', K::MODIFIER_NONE, "G      : Decrease Gamma (SHIFT+G to increase) (NB: Slow!)",
                  DebugCommand_DecreaseGamma, true, P));
    AddDebugKey(K('G', K::MODIFIER_SHIFT, "", DebugCommand_IncreaseGamma, true, P));
    AddDebugKey(K('F', K::MODIFIER_NONE, "F      : Decrease FOV (SHIFT+F to increase)", DebugCommand_DecreaseFOV, true,
                  P));
    AddDebugKey(K('F', K::MODIFIER_SHIFT, "", DebugCommand_IncreaseFOV, true, P));
    AddDebugKey(K('R', K::MODIFIER_NONE, "R      : Increase Render rect (SHIFT+R to decrease)",
                  DebugCommand_IncreaseRenderRect, true, P));
    AddDebugKey(K('R', K::MODIFIER_SHIFT, "", DebugCommand_DecreaseRenderRect, true, P));
    AddDebugKey(K('V', K::MODIFIER_NONE, "V      : Increase Volume (SHIFT+V to decrease)", DebugCommand_IncreaseVolume,
                  true, P));
    AddDebugKey(K('V', K::MODIFIER_SHIFT, "", DebugCommand_DecreaseVolume, true, P));
    // MODIFIER_ANY entries ignore SHIFT and CTRL. For letters with NONE and SHIFT entries, such as
    // Z, the modifier is what decides which command runs.
    AddDebugKey(K('E', K::MODIFIER_ANY, "E      : Display test explosion animation",
                  CKovoExplosionA::CreateTestExplosion, false, P));
    AddDebugKey(K('P', K::MODIFIER_ANY, "P      : Toggle path rendering on/off", DebugCommand_TogglePathRendering,
                  false, P));
    AddDebugKey(K('K', K::MODIFIER_ANY, "K      : Toggle Player Visibility", DebugCommand_TogglePlayerVisibility,
                  false, P));
    AddDebugKey(K('H', K::MODIFIER_ANY, "H      : Toggle the HUD", DebugCommand_ToggleHUD, false, P));
    AddDebugKey(K('X', K::MODIFIER_NONE, "X      : Increase radius of crosshair (SHIFT+X to descrease)",
                  DebugCommand_IncreaseCrosshairRadius, true, P));
    AddDebugKey(K('X', K::MODIFIER_SHIFT, "", DebugCommand_DecreaseCrosshairRadius, true, P));
    // A toggle: fires once per press, not every 100 ms while held.
    AddDebugKey(K('L', K::MODIFIER_NONE, "L      : Toggle Low End PC Settings", DebugCommand_ToggleLowEndPC, false, P));
    AddDebugKey(K('T', K::MODIFIER_SHIFT, "SHIFT+T: Toggle any (!) text printing on/off",
                  DebugCommand_ToggleTextPrinting, false, P));
    // A member of this class. Fire receives the application itself, which lets this entry call
    // ListDebugCommands.
    AddDebugKey(K(VK_F1, K::MODIFIER_NONE, "F1      : List commands", &CKovoApplication::ListDebugCommands, false, P));
    AddDebugKey(K(VK_F1, K::MODIFIER_SHIFT, "SHIFT+F1 : Statistics", DebugCommand_Statistics, false, P));
    AddDebugKey(K(VK_F2, K::MODIFIER_NONE, "F2      : Toggle frame-calling on/off to see 'true' framerate",
                  DebugCommand_ToggleFrameCalling, false, P));
    AddDebugKey(K(VK_F2, K::MODIFIER_SHIFT, "SHIFT+F2: Toggle AddPoly calls on/off to see 'true' framerate",
                  DebugCommand_ToggleAddPolyCalls, false, P));
    AddDebugKey(K(VK_F2, K::MODIFIER_CTRL, "CONTROL+F2: start framealling performance test (not available)",
                  DebugCommand_FrameCallingPerformanceTest, false, P));
    AddDebugKey(K(VK_F3, K::MODIFIER_ANY, "F3      : Jump to 'next' Deathmatch start position",
                  DebugCommand_JumpToNextDeathmatchStart, false, P));
    AddDebugKey(K(VK_F4, K::MODIFIER_ANY, "F4      : ScreenShot", DebugCommand_ScreenShot, false, P));
    AddDebugKey(K(VK_F5, K::MODIFIER_ANY, "F5      : Toggle Engine Framerate info",
                  DebugCommand_ToggleEngineFrameRateInfo, false, P));
    AddDebugKey(K(VK_F6, K::MODIFIER_ANY, "F6      : MIRKEL: Toggle player collision on/off",
                  DebugCommand_TogglePlayerCollision, false, P));
    AddDebugKey(K(VK_F8, K::MODIFIER_CTRL, "CTRL+F8 : Toggle wireframe mode on/off (not available)",
                  DebugCommand_ToggleWireframe, false, P));
    AddDebugKey(K(VK_F9, K::MODIFIER_ANY, "F9      : Toggle God mode on/off", DebugCommand_ToggleGodMode, false, P));
    AddDebugKey(K(VK_F10, K::MODIFIER_ANY, "F10     : MIRKEL: Toggle Skills.", DebugCommand_ToggleSkills, false, P));
    AddDebugKey(K(VK_F11, K::MODIFIER_ANY, "F11     : Fast keys on/off.", DebugCommand_ToggleFastKeys, false, P));
    AddDebugKey(K(KEY_COMMA, K::MODIFIER_SHIFT, "< >     : Move 3D camera to left/right", DebugCommand_MoveCameraLeft,
                  false, P));
    AddDebugKey(K(KEY_PERIOD, K::MODIFIER_SHIFT, "", DebugCommand_MoveCameraRight, false, P));
    AddDebugKey(K('C', K::MODIFIER_NONE, "C       : Drop Camera (SHIFT+C : pick it up)", DebugCommand_DropCamera, false,
                  P));
    AddDebugKey(K('C', K::MODIFIER_SHIFT, "", DebugCommand_PickUpCamera, false, P));
    AddDebugKey(K('A', K::MODIFIER_ANY, "A       : Toggle rendering AI info", DebugCommand_ToggleAIInfo, false, P));
    AddDebugKey(K('B', K::MODIFIER_NONE, "B       : Toggle Bounding Box rendering On/Off (SHIFT+B: cycle render mode)",
                  DebugCommand_ToggleBoundingBoxes, false, P));
    AddDebugKey(K('B', K::MODIFIER_SHIFT, "", DebugCommand_CycleBoundingBoxMode, false, P));
    AddDebugKey(K('I', K::MODIFIER_ANY, "I       : Toggle RGB lighting On/Off (software: next interlace strategy)",
                  DebugCommand_ToggleRGBLighting, false, P));
    AddDebugKey(K('9', K::MODIFIER_ANY, "9       : Toggle gouraud On/Off (not available)", DebugCommand_ToggleGouraud,
                  false, P));
    AddDebugKey(K('0', K::MODIFIER_ANY, "0       : Toggle additive lighting On/Off (not available)",
                  DebugCommand_ToggleAdditiveLighting, false, P));
    AddDebugKey(K('S', K::MODIFIER_NONE, "S       : faster game objects (SHIFT+S to slow down)",
                  DebugCommand_FasterGameObjects, true, P));
    AddDebugKey(K('S', K::MODIFIER_SHIFT, "", DebugCommand_SlowerGameObjects, true, P));
}

// Walks the table in order, matching message keys against a_Message and polling the polled ones.
// The first entry that fires runs, the walk stops, and the result is that command's answer.
bool CKovoApplication::HandleDebugKeys(const MSG* a_Message, std::string& a_Text)
{
    bool result = false;
    // The clock's millisecond source: a held key repeats on the fixed step of
    // a scripted run as it does on the wall clock.
    const DWORD now = CKovoClock::GetSystemTime();
    for (CKovoDebugKey& key : m_DebugKeys)
    {
        bool fires = false;
        if (!key.IsPolled())
            fires = key.MatchesMessage(a_Message);
        else
        {
            NALO_ASSERT_TEXT(m_Input != nullptr, "m_Input != 0", std::string());
            NALO_ASSERT_TEXT(m_Input->GetInputHandle() != nullptr, "m_InputHandle != NULL",
                             "You probably forgot to call CKovoInput::Init()");
            // One "now" is taken for the whole pass, so every key's repeat timing in a pass uses
            // the same moment.
            fires = key.Poll(*m_MainWindow, m_Input->GetInputHandle(), now);
        }
        if (fires)
        {
            result = key.Fire(*this, a_Text, now);
            break;
        }
    }
    // Only an unhandled WM_CHAR is traced, and only with DebugKeys on. The run loop's polled pass,
    // which has no message, never traces.
    if (a_Message != nullptr && a_Message->message == WM_CHAR && !result &&
        GET_GLOBAL_SETTING_DebugKeys().GetInt() != 0)
    {
        const int code = static_cast<int>(a_Message->wParam);
        // The code is shown as a character, in decimal and in hex: 'a' traces as "a 97 (61)".
        NaloTrace("unknown keypress %c %d (%X)", code, code, static_cast<unsigned>(code));
    }
    return result;
}

bool CKovoApplication::ListDebugCommands(std::string& a_Text)
{
    // Alternates on each call. The first F1 lists every described key followed by the build line,
    // the next sets a single space, and the one after lists again.
    if (!g_DebugCommandsListed)
    {
        a_Text.clear();
        for (const CKovoDebugKey& key : m_DebugKeys)
            if (!key.GetDescription().empty())
                a_Text += key.GetDescription() + "\n";
        a_Text += NaloFormat("Build: %s, %s", BUILD_DATE, BUILD_TIME);
    }
    else
        a_Text.assign(1, ' '); // one space clears the text (GCC 12 warns wrongly on = " ")
    // The flag lives in the program rather than in the application, so it keeps its state across
    // applications.
    g_DebugCommandsListed = !g_DebugCommandsListed;
    // Always true, so the F1 entry always counts as a success.
    return true;
}

bool CKovoApplication::IsConsoleActive()
{
    return m_Console.GetIsActive();
}

void CKovoApplication::RenderConsole()
{
    m_Console.Render();
}

void CKovoApplication::ToggleConsole()
{
    // The command writes a message into its argument, and this caller drops it.
    std::string scratch;
    DebugCommand_ToggleConsole(scratch);
}

void CKovoApplication::ConsoleTraceSink(const char* a_Text)
{
    // Trace lines that arrive before an application exists, or after it is freed, are dropped.
    if (!InstanceExists() || a_Text == nullptr)
        return;
    // One console line per trace line, without its line break.
    std::string line = a_Text;
    // Every trailing '\n' and '\r' is removed, so "ready\r\n" becomes the console line "ready".
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    Instance().m_Console.AddLine(line.c_str());
}
