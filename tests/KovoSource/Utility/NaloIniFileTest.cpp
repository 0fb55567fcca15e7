// The ini parser and the ini file system, including hostile files.
#include "NaloIniFile.h"
#include "NaloIniFileSystem.h"
#include "NaloPath.h"
#include "NaloReportError.h"
#include "NaloSetting.h"

#include "Runtime/PlatformProfile.h"

#include "UtilityTestSupport.h"

#include <string>
#include <vector>

using kovotest::WriteFile;

namespace
{
class IniFile : public kovotest::TempFolderTest
{
protected:
    void TearDown() override
    {
        CNaloIniFileSystem::DeleteInstance();
        TempFolderTest::TearDown();
    }

    CNaloIniFile* Load(const std::string& a_Text, const std::string& a_Name = "test.ini")
    {
        WriteFile(m_Folder / a_Name, a_Text);
        return CNaloIniFileSystem::Instance()->GetFile(a_Name);
    }

    static std::string Value(CNaloIniFile* a_File, const char* a_Section, const char* a_Name)
    {
        CNaloIniSection* section = a_File->FindSection(a_Section);
        if (section == nullptr)
            return "<no section>";
        CNaloIniSetting* setting = section->FindSetting(a_Name);
        return setting ? setting->GetValue() : "<no setting>";
    }
};
} // namespace

TEST_F(IniFile, ParsesSectionsAndSettingsWithTheLineRules)
{
    CNaloIniFile* file = Load("; comment\r\n"
                              "[Sound]\r\n"
                              "Allowed = 1\r\n"
                              "allowed=2\r\n"
                              "[ Video ] trailing\r\n"
                              "Mode = 5 ; not a comment\r\n"
                              "OnlyName\r\n"
                              "7up = 3\r\n"
                              "#hash = 1\r\n"
                              "Empty =\r\n"
                              "Eq = =\r\n"
                              "[Broken\r\n"
                              "After = broken header\r\n"
                              "[sound]\r\n"
                              "Late = in video\r\n");
    ASSERT_EQ(file->GetSectionCount(), 2);
    EXPECT_EQ(file->GetSection(1)->GetName(), " Video");
    EXPECT_EQ(Value(file, "SOUND", "ALLOWED"), "1");
    EXPECT_EQ(Value(file, " video", "Mode"), "5 ; not a comment");
    EXPECT_EQ(Value(file, " Video", "Empty"), "");
    EXPECT_EQ(Value(file, " Video", "Eq"), "=");
    EXPECT_EQ(Value(file, " Video", "After"), "broken header");
    EXPECT_EQ(Value(file, " Video", "Late"), "in video");
    EXPECT_EQ(Value(file, "Video", "Mode"), "<no section>");
    const std::string full = NaloFullPath("test.ini");
    EXPECT_EQ(file->GetErrors(),
              (std::vector<std::string>{
                  "Syntax error at line 4; Setting 'allowed' already exists in section 'Sound'",
                  "Syntax error at line 7; expected '='",
                  "Syntax error at line 12; expected ']'",
                  "Section 'sound' already exists in file '" + full + "'",
                  "Syntax error at line 14; duplicate section",
              }));
}

TEST_F(IniFile, RecordsSettingsWithoutSectionAndBlankSectionNames)
{
    CNaloIniFile* file = Load("Loose = 1\n[]\n[   ]\n[A]\nx=1\n");
    EXPECT_EQ(file->GetErrors(),
              (std::vector<std::string>{"Syntax error at line 1; setting without section",
                                        "Syntax error at line 2; empty section name",
                                        "Syntax error at line 3; empty section name"}));
    EXPECT_EQ(Value(file, "A", "x"), "1");
}

TEST_F(IniFile, MissingFileIsEmptyWithOneMessage)
{
    CNaloIniFile* file = CNaloIniFileSystem::Instance()->GetFile(".\\Settings\\Missing.ini");
    EXPECT_EQ(file->GetSectionCount(), 0);
    EXPECT_EQ(file->GetErrors(),
              (std::vector<std::string>{"File not found '" + NaloFullPath("Settings/Missing.ini") + "'"}));
}

