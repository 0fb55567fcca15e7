// Guard opened at function entry: pushes a scope entry on the trace's stack,
// which a failed assertion reports.
#pragma once

#include <string>

class CNaloTraceScope
{
public:
    CNaloTraceScope(const char* a_File, int a_Line);
    CNaloTraceScope(const char* a_File, int a_Line, const std::string& a_Message);
    ~CNaloTraceScope();

    CNaloTraceScope(const CNaloTraceScope&) = delete;
    CNaloTraceScope& operator=(const CNaloTraceScope&) = delete;

private:
    bool m_Pushed;
};

#define NALO_TRACE_SCOPE_NAME2(a, b) a##b
#define NALO_TRACE_SCOPE_NAME(a, b) NALO_TRACE_SCOPE_NAME2(a, b)
#define NALO_TRACE_SCOPE() CNaloTraceScope NALO_TRACE_SCOPE_NAME(naloScope_, __LINE__)(__FILE__, __LINE__)
