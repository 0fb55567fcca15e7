// The engine's error log: a ring of the 30 most recent failures, kept in
// memory. Every engine function that fails adds one entry (ERRORLOG_ADD).
#pragma once

#include <cstdint>

constexpr int ERRORLOG_MAX_ENTRIES = 30;
constexpr int ERRORLOG_TEXT_SIZE = 260;

// The entry text is "CONTEXT FILE LINE[ MESSAGE][ EXTRA]" (the file without
// its folders). Returns the new entry count.
int ErrorLog_Add(int32_t a_Number, const char* a_Context, const char* a_File, int a_Line,
                 const char* a_Message, const char* a_Extra);
int ErrorLog_AppendToLast(const char* a_Text);
int ErrorLog_Report(int a_Index, int32_t* a_Number, const char** a_Text);
int ErrorLog_Count(void);
void ErrorLog_Clear(void);
// Writes the text to "engine.log": the first call of a run truncates it.
int ErrorLog_WriteToFile(const char* a_Text);

// The entry every failing engine function adds: its error number, its own
// file and line.
#define ERRORLOG_ADD(number) ErrorLog_Add((number), "", __FILE__, __LINE__, "", nullptr)
