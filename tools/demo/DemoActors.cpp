// Demo step: the actor files read into actor definitions, and the box
// figure posed by its walk motion.
#include "DemoSteps.h"

#include "Actor/Actor.h"
#include "Actor/ActorDef.h"
#include "Actor/Body.h"
#include "Actor/Motion.h"
#include "Engine/VFile.h"

#include <cstdio>
#include <string>

namespace
{
// Null (after reporting) when the file does not load.
geActorDef* LoadDef(geVFile* a_Folder, const char* a_Name)
{
    geVFile* file = geVFile_Open(a_Folder, a_Name, VFILE_OPEN_READONLY);
    if (file == nullptr)
    {
        DemoFail("actor", std::string("cannot open ") + a_Name);
        return nullptr;
    }
    geActorDef* def = geActorDef_CreateFromFile(file);
    // The file is closed right after reading, whether or not a definition came of it, and the
    // definition is used afterwards without it.
    geVFile_Close(file);
    if (def == nullptr)
        DemoFail("actor", std::string(a_Name) + " is not a readable actor file");
    return def;
}

std::string MotionNames(const geActorDef* a_Def)
{
    std::string names;
    for (int i = 0; i < geActorDef_GetMotionCount(a_Def); ++i)
    {
        const char* name = geActorDef_GetMotionName(a_Def, i);
        // A null name prints as "?". The separator goes before every name but the first, so two
        // motions give "A, B".
        names += std::string(i > 0 ? ", " : "") + (name != nullptr ? name : "?");
    }
    return names;
}

// "Head" of the box figure at the start, middle and end of "Walk".
bool PoseBox(geActorDef* a_Def, std::string& a_Text)
{
    geMotion* walk = geActorDef_GetMotionByName(a_Def, "Walk");
    float start = 0.0f;
    float end = 0.0f;
    // A failing geMotion_GetTimeExtents is taken to mean a motion without keys, which has no times
    // to pose at.
    if (walk == nullptr || !geMotion_GetTimeExtents(walk, &start, &end))
    {
        DemoFail("actor", "Actors\\Box.act has no \"Walk\" motion with keys");
        return false;
    }
    geActor* actor = geActor_Create(a_Def);
    if (actor == nullptr)
    {
        DemoFail("actor", "no actor made of Actors\\Box.act");
        return false;
    }
    char text[256];
    std::snprintf(text, sizeof text, "posed by \"Walk\" (%.2f..%.2f s), Head at", static_cast<double>(start),
                  static_cast<double>(end));
    a_Text = text;
    bool ok = true;
    // Three sample times: with extents 0..1 they are 0, 0.5 and 1.
    for (const float time : {start, (start + end) / 2.0f, end})
    {
        Xform head;
        if (!geActor_SetPose(actor, walk, time, nullptr) || !geActor_GetBoneTransform(actor, "Head", &head))
        {
            DemoFail("actor", "the Box's \"Head\" bone cannot be posed");
            ok = false;
            // The loop stops at the first failure, but the actor is still destroyed below.
            break;
        }
        // Only entries whose time differs from start get a leading comma; when start equals end,
        // all three have none.
        std::snprintf(text, sizeof text, "%s %.2f s (%.1f, %.1f, %.1f)", time == start ? "" : ",",
                      static_cast<double>(time), static_cast<double>(head.Translation.x),
                      static_cast<double>(head.Translation.y), static_cast<double>(head.Translation.z));
        a_Text += text;
    }
    geActor_Destroy(&actor);
    return ok;
}
} // namespace

bool DemoPoseActors()
{
    // The actor names below are looked up relative to this folder, which is opened from the empty
    // path.
    geVFile* folder = geVFile_OpenNewSystem(nullptr, VFILE_TYPE_PLAIN, "", nullptr, VFILE_OPEN_DIRECTORY);
    if (folder == nullptr)
    {
        DemoFail("actor", "cannot open the data folder");
        return false;
    }
    bool ok = true;
    // A file that does not load marks the step failed, but the other file is still tried.
    for (const char* name : {"Actors\\Box.act", "Actors\\Walker.act"})
    {
        geActorDef* def = LoadDef(folder, name);
        if (def == nullptr)
        {
            ok = false;
            continue;
        }
        std::string pose;
        // Only the Box is posed; for Walker the pose text stays empty, so the "; " separator is
        // left out.
        const bool box = name == std::string("Actors\\Box.act");
        // A failed pose still prints the counts line, with whatever pose text was gathered before
        // the failure.
        if (box && !PoseBox(def, pose))
            ok = false;
        std::printf("Actor: read %s: %d bones, motions %s%s%s\n", name, geBody_GetBoneCount(geActorDef_GetBody(def)),
                    MotionNames(def).c_str(), pose.empty() ? "" : "; ", pose.c_str());
        // The definition is destroyed only after printing, because the bone count and MotionNames
        // read from it.
        geActorDef_Destroy(&def);
    }
    geVFile_Close(folder);
    return ok;
}
