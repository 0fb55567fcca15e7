// Texts by number: built-in tables, the language file that gathers every
// text asked for and overrides it, texts by name, and the communicator.
#include "TextTestSupport.h"

#include "KovoLanguage.h"
#include "KovoText.h"

#include "NaloSetting.h"

#include "Runtime/PlatformProfile.h"

#include <gtest/gtest.h>

#include <vector>

using texttest::g_Language;

TEST_F(TextTest, DutchTextWithoutFileIsBuiltInAndWrittenThenReadBack)
{
    // Index 1 picks the built-in Dutch table, while the file name follows the language setting;
    // that setting is absent, so the default is used and written back to GAME.INI, and the text is
    // stored in the file under its key name on first use.
    g_Language = 1;
    EXPECT_EQ(GetText(45), "Pauze");
    // The setting names German (the default "DE"), so the file is LanguageGE.ini.
    const std::string file = Read("LanguageGE.ini");
    EXPECT_NE(file.find("[Text]"), std::string::npos) << file;
    EXPECT_NE(file.find("Pause=Pauze"), std::string::npos) << file;
    EXPECT_NE(Read("GAME.INI").find("Language=DE"), std::string::npos);

    // The next call reads the file, whatever the built-in text says.
    Write("LanguageGE.ini", "[Text]\r\nPause=Halt\r\nLoading=\r\n");
    // Once a key is in the file its value wins over the built-in table.
    EXPECT_EQ(GetText(45), "Halt");
    EXPECT_EQ(GetText(46), ""); // an empty value stands
}

TEST_F(TextTest, MenuCaptionsAndCheatConfirmationsAreTheMenusOwn)
{
    // Rows that had drifted from the menu's texts, in both languages.
    struct Row
    {
        int Id;
        const char* English;
        const char* Dutch;
    };
    const Row rows[] = {
        {41, "Collision is now turned OFF. You can now fly through walls.",
         "Door muren vliegen is AAN. Je kunt nu door muren vliegen."},
        {44, "Godmode is now turned OFF. You're mortal like the rest of us.",
         "Godmodus is nu UIT. Je bent nu net zo stervelijk als iedereen."},
        {74, "Main menu", "Menu"},
        {77, "Back to the Menu", "Terug naar Menu"},
        {91, "Step left", "Stap links"},
        {100, "Screen size", "Formaat speelscherm"},
        {105, "Cheats", "Cheats"},
        {110, "Give all but keys", "Geef alles behalve sleutels"},
        {114, "1 - Few", "1 - Weinig"},
        {117, "Strafe", "Ontwijken"},
    };
    // Each id is checked in both built-in tables, with the id streamed on failure.
    for (const Row& row : rows)
    {
        EXPECT_EQ(GetEnglishText(row.Id), row.English) << row.Id;
        EXPECT_EQ(GetDutchText(row.Id), row.Dutch) << row.Id;
    }
}

TEST_F(TextTest, LanguageSettingChoosesTheFile)
{
    // The lower-case code still gives an upper-case file name, as the string comparison below
    // shows.
    Write("GAME.INI", "[General]\r\nLanguage=nl\r\n");
    g_Language = 0; // the index gives the built-in table, the setting the file
    EXPECT_EQ(GetText(1), "Yes");
    EXPECT_NE(Read("LanguageNL.ini").find("Yes=Yes"), std::string::npos);
    EXPECT_TRUE(GetLanguageFileName().ends_with("\\Settings\\LanguageNL.ini")) << GetLanguageFileName();

    // GE is used as the file name but reported once, the report quoting the code.
    Write("GAME.INI", "[General]\r\nLanguage=GE\r\n");
    EXPECT_TRUE(GetLanguageFileName().ends_with("\\Settings\\LanguageGE.ini"));
    ASSERT_EQ(kovotest::g_Reports.size(), 1u);
    EXPECT_NE(kovotest::g_Reports[0].find("'GE'"), std::string::npos);

    // Indices outside the table map to the default code without asserting, unlike GetText.
    EXPECT_EQ(LanguageIndexToCode(6), "DE");
    EXPECT_EQ(LanguageIndexToCode(-1), "DE");
    EXPECT_EQ(LanguageIndexToCode(2), "GE");
    // GetTextByName follows the current index, not the setting.
    g_Language = 3;
    // An unknown name gives an empty text and is added to the file under the Text prefix with an
    // empty value.
    EXPECT_EQ(GetTextByName("Intro"), "");
    EXPECT_NE(Read("LanguageFR.ini").find("TextIntro="), std::string::npos);
}

