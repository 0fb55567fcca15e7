// The scope guard pushes and pops through the trace singleton.
#include "NaloTraceScope.h"

#include "NaloTrace.h"

CNaloTraceScope::CNaloTraceScope(const char* a_File, int a_Line)
    : m_Pushed(CNaloTrace::Instance().PushScope(a_File, a_Line, std::string()))
{
}

CNaloTraceScope::CNaloTraceScope(const char* a_File, int a_Line, const std::string& a_Message)
    : m_Pushed(CNaloTrace::Instance().PushScope(a_File, a_Line, a_Message))
{
}

CNaloTraceScope::~CNaloTraceScope()
{
    if (m_Pushed)
        CNaloTrace::Instance().PopScope();
}
