// Transform arrays: the world transforms a pose keeps, one per joint.
#pragma once

#include "Engine/Xform.h"

#include <cstdint>

struct XFArray;

// a_Count identity transforms; null (logged) for a negative count or no memory.
XFArray* XFArray_Create(int32_t a_Count);
void XFArray_Destroy(XFArray** a_Array);
Xform* XFArray_GetElements(const XFArray* a_Array, int32_t* a_Count);
// Copies one transform into every element; 0 when the array is empty.
int XFArray_SetAll(XFArray* a_Array, const Xform* a_Xform);