TEST_F(IniFile, NamesOfOneFileShareOneParsedCopy)
{
    CNaloIniFile* file = Load("[A]\nx=1\n", "Shared.INI");
    CNaloIniFileSystem* system = CNaloIniFileSystem::Instance();
    EXPECT_EQ(system->GetFile(".\\shared.ini"), file);
    EXPECT_EQ(system->GetFile((m_Folder / "SHARED.ini").string()), file);
    EXPECT_EQ(system->GetFile("sub\\..\\Shared.INI"), file);
}

TEST_F(IniFile, OverlongLinesAreReadInPiecesOfTheirOwn)
{
    // 3000 characters: the first 2046 make a setting, the rest is a line of
    // its own that starts with a letter and has no "=".
    const std::string longValue = std::string(2040, 'v') + std::string(960, 'w');
    CNaloIniFile* file = Load("[A]\nk = " + longValue + "\nnext=1\n");
    EXPECT_EQ(Value(file, "A", "k"), longValue.substr(0, 2042));
    EXPECT_EQ(Value(file, "A", "next"), "1");
    EXPECT_EQ(file->GetErrors(), (std::vector<std::string>{"Syntax error at line 3; expected '='"}));
}

TEST_F(IniFile, LargeFilesParseInLinearTimeUpToTheirLimit)
{
    std::string text = "[Many]\n";
    for (int i = 0; i < 200000; ++i)
        text += "K" + std::to_string(i) + "=" + std::to_string(i) + "\n";
    CNaloIniFile* file = Load(text);
    EXPECT_EQ(file->GetSection(0)->GetSettingCount(), 200000);
    EXPECT_EQ(Value(file, "many", "k199999"), "199999");
    EXPECT_TRUE(file->GetErrors().empty());

    // Beyond the limit the rest is not read.
    std::string big = "[A]\nfirst=1\n" + std::string(NALO_INI_MAX_FILE_SIZE, ';') + "\n[B]\nlast=1\n";
    CNaloIniFile* bigFile = Load(big, "big.ini");
    EXPECT_EQ(Value(bigFile, "A", "first"), "1");
    EXPECT_EQ(bigFile->FindSection("B"), nullptr);
    EXPECT_EQ(bigFile->GetErrors(),
              (std::vector<std::string>{"File too large '" + bigFile->GetName() + "'; the rest is not read"}));
}

// Enough names to grow the indexes many times over, each followed later by
// a twin spelt in other case: the first spelling is kept, each twin refused
// with a line of its own.
TEST_F(IniFile, ManySettingsAndCaseTwinsKeepTheFirst)
{
    constexpr int SECTIONS = 20;
    constexpr int KEYS = 50;
    std::string text;
    for (int twin = 0; twin < 2; ++twin)
        for (int s = 0; s < SECTIONS; ++s)
        {
            text += (twin ? "[SECTION" : "[Section") + std::to_string(s) + "]\n";
            for (int twinKey = 0; twinKey < 2; ++twinKey)
                for (int k = 0; k < KEYS; ++k)
                    text += (twinKey ? "KEY" : "Key") + std::to_string(k) + " = " + std::to_string(twin) +
                            std::to_string(twinKey) + " \n";
        }
    CNaloIniFile* file = Load(text);
    ASSERT_EQ(file->GetSectionCount(), SECTIONS);
    for (int s = 0; s < SECTIONS; ++s)
    {
        const CNaloIniSection* section = file->GetSection(s);
        ASSERT_EQ(section->GetName(), "Section" + std::to_string(s));
        ASSERT_EQ(section->GetSettingCount(), KEYS);
        EXPECT_EQ(section->GetSetting(KEYS - 1)->GetName(), "Key" + std::to_string(KEYS - 1));
        for (int k = 0; k < KEYS; k += 7)
            ASSERT_EQ(Value(file, ("sEcTiOn" + std::to_string(s)).c_str(), ("kEy" + std::to_string(k)).c_str()),
                      "00");
    }
    EXPECT_EQ(Value(file, "Section0", "Key50"), "<no setting>");
    EXPECT_EQ(file->FindSection("Section20"), nullptr);
    // Each key twin is refused; so is each twin section (two lines), whose
    // settings then fall to the last section added, where all are twins.
    const std::vector<std::string>& errors = file->GetErrors();
    ASSERT_EQ(errors.size(), static_cast<size_t>(SECTIONS * KEYS + SECTIONS * 2 + SECTIONS * 2 * KEYS));
    EXPECT_EQ(errors.front(), "Syntax error at line " + std::to_string(KEYS + 2) +
                                  "; Setting 'KEY0' already exists in section 'Section0'");
}

