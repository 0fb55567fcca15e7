// The command kovo_unitbuilder: writes the example level scripts "Demo.nso"
// and "Counter.nso" into a folder.
#include "ToolArgs/ToolArgs.h"
#include "UnitBuilder/DemoScripts.h"

#include <cstdio>
#include <string>

// The files are only written after their script builds without errors.
int main(int a_Argc, char** a_Argv)
{
    // An empty folder name would put the files at "/Demo.nso", in the root.
    const bool help = ToolArgs::WantsHelp(a_Argc, a_Argv);
    // Help wins over the other checks and exits with 0. "kovo_unitbuilder a b" (argc 3) and
    // "kovo_unitbuilder -x" print the usage on stderr and exit with 2.
    if (help || a_Argc != 2 || ToolArgs::IsBadName(a_Argv[1]))
        return ToolArgs::Usage("usage: kovo_unitbuilder OUTPUT_FOLDER\n"
                               "writes the example level scripts Demo.nso and Counter.nso into OUTPUT_FOLDER\n"
                               "(a folder that exists; the name must not be empty)\n",
                               help ? 0 : 2);
    const std::string folder = a_Argv[1];
    struct Script
    {
        const char* m_Name;
        bool (*m_Build)(UnitBuilder::CUnitBuilder&);
    };
    // Built and written in this order, each with a fresh builder, so items and select names never
    // carry over.
    const Script scripts[] = {{"Demo.nso", UnitBuilder::BuildDemoScript},
                              {"Counter.nso", UnitBuilder::BuildCounterScript}};
    for (const Script& script : scripts)
    {
        UnitBuilder::CUnitBuilder builder;
        std::string error;
        // Stops at the first failure. A Demo.nso already written stays on disk.
        if (!script.m_Build(builder))
        {
            std::fprintf(stderr, "kovo_unitbuilder: %s has errors\n", script.m_Name);
            return 1;
        }
        // The folder must already exist, because only the file itself is opened.
        if (!builder.WriteFile(folder + "/" + script.m_Name, error))
        {
            std::fprintf(stderr, "kovo_unitbuilder: %s\n", error.c_str());
            return 1;
        }
        std::printf("wrote %s/%s\n", folder.c_str(), script.m_Name);
    }
    return 0;
}
