// Fuzzes the body file reader: whatever loads has its skin transformed for
// a pose made from its bones, its boxes read, and is written back.
#include "Body.h"
#include "BodyInst.h"
#include "FuzzMemoryFile.h"
#include "Pose.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_Data, size_t a_Size)
{
    if (a_Size > 1 << 16)
        return 0;
    geVFile* in = ActorFuzz::OpenInput(a_Data, a_Size);
    geBody* body = geBody_CreateFromFile(in);
    geVFile_Close(in);
    if (body == nullptr)
        return 0;
    gePose* pose = gePose_Create();
    for (int i = 0; i < geBody_GetBoneCount(body); ++i)
    {
        const char* name;
        Xform attachment;
        int parent, index;
        Vec3d min, max;
        geBody_GetBoundingBox(body, i, &min, &max);
        if (geBody_GetBone(body, i, &name, &attachment, &parent))
            gePose_AppendJoint(pose, parent, name, &attachment, &index);
    }
    geBodyInst* instance = geBodyInst_Create(body);
    const Vec3d scale = {1.0f, 2.0f, 1.0f};
    for (int level = 0; level < 4; ++level)
        geBodyInst_GetGeometry(instance, &scale, gePose_GetAllJointTransforms(pose), level, nullptr);
    geBodyInst_Destroy(&instance);
    gePose_Destroy(&pose);
    geVFile* out = ActorFuzz::OpenOutput();
    geBody_WriteToFile(body, out);
    geVFile_Close(out);
    geBody_Destroy(&body);
    return 0;
}
