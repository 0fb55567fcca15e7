// The shared link pools, created on the first start and destroyed on the last stop.
#include "Containers.h"

#include "ContainersPools.h"
#include "Hash.h"
#include "Link.h"
#include "Stack.h"

namespace
{
// Number of Containers_Start calls not yet matched by Containers_Stop.
int s_Uses = 0;
MemPool* s_ListLinks = nullptr;
MemPool* s_StackLinks = nullptr;
MemPool* s_HashNodes = nullptr;
} // namespace

MemPool* Containers_ListLinkPool(void)
{
    return s_ListLinks;
}

MemPool* Containers_StackLinkPool(void)
{
    return s_StackLinks;
}

MemPool* Containers_HashNodePool(void)
{
    return s_HashNodes;
}

// Creates the three pools only on the first start. If any creation fails, all three are destroyed
// and the count stays put, so a later start tries again.
int Containers_Start(void)
{
    if (s_Uses == 0)
    {
        s_ListLinks = MemPool_Create(sizeof(Link), 1024, 1024);
        s_StackLinks = MemPool_Create(sizeof(StackLink), 128, 128);
        s_HashNodes = MemPool_Create(sizeof(HashNode), 128, 128);
        if (s_ListLinks == nullptr || s_StackLinks == nullptr || s_HashNodes == nullptr)
        {
            MemPool_Destroy(&s_ListLinks);
            MemPool_Destroy(&s_StackLinks);
            MemPool_Destroy(&s_HashNodes);
            return 0;
        }
    }
    ++s_Uses;
    return 1;
}

int Containers_Stop(void)
{
    // A stop at count zero does nothing and still reports success.
    if (s_Uses > 0 && --s_Uses == 0)
    {
        MemPool_Destroy(&s_ListLinks);
        MemPool_Destroy(&s_StackLinks);
        MemPool_Destroy(&s_HashNodes);
    }
    return 1;
}
