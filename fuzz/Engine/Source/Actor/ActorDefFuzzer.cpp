// Fuzzes the actor file reader: whatever loads makes an actor that is posed
// from every motion, stepped through cues and measured, and is written back.
#include "Actor.h"
#include "ActorDef.h"
#include "FuzzMemoryFile.h"
#include "Motion.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_Data, size_t a_Size)
{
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
        for (int i = 0; i < geActorDef_GetMotionCount(def) && i < 16; ++i)
        {
            geMotion* motion = geActorDef_GetMotionByIndex(def, i);
            geActor_SetPose(actor, motion, 0.5f, nullptr);
            geActor_BlendPose(actor, motion, 1.0f, nullptr, 0.5f);
            geActor_AddCue(actor, motion, 1.0f, 0.0f, 0.5f, 0.0f, 1.0f, nullptr);
        }
        geActor_StepCues(actor, 0.25f);
        float time;
        const char* text;
        while (geActor_GetNextCueEvent(actor, &time, &text))
        {
        }
        ExtentBox box;
        geActor_ComputeBoneExtBox(actor, &box);
        geActor_GetBoneExtBoxByName(actor, nullptr, &box);
        geActor_Destroy(&actor);
    }
    geVFile* out = ActorFuzz::OpenOutput();
    geActorDef_WriteToFile(def, out);
    geVFile_Close(out);
    geActorDef_Destroy(&def);
    return 0;
}