TEST_F(IniFile, BinaryJunkLoadsWithoutHarm)
{
    std::string junk;
    for (int i = 0; i < 5000; ++i)
        junk += static_cast<char>((i * 7919) & 0xFF);
    CNaloIniFile* file = Load("[A]\nx=1\n" + junk + std::string("\0[B]\ny=2\n", 9));
    EXPECT_EQ(Value(file, "A", "x"), "1");
    EXPECT_GE(file->GetSectionCount(), 1);
}

namespace
{
std::vector<std::string> g_Reports;
void KeepReport(const char*, int, const std::string& a_Message)
{
    g_Reports.push_back(a_Message);
}
} // namespace

// A settings file with bytes no text holds (garbage, zeros) is reported by
// name once a run; a text with blanks, tabs and line ends of any kind is not.
TEST_F(IniFile, DamagedFilesAreReportedOnceByName)
{
    struct Case
    {
        const char* m_Name;
        std::string m_Text;
        int m_DamagedLine;
    };
    const Case cases[] = {
        {"text.ini", "[A]\r\n\tx = 1\f\v\n\n[B]\ny=\xe9\xff\n", 0},
        {"zero.ini", std::string("[A]\nx=1\0\0\0\n", 12), 2},
        {"control.ini", "[A]\nx=1\ny=\x01\x02\n", 3},
        {"delete.ini", "\x7f[A]\n", 1},
    };
    SetNaloReportErrorAtHook(KeepReport);
    for (const Case& c : cases)
    {
        g_Reports.clear();
        CNaloIniFile* file = Load(c.m_Text, c.m_Name);
        EXPECT_EQ(file->GetDamagedLine(), c.m_DamagedLine) << c.m_Name;
        if (c.m_DamagedLine >= 2) // what comes before the damage is read
        {
            EXPECT_EQ(Value(file, "A", "x"), "1") << c.m_Name;
        }
        // Parsed again after a change: still one report.
        Load(c.m_Text + "\n[C]\nz=1\n", c.m_Name);
        const size_t expected = c.m_DamagedLine > 0 ? 1 : 0;
        ASSERT_EQ(g_Reports.size(), expected) << c.m_Name;
        if (expected == 1)
        {
            EXPECT_NE(g_Reports[0].find(std::string(c.m_Name) + " is damaged (line " +
                                        std::to_string(c.m_DamagedLine) + " holds"),
                      std::string::npos)
                << g_Reports[0];
        }
    }
    SetNaloReportErrorAtHook(nullptr);
}

TEST_F(IniFile, AddingDuplicatesIsRefusedWithTheLastError)
{
    CNaloIniSection section("Sound");
    CNaloIniSetting* first = section.AddSetting("Allowed", "1");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_Section, &section);
    EXPECT_EQ(section.AddSetting("ALLOWED", "2"), nullptr);
    EXPECT_EQ(section.GetLastError(), "Setting 'ALLOWED' already exists in section 'Sound'");
    EXPECT_EQ(section.GetOrAddSetting("allowed", "9"), "1");
    EXPECT_EQ(section.GetOrAddSetting("New", "9"), "9");
    EXPECT_EQ(section.GetSettingCount(), 2);
    // A setting stays where it is while many more join the section.
    section.ReserveSettings(10);
    for (int i = 0; i < 200; ++i)
        ASSERT_NE(section.AddSetting("Key" + std::to_string(i), std::to_string(i)), nullptr);
    EXPECT_EQ(section.FindSetting("ALLOWED"), first);
    EXPECT_EQ(first->GetValue(), "1");
    EXPECT_EQ(section.GetSetting(0), first);
    EXPECT_EQ(section.FindSetting("key199")->GetValue(), "199");
    EXPECT_EQ(section.GetSettingCount(), 202);

    CNaloIniFileSystem* system = CNaloIniFileSystem::Instance();
    CNaloIniFile* file = system->GetFile("a.ini");
    CNaloIniFile duplicate(file->GetName());
    EXPECT_FALSE(system->AddFile(&duplicate));
    EXPECT_EQ(system->GetLastError(),
              "File '" + file->GetName() + "' already exists in system 'Default system'");
    CNaloIniSection* added = file->GetOrAddSection("Added");
    EXPECT_EQ(file->GetOrAddSection("ADDED"), added);
}

