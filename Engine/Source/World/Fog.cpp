// Fog volumes of a world: spheres that tint the lightmaps seen through them.
#include "Engine/ErrorLog.h"
#include "Engine/Mem.h"
#include "WorldInternal.h"

// Allocates a zeroed fog and pushes it at the head of the world's doubly linked fog list. Its leaf
// and VisFrame stay -1 until geFog_SetAttributes runs the callback that finds the leaf. Returns
// null for a null world or a failed allocation, and only the allocation failure is logged.
geFog* geWorld_AddFog(geWorld* World)
{
    if (World == nullptr)
        return nullptr;
    auto* fog = static_cast<geFog*>(Mem_AllocateClear(sizeof(geFog)));
    if (fog == nullptr)
    {
        ERRORLOG_ADD(WORLD_ERR_MEMORY);
        return nullptr;
    }
    fog->Callback = World_FogAttributeCallback;
    fog->UserData.World = World;
    fog->UserData.Leaf = -1;
    fog->UserData.VisFrame = -1;
    fog->Next = World->FogList;
    if (World->FogList != nullptr)
        World->FogList->Prev = fog;
    World->FogList = fog;
    return fog;
}

int World_RemoveFog(geWorld* World, geFog* Fog)
{
    if (World == nullptr || Fog == nullptr)
        return 0;
    // A fog with no Prev is unlinked only if it is the list head; any other such fog belongs to no
    // list here, so it is refused with 0 and not freed.
    if (Fog->Prev != nullptr)
        Fog->Prev->Next = Fog->Next;
    else if (World->FogList == Fog)
        World->FogList = Fog->Next;
    else
        return 0;
    if (Fog->Next != nullptr)
        Fog->Next->Prev = Fog->Prev;
    for (int i = 0; i < World->NumVisibleFog; ++i)
        if (World->VisibleFog[i] == Fog)
        {
            // Swap-remove: the last visible fog fills the gap, so the order of VisibleFog is not
            // kept.
            World->VisibleFog[i] = World->VisibleFog[--World->NumVisibleFog];
            break;
        }
    Mem_Free(Fog);
    return 1;
}

void World_RemoveAllFog(geWorld* World)
{
    // Each call frees the head and advances the list, so the loop ends once the list is empty;
    // World must not be null.
    while (World->FogList != nullptr)
        World_RemoveFog(World, World->FogList);
}

int geFog_SetAttributes(geFog* Fog, const Vec3d* Position, const float Color[3], float Brightness, float Volume,
                        float Radius)
{
    if (Fog == nullptr || Position == nullptr || Color == nullptr)
        return 0;
    Fog->Pos = *Position;
    // The 256/255 scale maps a channel of 255 to 256.
    Fog->R = Color[0] * 256.0f / 255.0f;
    Fog->G = Color[1] * 256.0f / 255.0f;
    Fog->B = Color[2] * 256.0f / 255.0f;
    Fog->Brightness = Brightness;
    Fog->Volume = Volume;
    Fog->Radius = Radius;
    // Radius2 holds the diameter, not the square; RadiusSq holds the square.
    Fog->Radius2 = Radius * 2.0f;
    Fog->RadiusSq = Radius * Radius;
    return Fog->Callback != nullptr ? Fog->Callback(Fog) : 1;
}

// Recomputes the fog's leaf from its position and sets Mins/Maxs as a box of ±Radius relative to
// that position. Returns 0 when the fog has no world.
int World_FogAttributeCallback(geFog* Fog)
{
    geWorld* world = Fog->UserData.World;
    if (world == nullptr)
        return 0;
    geWorld_FindLeaf(world, &Fog->Pos, &Fog->UserData.Leaf);
    Fog->UserData.Mins = {-Fog->Radius, -Fog->Radius, -Fog->Radius};
    Fog->UserData.Maxs = {Fog->Radius, Fog->Radius, Fog->Radius};
    return 1;
}
