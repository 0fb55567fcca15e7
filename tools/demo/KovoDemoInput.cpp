// The smallest input front and its key script.
#include "KovoDemoInput.h"

#include "KovoClock.h"
#include "KovoKeyName.h"

#include "NaloMainWindow.h"
#include "NaloTrace.h"

#include "Window/PlatformWindow.h"
#include "Window/PlatformWindowTesting.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <sstream>

namespace
{
// Limits of the key script: events per script, the largest count or hold, and the largest mouse
// movement in either direction.
constexpr int MAX_SCRIPTED_KEYS = 1000;
constexpr long MAX_COUNT = 1000000;
constexpr long MAX_MOUSE = 10000;
// A script of 1000 events is a few tens of kilobytes.
constexpr long long MAX_SCRIPT_BYTES = 1024 * 1024;
// The input built last; GetCurrent returns it.
CKovoDemoInput* g_Current = nullptr;
// Milliseconds the fixed clock moves on each pass; 0 leaves the clock to the system.
int g_FixedStep = 0;
// The fixed clock's time, restarted at 1000 by SetFixedStep.
DWORD g_FixedTime = 1000;

DWORD FixedTime()
{
    return g_FixedTime;
}

// A whole decimal number from a_Min to a_Max.
bool ReadNumber(const std::string& a_Text, long a_Min, long a_Max, int& a_Value)
{
    // The whole text must be the number: "12" passes, while "" and "12x" fail; values that strtol
    // clamps to LONG_MAX also fail the range test.
    char* end = nullptr;
    const long value = std::strtol(a_Text.c_str(), &end, 10);
    if (end == a_Text.c_str() || *end != '\0' || value < a_Min || value > a_Max)
        return false;
    a_Value = static_cast<int>(value);
    return true;
}
} // namespace

bool ReadKeyScript(const std::string& a_Text, std::vector<KovoScriptedKey>& a_Keys, std::string& a_Error)
{
    std::istringstream in(a_Text);
    std::string line;
    // Counts every line, blank and comment lines too, so an error names the line as it stands in
    // the script.
    int number = 0;
    while (std::getline(in, line))
    {
        ++number;
        // Everything from '#' on is a comment, and a line left without words is skipped.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string kind, count, name, extra;
        if (!(words >> kind))
            continue;
        const auto fail = [&](const std::string& a_Fault) {
            a_Error = "line " + std::to_string(number) + ": " + a_Fault;
            return false;
        };
        if (!(words >> count >> name))
            return fail("expected \"pass N KEY [HOLD]\", \"game N KEY [HOLD]\" or \"mouse N DX\"");
        std::string hold;
        // The hold is optional, and a fifth word fails the line.
        words >> hold;
        if (words >> extra)
            return fail("expected \"pass N KEY [HOLD]\", \"game N KEY [HOLD]\" or \"mouse N DX\"");
        KovoScriptedKey key;
        if (kind == "pass")
            key.m_Kind = KovoScriptedKey::PASS;
        else if (kind == "game" || kind == "mouse")
            key.m_Kind = KovoScriptedKey::GAME;
        else
            return fail("unknown kind '" + kind + "'");
        if (!ReadNumber(count, 0, MAX_COUNT, key.m_At))
            return fail("count '" + count + "' is not a number from 0 to 1000000");
        if (kind == "mouse")
        {
            // A mouse line takes no hold, so "mouse 10 -5 3" fails.
            if (!hold.empty() || !ReadNumber(name, -MAX_MOUSE, MAX_MOUSE, key.m_MouseDx))
                return fail("mouse movement '" + name + "' is not a number from -10000 to 10000");
            key.m_Mouse = true;
            key.m_Name = "mouse";
        }
        else
        {
            // Without a hold, m_Hold keeps the value KovoScriptedKey gives it; "game 50 KEY 10"
            // presses at game frame 50 and lets go at 60.
            if (!hold.empty() && !ReadNumber(hold, 1, MAX_COUNT, key.m_Hold))
                return fail("hold '" + hold + "' is not a number from 1 to 1000000");
            if (!FindKeyCode(name, key.m_Code))
                return fail("no key named '" + name + "'");
            key.m_Name = name;
        }
        // Checked after the line has parsed, so the 1001st event fails; events read before any
        // failure stay in a_Keys, which is appended to and never cleared.
        if (a_Keys.size() >= MAX_SCRIPTED_KEYS)
            return fail("more than 1000 events");
        a_Keys.push_back(key);
    }
    return true;
}

bool ReadKeyScriptFile(const std::string& a_Path, std::vector<KovoScriptedKey>& a_Keys, std::string& a_Error)
{
    // A folder opens for reading on this system and reads as nothing: a run
    // with an empty script would never end.
    struct stat st;
    // A failed stat reports errno's text, for example for a path that does not exist.
    if (::stat(a_Path.c_str(), &st) != 0)
    {
        a_Error = std::string("cannot be read: ") + std::strerror(errno);
        return false;
    }
    if (S_ISDIR(st.st_mode))
    {
        a_Error = "is a folder, not a file";
        return false;
    }
    if (!S_ISREG(st.st_mode))
    {
        a_Error = "is not a regular file";
        return false;
    }
    // A file larger than the limit is refused before it is opened.
    if (st.st_size > MAX_SCRIPT_BYTES)
    {
        a_Error = "is larger than 1 MiB";
        return false;
    }
    FILE* f = std::fopen(a_Path.c_str(), "rb");
    if (f == nullptr)
    {
        a_Error = std::string("cannot be read: ") + std::strerror(errno);
        return false;
    }
    std::string text;
    char buffer[4096];
    size_t n = 0;
    // Reading stops once the text passes the limit, so a file that grew after stat is not read
    // without end.
    while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0 && text.size() <= static_cast<size_t>(MAX_SCRIPT_BYTES))
        text.append(buffer, n);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed)
    {
        a_Error = "cannot be read: read error";
        return false;
    }
    if (text.find('\0') != std::string::npos)
    {
        const size_t zero = text.find('\0');
        a_Error = "line " + std::to_string(1 + std::count(text.begin(), text.begin() + static_cast<long>(zero), '\n')) +
                  ": holds a zero byte; not a text file";
        return false;
    }
    return ReadKeyScript(text, a_Keys, a_Error);
}

