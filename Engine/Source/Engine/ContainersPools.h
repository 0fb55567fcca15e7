// Internal to the container modules: the three shared link pools (null
// while the containers are not started).
#pragma once

#include "MemPool.h"

MemPool* Containers_ListLinkPool(void);
MemPool* Containers_StackLinkPool(void);
MemPool* Containers_HashNodePool(void);
