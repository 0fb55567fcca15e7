// What every fuzz target shares at its start.
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

// The address checker's settings, so a run by hand costs what the test
// command's run costs: freed memory held back for 16 MB of later frees, as
// the test command's environment sets (far more than one input frees, so a
// use after free within an input is still caught). With the default 256 MB
// nearly every block of the settings readers landed on a fresh page, and
// page faults were a third of a run's time. The environment's ASAN_OPTIONS
// still take precedence.
extern "C" const char* __asan_default_options();

extern "C" const char* __asan_default_options()
{
    return "quarantine_size_mb=16";
}

// The command line's paths, made absolute before libFuzzer reads them. Many
// targets move into a temporary folder of their own at their first input
// (the code under test reads its settings from the working folder), while
// libFuzzer reads the inputs of the folders it is given one at a time as it
// runs them and writes a crash's input into the working folder: a relative
// seed folder would read as empty after the move ("no interesting inputs"),
// and a crash's input would land in the temporary folder, removed at exit.
// So the folders and files given are taken from where the target started,
// and crash inputs go there unless -artifact_prefix says otherwise.
extern "C" int LLVMFuzzerInitialize(int* a_Argc, char*** a_Argv);

extern "C" int LLVMFuzzerInitialize(int* a_Argc, char*** a_Argv)
{
    static std::vector<std::string> s_Args;
    static std::vector<char*> s_Pointers;
    std::error_code error;
    const std::filesystem::path start = std::filesystem::current_path(error);
    if (error || a_Argc == nullptr || a_Argv == nullptr || *a_Argc < 1)
        return 0;
    const auto absolute = [&](const std::string& a_Path) {
        return a_Path.empty() || a_Path[0] == '/' ? a_Path : (start / a_Path).string();
    };
    bool prefix = false;
    for (int i = 0; i < *a_Argc; ++i)
    {
        std::string arg = (*a_Argv)[i];
        if (i > 0 && !arg.empty() && arg[0] != '-')
            arg = absolute(arg);
        for (const std::string flag : {"-artifact_prefix=", "-exact_artifact_path="})
            if (arg.compare(0, flag.size(), flag) == 0)
            {
                prefix = prefix || flag == "-artifact_prefix=";
                arg = flag + absolute(arg.substr(flag.size()));
            }
        s_Args.push_back(arg);
    }
    if (!prefix)
        s_Args.push_back("-artifact_prefix=" + start.string() + "/");
    for (std::string& arg : s_Args)
        s_Pointers.push_back(arg.data());
    s_Pointers.push_back(nullptr);
    *a_Argc = static_cast<int>(s_Args.size());
    *a_Argv = s_Pointers.data();
    return 0;
}
