// The stand-in world of the collision tests and its TraceWorld.h functions.
#include "TraceTestWorld.h"

#include "Engine/VFile.h"
#include "LevelWriter.h"

#include <cmath>

namespace TraceTest
{

geWorld* CreateWorld(const std::string& a_Description, std::string* a_Error)
{
    std::vector<uint8_t> bytes;
    std::string error;
    // Compiles the text description into an in-memory level image. On failure, the compiler's
    // message goes to a_Error with the prefix "level: ". Every failure path writes through
    // a_Error, so callers must pass a valid pointer.
    if (!LevelWriter::CompileLevel(a_Description, ".", bytes, error))
    {
        *a_Error = "level: " + error;
        return nullptr;
    }
    // The memory block points into bytes. The file is therefore read and closed here, while bytes
    // is still alive.
    VFile_MemoryBlock block = {bytes.data(), static_cast<int32_t>(bytes.size())};
    geVFile* file = geVFile_OpenNewSystem(nullptr, VFILE_TYPE_MEMORY, nullptr, &block, VFILE_OPEN_READONLY);
    if (file == nullptr)
    {
        *a_Error = "memory file";
        return nullptr;
    }
    geWorld* world = new geWorld{};
    // The file is closed whatever the read returned. On a failed read the world still goes through
    // FreeWorld, so BSP_FreeData runs on what the reader left in world->BSP.
    const bool read = BSP_ReadAllChunks(file, &world->BSP);
    geVFile_Close(file);
    if (!read)
    {
        *a_Error = "world file reader";
        FreeWorld(world);
        return nullptr;
    }
    for (int32_t i = 0; i < world->BSP.NumModels; ++i)
    {
        const GBSP_Model& m = world->BSP.Models[i];
        World_Model record = {};
        record.Index = i;
        Xform_SetIdentity(&record.XForm);
        // A model with a non-negative root node takes its bounds from that node. A negative root
        // falls back to the model's own Mins and Maxs.
        if (m.RootNode >= 0)
        {
            record.Mins = world->BSP.Nodes[m.RootNode].Mins;
            record.Maxs = world->BSP.Nodes[m.RootNode].Maxs;
        }
        else
        {
            record.Mins = m.Mins;
            record.Maxs = m.Maxs;
        }
        // The transform starts as identity, so the world-space bounds start equal to the local
        // ones. SetModelXForm recomputes them.
        record.TMins = record.Mins;
        record.TMaxs = record.Maxs;
        record.Pivot = m.Origin;
        world->Models.push_back(record);
    }
    return world;
}

void FreeWorld(geWorld* a_World)
{
    if (a_World == nullptr)
        return;
    BSP_FreeData(&a_World->BSP);
    delete a_World;
}

// Builds a padded world-space box for the transformed model. Each world-axis half-extent e is the
// sum of the absolute values of one matrix row times the local half-extents h. Example: with rows
// (0,-1,0), (1,0,0), (0,0,1), h={2,1,1} gives e={1,2,1}. With identity, t=(10,0,0), Mins (0,0,0)
// and Maxs (4,2,2), we get c=(2,1,1) and e=(2,1,1). That yields TMins (9,-1,-1) and TMaxs
// (13,3,3), including one unit of padding per side.
void SetModelXForm(geWorld*, World_Model* a_Model, const Xform& a_XForm)
{
    a_Model->XForm = a_XForm;
    const Vec3d c = {(a_Model->Mins.x + a_Model->Maxs.x) * 0.5f, (a_Model->Mins.y + a_Model->Maxs.y) * 0.5f,
                     (a_Model->Mins.z + a_Model->Maxs.z) * 0.5f};
    const float h[3] = {(a_Model->Maxs.x - a_Model->Mins.x) * 0.5f, (a_Model->Maxs.y - a_Model->Mins.y) * 0.5f,
                        (a_Model->Maxs.z - a_Model->Mins.z) * 0.5f};
    float e[3];
    for (int row = 0; row < 3; ++row)
        e[row] = std::fabs(a_XForm.M[row * 3 + 0]) * h[0] + std::fabs(a_XForm.M[row * 3 + 1]) * h[1] +
                 std::fabs(a_XForm.M[row * 3 + 2]) * h[2];
    const Vec3d& t = a_XForm.Translation;
    a_Model->TMins = {t.x + c.x - e[0] - 1.0f, t.y + c.y - e[1] - 1.0f, t.z + c.z - e[2] - 1.0f};
    a_Model->TMaxs = {t.x + c.x + e[0] + 1.0f, t.y + c.y + e[1] + 1.0f, t.z + c.z + e[2] + 1.0f};
}

// Descends from model 0's root. Points with d >= 0 go to child 0 and the rest go to child 1, until
// a negative child is reached. A negative child n stands for leaf -(n+1): child -1 is leaf 0, and
// child -3 is leaf 2.
int32_t FindLeaf(const geWorld* a_World, const Vec3d& a_Point)
{
    const GBSP_BSPData& b = a_World->BSP;
    int32_t node = b.Models[0].RootNode;
    while (node >= 0)
    {
        const GBSP_Plane& p = b.Planes[b.Nodes[node].PlaneNum];
        const float d = Vec3d_DotProduct(&p.Normal, &a_Point) - p.Dist;
        node = b.Nodes[node].Children[d >= 0.0f ? 0 : 1];
    }
    return -(node + 1);
}

} // namespace TraceTest

