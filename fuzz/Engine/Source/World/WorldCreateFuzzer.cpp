// Fuzzes world creation and one render of what loads: surfaces, bitmaps,
// lightmaps, visibility and the tree walk run on the file's data.
#include "WorldRenderHarness.h"

#include "Engine.h"
#include "World.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_Data, size_t a_Size)
{
    const std::vector<uint8_t> bytes(a_Data, a_Data + a_Size);
    geWorld* world = WorldHarness::CreateWorld(bytes);
    if (world == nullptr)
        return 0;
    geEngine_SetRenderFlagWord(0xFF & ~GE_RENDER_VERTEX_LIGHTING);
    {
        WorldHarness::Session session;
        if (session.Start(WorldHarness::Base::Recording, world))
        {
            // From inside the first model's box, looking along each axis in turn.
            geWorld_Model* model = geWorld_GetNextModel(world, nullptr);
            Vec3d mins{0, 0, 0}, maxs{0, 0, 0}, pivot{0, 0, 0};
            if (model != nullptr)
            {
                geWorld_GetModelBox(world, model, &mins, &maxs);
                geWorld_GetModelPivot(world, model, &pivot);
            }
            const float x = pivot.x + (mins.x + maxs.x) * 0.5f;
            const float y = pivot.y + (mins.y + maxs.y) * 0.5f;
            const float z = pivot.z + (mins.z + maxs.z) * 0.5f;
            for (int i = 0; i < 4; ++i)
            {
                session.Look(WorldHarness::LookFrom(x, y, z, 1.5707963f * static_cast<float>(i)));
                session.Frame();
            }
        }
    }
    geEngine_SetRenderFlagWord(0);
    geWorld_Free(world);
    return 0;
}
