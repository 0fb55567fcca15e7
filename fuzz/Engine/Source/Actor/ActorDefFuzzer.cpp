// Fuzzes the actor file reader: whatever loads makes an actor that is posed
// from every motion, stepped through cues and measured, and is written back.
#include "Actor.h"
#include "ActorDef.h"
#include "FuzzMemoryFile.h"
#include "Bitmap/DriverInterface.h"
#include "Motion.h"
#include "Puppet.h"

namespace
{
// Used as the driver's coloured-polygon call, so the puppet's polygons go through projection and
// clipping but are dropped; every call returns 1.
int DrawNothing(ScreenVertex*, int32_t, uint32_t)
{
    return 1;
}

// Perspective projection with a scale of 100 onto a 320 x 240 screen centred at (160, 120). The
// depth is -z, so points in front of the camera have negative z, and y is flipped for the screen.
// Example: (10, 5, -50) gives depth 50, x = 160 + 100 * 10 / 50 = 180 and y = 120 - 100 * 5 / 50 =
// 110.
Vec3d* Project(const void*, const Vec3d* a_Point, Vec3d* a_Result)
{
    const float depth = -a_Point->z;
    Vec3d_Set(a_Result, 160.0f + 100.0f * a_Point->x / depth, 120.0f - 100.0f * a_Point->y / depth, depth);
    return a_Result;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_Data, size_t a_Size)
{
    // Inputs over 64 KiB are skipped so each run stays short.
    if (a_Size > 1 << 16)
        return 0;
    geVFile* in = ActorFuzz::OpenInput(a_Data, a_Size);
    geActorDef* def = geActorDef_CreateFromFile(in);
    geVFile_Close(in);
    if (def == nullptr)
        return 0;
    geActor* actor = geActor_Create(def);
    if (actor != nullptr)
    {
        // At most 16 motions are used. Each is set as the pose at time 0.5, blended in at full
        // weight and added as a cue.
        for (int i = 0; i < geActorDef_GetMotionCount(def) && i < 16; ++i)
        {
            geMotion* motion = geActorDef_GetMotionByIndex(def, i);
            geActor_SetPose(actor, motion, 0.5f, nullptr);
            geActor_BlendPose(actor, motion, 1.0f, nullptr, 0.5f);
            geActor_AddCue(actor, motion, 1.0f, 0.0f, 0.5f, 0.0f, 1.0f, nullptr);
        }
        // The cues are stepped by 0.25, then every pending cue event is read. The empty loop body
        // is intended, as only the reading is exercised.
        geActor_StepCues(actor, 0.25f);
        float time;
        const char* text;
        while (geActor_GetNextCueEvent(actor, &time, &text))
        {
        }
        ExtentBox box;
        geActor_ComputeBoneExtBox(actor, &box);
        // The box lookup by name is also given a null bone name.
        geActor_GetBoneExtBoxByName(actor, nullptr, &box);
        // Drawn through a camera 100 units away, clipped to a 320 x 240 screen.
        DriverInterface driver = {};
        driver.RenderColoredPoly = DrawNothing;
        gePuppet_View view = {};
        view.Driver = &driver;
        view.Right = 320.0f;
        view.Bottom = 240.0f;
        Xform_SetIdentity(&view.CameraSpace);
        view.CameraSpace.Translation.z = -100.0f;
        view.Project = Project;
        view.RenderFlags = 2;
        // The actor is rendered only when its puppet could be made.
        if (geActor_CreatePuppet(actor, nullptr))
            geActor_Render(actor, nullptr, &view);
        geActor_Destroy(&actor);
    }
    // The definition is written back even when no actor was made. It goes into a fresh, growing
    // memory file that is closed unread.
    geVFile* out = ActorFuzz::OpenOutput();
    geActorDef_WriteToFile(def, out);
    geVFile_Close(out);
    geActorDef_Destroy(&def);
    return 0;
}
