// Visibility marking: which nodes, leaves, faces, models and fog volumes the
// camera can see this frame, from the cluster rows and the area connections.
#pragma once

#include "WorldInternal.h"

// The stamp arrays (nodes, node parents, clusters, areas) of a world.
bool Vis_CreateArrays(World_BSP* BSP);
void Vis_DestroyArrays(World_BSP* BSP);