const GBSP_BSPData* World_GetTraceBSP(const geWorld* World)
{
    return &World->BSP;
}

int32_t World_GetTraceModelCount(const geWorld* World)
{
    return static_cast<int32_t>(World->Models.size());
}

namespace
{
void FillInfo(const World_Model& a_Model, Trace_ModelInfo* a_Info)
{
    a_Info->BSPModel = a_Model.Index;
    a_Info->XForm = a_Model.XForm;
    a_Info->Pivot = a_Model.Pivot;
    a_Info->WorldMins = a_Model.TMins;
    a_Info->WorldMaxs = a_Model.TMaxs;
}
} // namespace

// An out-of-range Index returns nullptr and leaves Info untouched. The returned pointer points
// into Models, so it is invalidated if that vector reallocates.
World_Model* World_GetTraceModel(geWorld* World, int32_t Index, Trace_ModelInfo* Info)
{
    if (Index < 0 || Index >= static_cast<int32_t>(World->Models.size()))
        return nullptr;
    World_Model& m = World->Models[static_cast<size_t>(Index)];
    FillInfo(m, Info);
    return &m;
}

// Matches by address, so only pointers into this world's Models are found. This is a linear scan
// that reports true or false.
int World_GetTraceModelInfo(const geWorld* World, const World_Model* Model, Trace_ModelInfo* Info)
{
    for (const World_Model& m : World->Models)
        if (&m == Model)
        {
            FillInfo(m, Info);
            return true;
        }
    return false;
}

int32_t World_GetTraceActorCount(const geWorld* World)
{
    return static_cast<int32_t>(World->Actors.size());
}

// Flags and UserFlags are written only when Index is in range.
geActor* World_GetTraceActor(const geWorld* World, int32_t Index, uint32_t* Flags, uint32_t* UserFlags)
{
    if (Index < 0 || Index >= static_cast<int32_t>(World->Actors.size()))
        return nullptr;
    const TraceTestActorEntry& e = World->Actors[static_cast<size_t>(Index)];
    *Flags = e.Flags;
    *UserFlags = e.UserFlags;
    return e.Actor;
}

// Returns false and leaves Box unchanged when the actor has no box.
int World_GetTraceActorBox(const geWorld*, geActor* Actor, ExtentBox* Box)
{
    if (!Actor->HasBox)
        return false;
    *Box = Actor->Box;
    return true;
}