// Kept in memory, the parsed copy is parsed again only when the text changed:
// on disk by someone else, or by a profile write that bypassed it.
TEST_F(IniFile, IsParsedAgainOnlyWhenItsTextChanged)
{
    CNaloIniFile* file = Load("[A]\nK=1\n");
    CNaloIniSection* section = file->FindSection("A");
    EXPECT_EQ(CNaloIniFileSystem::Instance()->GetFile("test.ini"), file);
    EXPECT_EQ(file->FindSection("A"), section); // not parsed again

    WriteFile(m_Folder / "test.ini", "[A]\nK=22\n[B]\nL=3\n");
    ASSERT_EQ(CNaloIniFileSystem::Instance()->GetFile("TEST.INI"), file);
    EXPECT_EQ(Value(file, "A", "K"), "22");
    EXPECT_EQ(Value(file, "B", "L"), "3");

    // A setting's write keeps the copy in step: no parse for it.
    {
        CNaloSetting setting("K", "A", 0, (m_Folder / "test.ini").string());
        section = file->FindSection("A");
        setting.SetValue("5");
        setting.WriteToIniFile();
    }
    CNaloIniFileSystem::Instance()->GetFile("test.ini");
    EXPECT_EQ(file->FindSection("A"), section);
    EXPECT_EQ(Value(file, "A", "K"), "5");

    // A write past it, inside a burst, is seen before it reaches the disk.
    {
        CPlatformProfileBurst burst;
        WritePrivateProfileStringA("A", "K", "6", (m_Folder / "test.ini").c_str());
        EXPECT_EQ(Value(CNaloIniFileSystem::Instance()->GetFile("test.ini"), "A", "K"), "6");
    }
    EXPECT_EQ(Value(CNaloIniFileSystem::Instance()->GetFile("test.ini"), "A", "K"), "6");
}

// Inside a burst a parsed copy is served without a look at the disk while
// nothing changed; a write that bypassed it still shows at the next request,
// and so does an edit on disk once the burst's step is over.
TEST_F(IniFile, InsideABurstTheCopyIsServedAsIsUntilSomethingChanges)
{
    CNaloIniFile* file = Load("[A]\nK=1\n");
    const std::string path = file->GetName();
    CPlatformProfileBurst burst;
    ASSERT_EQ(CNaloIniFileSystem::Instance()->GetFile(path), file);
    CNaloIniSection* section = file->FindSection("A");
    EXPECT_EQ(CNaloIniFileSystem::Instance()->GetFile(path), file);
    EXPECT_EQ(file->FindSection("A"), section); // not parsed again

    ASSERT_TRUE(WritePrivateProfileStringA("A", "K", "2", path.c_str()));
    EXPECT_EQ(Value(CNaloIniFileSystem::Instance()->GetFile(path), "A", "K"), "2");

    // A setting's own write keeps the copy in step and served as is.
    {
        CNaloSetting setting("K", "A", 0, path);
        setting.SetValue("3");
        section = file->FindSection("A");
        EXPECT_TRUE(setting.WriteToIniFile());
    }
    EXPECT_EQ(CNaloIniFileSystem::Instance()->GetFile(path), file);
    EXPECT_EQ(file->FindSection("A"), section);
    EXPECT_EQ(Value(file, "A", "K"), "3");

    ASSERT_TRUE(PlatformProfileFlush());
    WriteFile(m_Folder / "test.ini", "[A]\nK=44\n");
    EXPECT_EQ(Value(CNaloIniFileSystem::Instance()->GetFile(path), "A", "K"), "44");
}
