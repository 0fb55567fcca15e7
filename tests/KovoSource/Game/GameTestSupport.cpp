// The recording stand-ins and the fixture.
#include "GameTestSupport.h"

#include "KovoClock.h"

#include "NaloAssert.h"
#include "NaloException.h"
#include "NaloSetting.h"
#include "NaloTrace.h"

#include <fstream>

namespace gametest
{
namespace
{
// The fake clock's time in milliseconds. It starts at 1000 and only Advance moves it. SetUp never
// resets it, so it keeps rising from one test to the next in the same process.
DWORD g_Now = 1000;

// SetUp installs this as the clock's time source, so the game clock reads g_Now.
DWORD FakeTime()
{
    return g_Now;
}

// These lists are shared by every GameTest through the static accessors. SetUp clears both, so
// they hold only the current test's records.
std::vector<std::string> g_FailedChecks;
std::vector<std::string> g_TraceLines;

// SetUp installs this as the assert handler. It records the expression, adding " | message" when a
// message is given, then throws CNaloException so the checked code stops there. For example,
// "missions != NULL" with message "x" is recorded as "missions != NULL | x".
void RecordCheck(const char* a_Expression, const char*, int, const std::string& a_Message)
{
    std::string text = a_Expression != nullptr ? a_Expression : "";
    if (!a_Message.empty())
        text += " | " + a_Message;
    g_FailedChecks.push_back(text);
    throw CNaloException(text);
}

void CaptureTrace(const char* a_Text)
{
    std::string line = a_Text != nullptr ? a_Text : "";
    // Trailing newlines are stripped so tests can compare whole lines: "a\n\n" is stored as "a".
    while (!line.empty() && line.back() == '\n')
        line.pop_back();
    g_TraceLines.push_back(line);
}
} // namespace

CRecordingGO::~CRecordingGO()
{
    // This lets a test see the deletion through a flag it owns, so that flag must outlive the
    // object.
    if (m_Deleted != nullptr)
        *m_Deleted = true;
}

void CRecordingGO::DoOnFrameCall(int32_t a_Now, int32_t a_Step)
{
    // The call is recorded before the hook runs and before the throw, so a frame call that throws
    // still appears in m_FrameCalls.
    m_FrameCalls.emplace_back(a_Now, a_Step);
    if (m_OnFrame)
        m_OnFrame(*this);
    if (m_ThrowInFrameCall)
        throw std::runtime_error("frame hook failed");
}

void CRecordingGO::DoOnRender()
{
    ++m_Renders;
    if (m_ThrowInRender)
        throw std::runtime_error("render hook failed");
}

void CRecordingGO::DoOnDamage(float a_Amount, CKovoGO* a_By, const Vec3d*)
{
    m_Damage.push_back(a_Amount);
    m_DamagedBy.push_back(a_By);
    // A mortal object records the damage first, then destroys itself on its first hit.
    if (m_Mortal)
        Destroy();
}

void CRecordingGO::DoOnAddChild(CKovoGO* a_Child)
{
    if (m_OnAddChild)
        m_OnAddChild(a_Child);
}

void CRecordingGO::DoOnRemoveChild(CKovoGO* a_Child)
{
    // Records the child's name and whether it still has a parent at removal time, e.g. "Crate
    // linked".
    m_RemovedChildren.push_back(a_Child->GetName() + (a_Child->HasParent() ? " linked" : " unlinked"));
}

void GameTest::SetUp()
{
    kovotest::TempFolderTest::SetUp();
    // The links are installed first; TearDown undoes these steps in reverse order.
    CKovoApplicationLink::Install(&m_Application);
    CKovoGameLink::Install(&m_Game);
    CKovoEngineLink::Install(&m_Engine);
    CKovoClock::SetTimeSource(FakeTime);
    MODULE_Clock.SetClockSpeed(1.0f);
    // The previous handler is kept so TearDown can restore it.
    m_OldHandler = GetNaloAssertHandler();
    SetNaloAssertHandler(RecordCheck);
    AddTraceSink(CaptureTrace);
    g_FailedChecks.clear();
    g_TraceLines.clear();
}

void GameTest::TearDown()
{
    // Every switch set through SetSwitch goes back to "0", whatever value it was given.
    for (CNaloSetting* setting : m_Switched)
        setting->SetValue("0");
    RemoveTraceSink(CaptureTrace);
    SetNaloAssertHandler(m_OldHandler);
    CKovoClock::SetTimeSource(nullptr);
    CKovoEngineLink::Install(nullptr);
    CKovoGameLink::Install(nullptr);
    CKovoApplicationLink::Install(nullptr);
    kovotest::TempFolderTest::TearDown();
}

void GameTest::Advance(int32_t a_Milliseconds)
{
    g_Now += static_cast<DWORD>(a_Milliseconds);
}

std::vector<std::string>& GameTest::FailedChecks()
{
    return g_FailedChecks;
}

std::vector<std::string>& GameTest::TraceLines()
{
    return g_TraceLines;
}

std::vector<std::string> GameTest::ErrorLogLines() const
{
    std::vector<std::string> lines;
    // If the log can't be opened, the loop never runs and the result is empty. Blank lines are
    // skipped.
    std::ifstream in(GetErrorLogFileName());
    std::string line;
    while (std::getline(in, line))
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

void GameTest::SetSwitch(CNaloSetting& a_Switch, bool a_On)
{
    a_Switch.SetValue(a_On ? "1" : "0");
    // The switch is remembered even when it is switched off; one set twice is listed twice.
    m_Switched.push_back(&a_Switch);
}

CNaloRCPointer<CKovoSubLevel> GameTest::MakeSubLevel(const std::string& a_Name)
{
    return CNaloRCPointer<CKovoSubLevel>(new CKovoSubLevel(a_Name));
}

std::string FailedCheck(const std::function<void()>& a_Body)
{
    // Comparing counts means only checks that fail inside a_Body are reported; exceptions other
    // than CNaloException still propagate.
    const size_t before = g_FailedChecks.size();
    try
    {
        a_Body();
    }
    catch (const CNaloException&)
    {
    }
    return g_FailedChecks.size() > before ? g_FailedChecks.back() : std::string();
}
} // namespace gametest
