// A growing array of 32-bit values used as a stack.
#pragma once

#include <cstdint>

struct Array;

Array* Array_Create(void);
// 0 when the storage cannot grow; nothing is written then.
int Array_Push(Array* a_Array, uint32_t a_Value);
int Array_Grow(Array* a_Array);
uint32_t Array_Pop(Array* a_Array);
void Array_Destroy(Array* a_Array);
