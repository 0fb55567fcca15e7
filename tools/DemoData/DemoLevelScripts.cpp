/*
 * Builds a script whose one class gets a handler answering 1 for each listed event, then finishes
 * it and writes it to a_Path, reporting a failure on stderr.
 */
#include "DemoLevelScripts.h"

#include "UnitBuilder/UnitBuilder.h"

#include "NSCallable.h"
#include "NSDataItem.h"

#include <cstdio>
#include <string>

bool DemoLevelScripts::WriteAnswering(const std::filesystem::path& a_Path, std::initializer_list<const char*> a_Events)
{
    using namespace UnitBuilder;
    CUnitBuilder builder;
    CNSClass* object = builder.AddClass("CKovoScriptGameObject");
    for (const char* event : a_Events)
        builder.SetBody(builder.AddEventHandler(object, event, NST_INT), Body(Return(Int(1))));
    std::string error;
    // Short-circuit: WriteFile runs only once Finish has succeeded.
    if (!builder.Finish() || !builder.WriteFile(a_Path.string(), error))
    {
        std::fprintf(stderr, "kovo_demodata: %s: %s\n", a_Path.string().c_str(), error.c_str());
        return false;
    }
    std::printf("wrote %s\n", a_Path.string().c_str());
    return true;
}
