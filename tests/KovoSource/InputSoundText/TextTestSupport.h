// A fixture for the texts: a temporary folder with a Settings folder, the
// language index and current player set by the test, failed checks and
// error reports recorded.
#pragma once

#include "AssertTestSupport.h"
#include "UtilityTestSupport.h"

#include "IKovoTextCommunicator.h"
#include "KovoKeyName.h"
#include "KovoTextHooks.h"

#include "NaloIniFileSystem.h"
#include "NaloReportError.h"

#include <filesystem>
#include <string>

namespace texttest
{
// Read by the hooks below. SetUp resets only the language and whether there is a player; health
// and name keep whatever the last test set.
inline int g_Language = 0;
inline bool g_HasPlayer = false;
inline float g_Health = 0.0f;
inline std::string g_PlayerName;

inline int Language()
{
    return g_Language;
}

// Both outputs are written even when there is no player; the return value alone tells the caller
// whether they apply.
inline bool Player(float* a_Health, std::string* a_Name)
{
    *a_Health = g_Health;
    *a_Name = g_PlayerName;
    return g_HasPlayer;
}
} // namespace texttest

class TextTest : public kovotest::TempFolderTest
{
protected:
    void SetUp() override
    {
        kovotest::TempFolderTest::SetUp();
        std::filesystem::create_directory(m_Folder / "Settings");
        SetNaloAssertHandler(&kovotest::RecordingHandler);
        SetNaloReportErrorAtHook(&kovotest::CollectReport);
        // Cleared after the hooks are set, so each test sees only the reports of its own run.
        kovotest::g_Reports.clear();
        texttest::g_Language = 0;
        texttest::g_HasPlayer = false;
        SetKovoTextLanguageHook(&texttest::Language);
        SetKovoTextPlayerHook(&texttest::Player);
    }

    void TearDown() override
    {
        // Each hook is set back to empty and the default assert handler restored. The cached ini
        // files are dropped so the next test reads its own folder anew.
        SetKovoTextLanguageHook(nullptr);
        SetKovoTextPlayerHook(nullptr);
        SetKovoTextInputActions(nullptr);
        SetKovoTextCommunicatorHook(nullptr);
        SetKeyDisplayTextSource(nullptr);
        SetNaloReportErrorAtHook(nullptr);
        SetNaloAssertHandler(&DefaultNaloAssertHandler);
        CNaloIniFileSystem::DeleteInstance();
        kovotest::TempFolderTest::TearDown();
    }

    std::string Read(const std::string& a_File) { return kovotest::ReadFile(m_Folder / "Settings" / a_File); }
    void Write(const std::string& a_File, const std::string& a_Text)
    {
        kovotest::WriteFile(m_Folder / "Settings" / a_File, a_Text);
        CNaloIniFileSystem::DeleteInstance(); // no cached copy of the old file
    }
};