TEST_F(TextTest, LanguageFileNameInABurstFollowsTheSetting)
{
    // Inside a burst the name is kept between calls; every write of a
    // setting, the language's or the settings folder's, is seen at once.
    CPlatformProfileBurst burst;
    EXPECT_TRUE(GetLanguageFileName().ends_with("\\Settings\\LanguageGE.ini")) << GetLanguageFileName();

    {
        // The setting object goes out of scope before the next call, and the burst must still
        // notice the new value rather than keep the old name.
        CNaloSetting language("Language", "General", "DE", GetGameIniFileName());
        language.SetValue("NL");
    }
    EXPECT_TRUE(GetLanguageFileName().ends_with("\\Settings\\LanguageNL.ini")) << GetLanguageFileName();
    EXPECT_EQ(ReadLanguageSetting(), "NL");

    // A direct profile write that bypasses CNaloSetting must be seen inside the burst too.
    ASSERT_TRUE(WritePrivateProfileStringA("General", "Language", "en", ".\\Settings\\GAME.INI"));
    EXPECT_TRUE(GetLanguageFileName().ends_with("\\Settings\\LanguageEN.ini")) << GetLanguageFileName();

    // Moving the settings folder moves the language file with it.
    ASSERT_TRUE(WritePrivateProfileStringA("Folders", "SettingsFolder", ".\\Texts",
                                           CNaloSetting::GetDefaultIniFileName().c_str()));
    EXPECT_TRUE(GetLanguageFileName().ends_with("\\Texts\\LanguageEN.ini")) << GetLanguageFileName();
    EXPECT_TRUE(kovotest::g_Reports.empty());
}

TEST_F(TextTest, TablesAndKeyNames)
{
    // Key names cover ids 1 to 117; 0 and 118 lie outside and give empty names.
    EXPECT_EQ(GetTextKeyName(1), "Yes");
    EXPECT_EQ(GetTextKeyName(117), "MenuControlsWalk");
    EXPECT_EQ(GetTextKeyName(0), "");
    EXPECT_EQ(GetTextKeyName(118), "");
    EXPECT_EQ(GetEnglishText(24), "You picked up %a%s.");
    EXPECT_EQ(GetDutchText(63), "%sLinks");
    EXPECT_EQ(GetItalianText(104), "OFF");
    for (int id = 1; id <= 117; ++id)
    {
        EXPECT_FALSE(GetTextKeyName(id).empty()) << id;
        EXPECT_FALSE(GetDutchText(id).empty()) << id;
        // The German table matches the English one for every id.
        EXPECT_EQ(GetGermanText(id), GetEnglishText(id)) << id;
    }
    // Without an argument %a and %s vanish.
    EXPECT_EQ(GetText(24), "You picked up .");
    EXPECT_EQ(GetText(24, "laser", true), "You picked up the laser.");
    // The Dutch texts in a file of their own: the German file now holds English ones.
    Write("GAME.INI", "[General]\r\nLanguage=NL\r\n");
    g_Language = 1;
    // Dutch gives het for the definite form and een for the indefinite form before the argument.
    EXPECT_EQ(GetText(24, "laser", true), "Je hebt het laser opgepakt.");
    EXPECT_EQ(GetText(24, "laser", false), "Je hebt een laser opgepakt.");
}

TEST_F(TextTest, LanguagesTwoToFiveAreEnglishAndOthersFail)
{
    // Indices 2 to 5 fall back to English; 6 asserts with a message naming the index, and -1 makes
    // GetTextByName assert as well.
    for (int language : {2, 3, 4, 5})
    {
        g_Language = language;
        EXPECT_EQ(GetText(104), "OFF") << language;
    }
    g_Language = 6;
    EXPECT_ASSERTION(GetText(45), "false");
    EXPECT_EQ(kovotest::g_LastMessage, "Unknown language '6'.");
    g_Language = -1;
    EXPECT_ASSERTION(GetTextByName("X"), "false");
}

TEST_F(TextTest, PercentSignsInTheFileAreUsedAsTheyStand)
{
    Write("LanguageGE.ini", "[Text]\r\nPause=100%% done\r\n");
    // The doubled sign is reduced to one by placeholder expansion, as in built-in texts.
    EXPECT_EQ(GetText(45), "100% done");
}

