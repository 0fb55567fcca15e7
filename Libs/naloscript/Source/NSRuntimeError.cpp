// Runtime errors: the exception class and the function that logs and raises it.
#include "NSRuntimeError.h"

#include "NSLog.h"

CNSRuntimeError::CNSRuntimeError(int32_t a_Code, const std::string& a_Message,
                                 const std::string& a_FirstContext, const std::string& a_SecondContext)
    : m_FirstContext(a_FirstContext), m_Message(a_Message), m_SecondContext(a_SecondContext), m_Code(a_Code)
{
}

// Logs the message with both contexts joined by spaces and then throws, so it never returns
// normally. The log line is written even if a caller later catches the exception.
void RaiseRuntimeError(int32_t a_Code, const std::string& a_Message, const std::string& a_FirstContext,
                       const std::string& a_SecondContext)
{
    NSLogText("RuntimeError " + a_Message + " " + a_FirstContext + " " + a_SecondContext);
    throw CNSRuntimeError(a_Code, a_Message, a_FirstContext, a_SecondContext);
}
