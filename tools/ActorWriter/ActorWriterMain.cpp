// Command that writes one of the built-in demo actors to an actor file.
#include "ActorWriter/DemoActors.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace
{

int Usage()
{
    std::fprintf(stderr, "usage: kovo_actorwriter <out.act> [--kind box|walker] [--text-motions]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string out;
    std::string kind = "box";
    ActorWriter::MotionForm form = ActorWriter::MotionForm::Binary;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--kind") == 0 && i + 1 < argc)
        {
            kind = argv[++i];
        }
        else if (std::strcmp(argv[i], "--text-motions") == 0)
        {
            form = ActorWriter::MotionForm::Text;
        }
        else if (argv[i][0] != '-' && out.empty())
        {
            out = argv[i];
        }
        else
        {
            return Usage();
        }
    }
    if (out.empty() || (kind != "box" && kind != "walker"))
    {
        return Usage();
    }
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
