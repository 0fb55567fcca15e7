// One placed entity of a world: its key/value texts in file order and its
// typed record (user data), laid out by its class (see EntitySet.h).
#pragma once

#include <cstdint>

struct geEntity;

// The entity's record; null for an entity whose class has no typedef.
void* geEntity_GetUserData(const geEntity* a_Entity);
// The value of the first pair with that key (without regard to case), or null.
const char* geEntity_GetValue(const geEntity* a_Entity, const char* a_Key);
// Copies the entity's "%Name%" into the buffer, cut to fit and always
// zero-terminated; returns a_Size, or 0 (and an empty text) without a name.
int32_t geEntity_GetName(const geEntity* a_Entity, char* a_Buffer, int32_t a_Size);
