// Time-keyed arrays: the container of all animation keys. One block holds a
// count, an element size and the elements, each beginning with its float
// time, the times strictly increasing. Changes reallocate the block, so the
// operations that change it take the caller's handle by address.
#pragma once

#include <cstdint>

struct geVFile;
struct TKArray;

TKArray* TKArray_Create(int32_t a_ElementSize);
// a_Count elements whose contents (times included) the caller fills.
TKArray* TKArray_CreateSized(int32_t a_ElementSize, int32_t a_Count);
void TKArray_Destroy(TKArray** a_Array);

// Accessors; the index is not checked.
int32_t TKArray_Count(const TKArray* a_Array);
int32_t TKArray_ElementSize(const TKArray* a_Array);
void* TKArray_Element(TKArray* a_Array, int32_t a_Index);
const void* TKArray_Element(const TKArray* a_Array, int32_t a_Index);
float TKArray_ElementTime(const TKArray* a_Array, int32_t a_Index);

// The index of the element at time a_Time, else of the last one before it;
// -1 when a_Time lies before every element.
int32_t TKArray_BinarySearch(const TKArray* a_Array, float a_Time);

// Makes room for an element at a_Time and sets its time (the rest is left to
// the caller); fails for a time that is not finite or lies within 0.00001 of
// an existing key.
int TKArray_Insert(TKArray** a_Array, float a_Time, int32_t* a_Index);
int TKArray_Delete(TKArray** a_Array, int32_t a_Index);

// True with at most one key, else when every interval after the first
// differs from the first by at most a_Tolerance.
int TKArray_IsUniform(const TKArray* a_Array, float a_Tolerance);

// int32 Count, int32 ElementSize, the elements as bytes.
TKArray* TKArray_CreateFromBinaryFile(geVFile* a_File);
int TKArray_WriteToBinaryFile(const TKArray* a_Array, geVFile* a_File);
