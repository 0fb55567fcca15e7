// Access to one entity's texts and record.
#include "Entity.h"

#include "EntityTypes.h"

#include <algorithm>
#include <cstring>

void* geEntity_GetUserData(const geEntity* a_Entity)
{
    return a_Entity != nullptr ? a_Entity->UserData : nullptr;
}

const char* geEntity_GetValue(const geEntity* a_Entity, const char* a_Key)
{
    if (a_Entity == nullptr || a_Key == nullptr)
        return nullptr;
    // Linear search in file order, so when a key repeats, the first pair wins.
    for (int32_t i = 0; i < a_Entity->NumPairs; ++i)
        if (Entity_SameText(a_Entity->Pairs[i].Key, a_Key))
            return a_Entity->Pairs[i].Value;
    return nullptr;
}

int32_t geEntity_GetName(const geEntity* a_Entity, char* a_Buffer, int32_t a_Size)
{
    if (a_Buffer == nullptr || a_Size <= 0)
        return 0;
    // Emptied first, so the buffer holds an empty text on every later failure.
    a_Buffer[0] = '\0';
    const char* name = geEntity_GetValue(a_Entity, "%Name%");
    if (name == nullptr)
        return 0;
    // Cut to fit, always with its terminating zero.
    const size_t length = std::min(std::strlen(name), static_cast<size_t>(a_Size) - 1);
    std::memcpy(a_Buffer, name, length);
    a_Buffer[length] = '\0';
    // Returns the buffer size, not the copied length: with a_Size 4 and the name "Door", "Doo" is
    // copied and 4 is returned.
    return a_Size;
}
