// Time-keyed events: short texts at points in a motion's time (footsteps,
// sound cues), kept in time order, with an iterator over a time window.
#pragma once

#include <cstdint>

struct geVFile;
struct TKEvents;

TKEvents* TKEvents_Create(void);
void TKEvents_Destroy(TKEvents** a_Events);

// Fails for a time not more than 0.00001 away from an existing event.
int TKEvents_Insert(TKEvents* a_Events, float a_Time, const char* a_Text);
// Removes the event at the time (or within 0.00001 before it).
int TKEvents_Delete(TKEvents* a_Events, float a_Time);
int TKEvents_GetExtents(const TKEvents* a_Events, float* a_First, float* a_Last);

// Prepares the walk over the events with start - 0.00001 <= time < end - 0.00001.
void TKEvents_SetupIterator(TKEvents* a_Events, float a_StartTime, float a_EndTime);
// The next event of the prepared window; 0 (and a null text) when none is left
// or no window was prepared.
int TKEvents_GetNextEvent(TKEvents* a_Events, float* a_Time, const char** a_Text);

// Reads the binary ("TKEB") or the text ("TKEV") form, chosen by the tag.
TKEvents* TKEvents_CreateFromFile(geVFile* a_File);
int TKEvents_WriteToFile(const TKEvents* a_Events, geVFile* a_File);
int TKEvents_WriteToBinaryFile(const TKEvents* a_Events, geVFile* a_File);
