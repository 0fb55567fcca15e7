// Command that writes one of the built-in demo actors to an actor file.
#include "ActorWriter/DemoActors.h"
#include "ToolArgs/ToolArgs.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace
{

const char* const c_Usage = "usage: kovo_actorwriter OUT.act [--kind box|walker] [--text-motions]\n"
                            "  writes a demo actor (default: the box figure); --text-motions writes its\n"
                            "  motions in the text form\n";

} // namespace

int main(int argc, char** argv)
{
    std::string out;
    std::string kind = "box";
    ActorWriter::MotionForm form = ActorWriter::MotionForm::Binary;
    // Help is checked before any other argument is parsed, and it exits with status 0.
    if (ToolArgs::WantsHelp(argc, argv))
        return ToolArgs::Usage(c_Usage, 0);
    for (int i = 1; i < argc; ++i)
    {
        // When --kind is the last argument it is not consumed here and falls through to the later
        // branches.
        if (std::strcmp(argv[i], "--kind") == 0 && i + 1 < argc)
        {
            kind = argv[++i];
        }
        else if (std::strcmp(argv[i], "--text-motions") == 0)
        {
            form = ActorWriter::MotionForm::Text;
        }
        else if (!ToolArgs::IsBadName(argv[i]) && out.empty())
        {
            out = argv[i];
        }
        else
        {
            return ToolArgs::Usage(c_Usage, 2);
        }
    }
    // The kind is checked only after all the arguments are read, so an unknown kind also ends with
    // status 2 and writes nothing.
    if (out.empty() || (kind != "box" && kind != "walker"))
    {
        return ToolArgs::Usage(c_Usage, 2);
    }
    // A WriteError ends with status 1 and its message; other exceptions are not caught here.
    try
    {
        const ActorWriter::ActorFile actor =
            kind == "box" ? ActorWriter::BuildBoxActor() : ActorWriter::BuildWalkerActor();
        actor.WriteToPath(out, form);
    }
    catch (const ActorWriter::WriteError& e)
    {
        std::fprintf(stderr, "kovo_actorwriter: %s\n", e.what());
        return 1;
    }
    return 0;
}
