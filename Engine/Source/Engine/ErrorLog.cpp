// In-memory ring of recent engine failures.
#include "ErrorLog.h"

#include <cstdio>
#include <cstring>

namespace
{
// The cap on each appended field; the whole entry text is still bounded by ERRORLOG_TEXT_SIZE.
constexpr size_t kFieldMax = 128;

struct ErrorLogEntry
{
    int32_t Number;
    char Text[ERRORLOG_TEXT_SIZE];
};

// Entries 0 to s_Count - 1 hold the oldest to the newest. The buffer is reused in place and never
// freed.
ErrorLogEntry s_Entries[ERRORLOG_MAX_ENTRIES];
int s_Count = 0;
// Makes the first successful ErrorLog_WriteToFile of a run truncate the file.
bool s_FirstWrite = true;

// Appends at most a_Max characters of a_Field, never passing the buffer.
void AppendCut(char* a_Text, const char* a_Field, size_t a_Max)
{
    // Copying stops at a_Max characters, at the end of the field, or one byte before the end of
    // the buffer, so there is always room for the terminator.
    size_t length = std::strlen(a_Text);
    for (size_t i = 0; i < a_Max && a_Field[i] != '\0' && length + 1 < ERRORLOG_TEXT_SIZE; ++i)
        a_Text[length++] = a_Field[i];
    a_Text[length] = '\0';
}
} // namespace

int ErrorLog_Add(int32_t a_Number, const char* a_Context, const char* a_File, int a_Line,
                 const char* a_Message, const char* a_Extra)
{
    // When the ring is full, the oldest entry is dropped by shifting the other 29 down one place.
    // Entry 0 then stays the oldest, and the new entry goes into slot 29.
    if (s_Count == ERRORLOG_MAX_ENTRIES)
    {
        std::memmove(&s_Entries[0], &s_Entries[1],
                     sizeof(ErrorLogEntry) * (ERRORLOG_MAX_ENTRIES - 1));
        s_Count = ERRORLOG_MAX_ENTRIES - 1;
    }
    ErrorLogEntry& entry = s_Entries[s_Count];
    entry.Number = a_Number;
    entry.Text[0] = '\0';
    AppendCut(entry.Text, a_Context != nullptr ? a_Context : "", kFieldMax);
    AppendCut(entry.Text, " ", kFieldMax);
    if (a_File != nullptr)
    {
        // Only the name after the last separator: paths of the build say nothing.
        const char* name = a_File;
        for (const char* p = a_File; *p != '\0'; ++p)
            if (*p == '\\' || *p == '/')
                name = p + 1;
        AppendCut(entry.Text, name, kFieldMax);
        AppendCut(entry.Text, " ", kFieldMax);
    }
    char number[16];
    std::snprintf(number, sizeof number, "%d", a_Line);
    AppendCut(entry.Text, number, kFieldMax);
    if (a_Message != nullptr && a_Message[0] != '\0')
    {
        AppendCut(entry.Text, " ", kFieldMax);
        AppendCut(entry.Text, a_Message, kFieldMax);
    }
    // The text before the extra is cut to 129 characters. The blank and up to 128 characters of
    // extra then still fit in the 260-byte buffer (129 + 1 + 128 + 1 = 259).
    if (std::strlen(entry.Text) > 129)
        entry.Text[129] = '\0';
    // A blank keeps the extra text (a driver's file name, say) apart from the
    // line number or message before it: "DriverSystem.cpp 52 SoftDrv.dll".
    if (a_Extra != nullptr && a_Extra[0] != '\0')
    {
        AppendCut(entry.Text, " ", kFieldMax);
        AppendCut(entry.Text, a_Extra, kFieldMax);
    }
    // Returns the count after the add, which is at most 30.
    return ++s_Count;
}

int ErrorLog_AppendToLast(const char* a_Text)
{
    // Returns 0 when there is no text or no entry to extend. The text is appended directly, with
    // no blank in front.
    if (a_Text == nullptr || s_Count == 0)
        return 0;
    AppendCut(s_Entries[s_Count - 1].Text, a_Text, kFieldMax);
    return 1;
}

// The returned text points into the ring. A later add that shifts the entries changes what it
// shows.
int ErrorLog_Report(int a_Index, int32_t* a_Number, const char** a_Text)
{
    if (a_Index < 0 || a_Index >= s_Count)
        return 0;
    *a_Number = s_Entries[a_Index].Number;
    *a_Text = s_Entries[a_Index].Text;
    return 1;
}

int ErrorLog_Count(void)
{
    return s_Count;
}

void ErrorLog_Clear(void)
{
    // Only the count is reset. Old texts stay in the buffer until new adds overwrite them.
    s_Count = 0;
}

int ErrorLog_WriteToFile(const char* a_Text)
{
    // The file is opened and closed on every call, so each text reaches disk at once. s_FirstWrite
    // is cleared only after a successful open, so a failed first open still truncates on the next
    // try.
    std::FILE* file = std::fopen("engine.log", s_FirstWrite ? "w" : "a");
    if (file == nullptr)
        return 0;
    s_FirstWrite = false;
    std::fprintf(file, "%s", a_Text != nullptr ? a_Text : "");
    std::fclose(file);
    return 1;
}
