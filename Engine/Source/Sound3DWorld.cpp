// The world's answers to the 3-D sound module's questions.
#include "Sound3DWorld.h"

#include "Sound3D.h"
#include "World/Trace.h"
#include "World/World.h"

namespace
{
int FindLeaf(geWorld* a_World, const Vec3d* a_Point, int32_t* a_Leaf)
{
    return geWorld_FindLeaf(a_World, a_Point, a_Leaf);
}

int LeafCanSeeLeaf(geWorld* a_World, int32_t a_From, int32_t a_To)
{
    return geWorld_LeafCanSeeLeaf(a_World, a_From, a_To);
}

// A ray; the sound asks only about the level and its models, so the actor
// user flags do not matter.
int Collision(geWorld* a_World, const Vec3d* a_Start, const Vec3d* a_End, uint32_t a_ContentsMask,
              uint32_t a_Flags)
{
    geCollisionInfo info;
    return geWorld_Collision(a_World, nullptr, nullptr, a_Start, a_End, a_ContentsMask, a_Flags, 0xFFFFFFFFu,
                             nullptr, nullptr, &info);
}
} // namespace

void geSound3D_UseWorldQueries(void)
{
    static const geSound3D_WorldQueries queries = {FindLeaf, LeafCanSeeLeaf, Collision};
    geSound3D_SetWorldQueries(&queries);
}
