// The command kovo_unitbuilder writes object files that CNSUnit loads from
// disk and links against a small table of the host's names.
#include <Nalo-Script>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
// Counters bumped by the host functions below. They are never reset, so the exact counts hold only
// for one run of this test per process.
int s_Prints = 0;
int s_Opens = 0;

CNSVnt Print(const CNSArgList&)
{
    ++s_Prints;
    return CNSVnt();
}

CNSVnt Open(NSHandle, const CNSArgList&)
{
    ++s_Opens;
    return CNSVnt(int32_t{1});
}
}  // namespace

TEST(UnitBuilderCommandTest, WritesExamplesThatLoadAndLink)
{
    // The process id keeps runs in separate processes from sharing a folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kovo_unitbuilder_command_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // KOVO_UNITBUILDER_CMD is the tool's command, defined for the build. Its output is discarded
    // and only the exit status is checked.
    const std::string command = std::string(KOVO_UNITBUILDER_CMD) + " " + folder.string() + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);

    CNSLinkTable table;
    table.AddFunction("Print", Print);
    // These two host names are the whole link table, so the written units must need no others.
    table.AddMethod("CKovoScriptGameObject", "open", Open);

    CNSUnit demo((folder / "Demo.nso").string(), table);
    const CNSArgList hit(CNSVnt(1.0), CNSVnt(int32_t{0}));
    // Three hits must call open exactly once.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(demo.CallEventHandlerByName(NSHandle{3}, "CKovoScriptGameObject", "OnHitCommand", hit));
    EXPECT_EQ(s_Opens, 1);

    CNSUnit counter((folder / "Counter.nso").string(), table);
    EXPECT_TRUE(counter.CallEventHandlerByName(NSHandle{3}, "CKovoScriptGameObject", "OnInitCommand"));
    EXPECT_EQ(s_Prints, 1);
    // Only reached when no ASSERT above stopped the test.
    std::filesystem::remove_all(folder);
}