TEST_F(TextTest, CheckAllTextsFillsTheFileAndKeepsValues)
{
    Write("LanguageGE.ini", "[Text]\r\nPause=Halt\r\n");
    // CheckAllTexts adds a line for each of the 117 key names and leaves values already in the
    // file untouched.
    CheckAllTexts();
    const std::string file = Read("LanguageGE.ini");
    for (int id = 1; id <= 117; ++id)
        EXPECT_NE(file.find("\n" + GetTextKeyName(id) + "="), std::string::npos) << id;
    EXPECT_NE(file.find("Pause=Halt"), std::string::npos);
    // Searching with the leading newline makes sure the built-in value was not added as a second
    // Pause line.
    EXPECT_EQ(file.find("\nPause=Pause"), std::string::npos);
    // Stored with single percent signs, read back as they stand.
    EXPECT_NE(file.find("PickedUpWeapon=You picked up %a%s."), std::string::npos) << file;
}

TEST_F(TextTest, TextsByName)
{
    // Names get the Text prefix in the file; without an argument %s vanishes and %% becomes %.
    Write("LanguageEN.ini", "[Text]\r\nTextHello=Hi %s%%\r\n");
    EXPECT_EQ(GetTextByName("Hello"), "Hi %");
    EXPECT_EQ(GetTextByName("Missing"), "");
    // A missing name is added with an empty value, so the file lists every name asked for.
    EXPECT_NE(Read("LanguageEN.ini").find("TextMissing=\r\n"), std::string::npos);
}

TEST_F(TextTest, NamesFromScriptsNeverAddLinesToTheFile)
{
    Write("LanguageEN.ini", "[Text]\r\nTextHello=Hi\r\n");
    // Each name holds something the profile format treats specially: line breaks, an equals sign,
    // brackets, a leading semicolon, a tab, a trailing space or an embedded NUL. Each gives an
    // empty text and one report, and the file stays byte for byte the same.
    const std::vector<std::string> names = {"A\r\n[Other]\r\nKey", "A=B", "[Section]", ";Comment",
                                            "Tab\there", "End ", std::string("Zero\0x", 6)};
    for (const std::string& name : names)
        EXPECT_EQ(GetTextByName(name), "") << name;
    EXPECT_EQ(kovotest::g_Reports.size(), names.size());
    EXPECT_EQ(Read("LanguageEN.ini"), "[Text]\r\nTextHello=Hi\r\n");
}

TEST_F(TextTest, RepeatLimits)
{
    const struct
    {
        int m_Id;
        int m_Limit;
    } cases[] = {{6, 0}, {7, 3}, {24, 3}, {38, 3}, {39, 0}, {45, 0}, {0, 0}};
    // Most texts have limit 0; ids 7, 24 and 38 allow 3, and the out-of-range id 0 gives 0.
    for (const auto& c : cases)
        EXPECT_EQ(GetTextRepeatLimit(c.m_Id), c.m_Limit) << c.m_Id;
}

namespace
{
struct RecordingCommunicator : IKovoTextCommunicator
{
    // Records each call as a string and returns m_Accept, so the test can check what was passed
    // and make the communicator refuse.
    bool SayText(int a_TextId, const std::string& a_Argument, bool a_Definite) override
    {
        m_Said.push_back(std::to_string(a_TextId) + ":" + a_Argument + (a_Definite ? ":the" : ":a"));
        return m_Accept;
    }
    bool SayMessage(const std::string& a_Name, const std::string& a_Portrait, const std::string& a_Voice) override
    {
        m_Said.push_back(a_Name + ":" + a_Portrait + ":" + a_Voice);
        return m_Accept;
    }
    void Activate() override { ++m_Activated; }
    void DoOnFrameCall(int, int) override {}
    std::vector<std::string> m_Said;
    int m_Activated = 0;
    bool m_Accept = true;
};
RecordingCommunicator* g_Communicator = nullptr;
// The hook is a function that returns the current communicator, so the test can clear the object
// without registering the hook again.
IKovoTextCommunicator* CurrentCommunicator()
{
    return g_Communicator;
}
} // namespace

TEST_F(TextTest, ShowTextAndMessageGoToTheCommunicator)
{
    // With no hook set, ShowText fails and reports once.
    EXPECT_FALSE(ShowText(45));
    EXPECT_EQ(kovotest::g_Reports.size(), 1u);

    RecordingCommunicator communicator;
    g_Communicator = &communicator;
    SetKovoTextCommunicatorHook(&CurrentCommunicator);
    EXPECT_TRUE(ShowText(24, "laser", true));
    communicator.m_Accept = false;
    // ShowMessage passes the name with the portrait default and an empty voice; the refusal comes
    // back as false.
    EXPECT_FALSE(ShowMessage("Intro1"));
    EXPECT_EQ(communicator.m_Said, (std::vector<std::string>{"24:laser:the", "Intro1:default:"}));
    // Activate runs once per call, even when the communicator refuses.
    EXPECT_EQ(communicator.m_Activated, 2);
    // Reset so that the hook returns null once this local communicator is gone.
    g_Communicator = nullptr;
}