CKovoDemoInput::CKovoDemoInput(std::vector<KovoScriptedKey> a_Keys, std::function<int()> a_GameFrames)
    : m_Keys(std::move(a_Keys)), m_GameFrames(std::move(a_GameFrames))
{
    // The newest input replaces the previous one in g_Current.
    g_Current = this;
}

CKovoDemoInput::~CKovoDemoInput()
{
    // An older input going away does not clear a newer one.
    if (g_Current == this)
        g_Current = nullptr;
}

CKovoDemoInput* CKovoDemoInput::GetCurrent()
{
    return g_Current;
}

void CKovoDemoInput::SetFixedStep(int a_Step)
{
    g_FixedStep = a_Step;
    g_FixedTime = 1000;
    // A step above 0 installs the fixed clock; 0 or less removes it by passing null.
    CKovoClock::SetTimeSource(a_Step > 0 ? FixedTime : nullptr);
}

int CKovoDemoInput::TakeScriptedMouseDx()
{
    // Returns the movement of all mouse events that came due since the last take and starts again
    // from 0: +5 and -2 give 3.
    const int dx = m_MouseDx;
    m_MouseDx = 0;
    return dx;
}

Vec3d CKovoDemoInput::GetMovement(bool& a_Moving)
{
    // This front gives no movement and no extra vector; the script acts only through injected key
    // events and the mouse movement.
    a_Moving = false;
    return Vec3d{0.0f, 0.0f, 0.0f};
}

Vec3d CKovoDemoInput::GetExtraVector()
{
    return Vec3d{0.0f, 0.0f, 0.0f};
}

void CKovoDemoInput::PlayScript()
{
    // The pass count and the fixed clock move on every call, even when there is no script.
    ++m_Passes;
    if (g_FixedStep > 0)
        g_FixedTime += static_cast<DWORD>(g_FixedStep);
    if (m_Keys.empty())
        return;
    const int frames = m_GameFrames ? m_GameFrames() : 0;
    CNaloMainWindow* window = CNaloMainWindow::Instance();
    // Without a main window, the keys are injected with a null handle.
    const HWND handle = window != nullptr ? window->GetWindowHandle() : nullptr;
    for (KovoScriptedKey& key : m_Keys)
    {
        if (key.m_Done)
            continue;
        // Mouse events and game events use the frame count; pass events use the pass count.
        const int count = key.m_Kind == KovoScriptedKey::PASS ? m_Passes : frames;
        if (key.m_Mouse)
        {
            if (count >= key.m_At)
            {
                NaloTrace("Key script: mouse %+d (game frame %d)", key.m_MouseDx, count);
                m_MouseDx += key.m_MouseDx;
                key.m_Done = true;
            }
            continue;
        }
        // Down and up are an if/else pair, so a key is never pressed and let go in the same pass:
        // "pass 3 KEY 2" goes down on pass 3 and up on pass 5.
        if (!key.m_Down && count >= key.m_At)
        {
            NaloTrace("Key script: %s down (%s %d)", key.m_Name.c_str(),
                      key.m_Kind == KovoScriptedKey::PASS ? "pass" : "game frame", count);
            PlatformInjectKey(handle, key.m_Code, true);
            key.m_Down = true;
        }
        else if (key.m_Down && count >= key.m_At + key.m_Hold)
        {
            PlatformInjectKey(handle, key.m_Code, false);
            key.m_Done = true;
        }
    }
}

namespace
{
// Written only by the signal handler; it stays 0 until SIGINT or SIGTERM arrives.
volatile std::sig_atomic_t g_StopSignal = 0;
bool g_StopTraced = false;
// Shown once after each SetHeadlessNotice, and only when the window system is headless.
const char* g_HeadlessNotice = nullptr;
bool g_NoticeShown = false;

extern "C" void OnStopSignal(int a_Signal)
{
    g_StopSignal = a_Signal;
}
} // namespace

void CKovoDemoInput::CatchStopSignals()
{
    struct sigaction action = {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // The first signal asks for the ordered end; a second one, while that
    // hangs, ends the program as the signal does by default.
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int CKovoDemoInput::GetStopSignal()
{
    return g_StopSignal;
}

void CKovoDemoInput::SetHeadlessNotice(const char* a_Text)
{
    g_HeadlessNotice = a_Text;
    // A new notice is shown again at the next quit check.
    g_NoticeShown = false;
}

bool CKovoDemoInput::IsQuitPressed()
{
    if (g_HeadlessNotice != nullptr && !g_NoticeShown)
    {
        g_NoticeShown = true;
        if (PlatformIsHeadless())
        {
            std::fputs(g_HeadlessNotice, stdout);
            std::fflush(stdout);
        }
    }
    // The script is played on each quit check, so those checks are where its passes come from.
    PlayScript();
    if (const int signal = g_StopSignal; signal != 0)
    {
        // The quit is traced once, however often it is asked for again.
        if (!g_StopTraced)
            NaloTrace("Signal %d (%s): quitting", signal, signal == SIGINT ? "SIGINT" : "SIGTERM");
        g_StopTraced = true;
        return true;
    }
    return IsActionActive("Quit", false, -1);
}
