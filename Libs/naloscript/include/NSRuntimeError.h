// Runtime errors of the script runtime: the exception that stops loading,
// linking or a running call and travels to the host, with its codes.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

enum : int32_t
{
    NSERR_ARRAY_MEMORY = 3001,          // "out of memory on allocation of array"
    NSERR_STACK_OVERFLOW = 3002,        // "Stack overflow"
    NSERR_VERSION = 3003,               // object-file version differs
    NSERR_EVENT_ARG_COUNT = 3004,       // wrong number of event-handler arguments
    NSERR_EVENT_ARG_TYPE = 3005,        // wrong event-handler argument type
    NSERR_OPEN_OBJECTFILE = 3006,       // "Cannot open objectfile"
    NSERR_ARRAY_BOUNDS = 3007,          // "array: index=%d out of bounds[%d,%d]"
    NSERR_NIL_OBJECT = 3008,            // event or method on the NIL handle
    NSERR_NULL_EVENT_HANDLER = 3011,    // "Call to NULL event handler"
    NSERR_UNKNOWN_CONST_OBJECT = 3012,  // "Unknown const classobject"
    // Failures the runtime reports instead of faulting the process.
    NSERR_INTEGER_DIVISION = 3013,      // integer division or remainder by zero, or overflow
    NSERR_BAD_OPERATOR = 3014,          // operator code or operand type the evaluator has no operation for
    NSERR_STACK_ACCESS = 3015,          // value-stack access outside the values on the stack
    NSERR_LOAD_FORMAT = 3016,           // "Malformed objectfile": the unit's bytes break the format
    NSERR_BAD_ACCESS = 3017,            // an operand or item used in a way it does not support
};

class CNSRuntimeError : public std::exception
{
public:
    CNSRuntimeError(int32_t a_Code, const std::string& a_Message, const std::string& a_FirstContext,
                    const std::string& a_SecondContext);

    int32_t GetCode() const { return m_Code; }
    const std::string& GetMessage() const { return m_Message; }
    const std::string& GetFirstContext() const { return m_FirstContext; }
    const std::string& GetSecondContext() const { return m_SecondContext; }
    const char* what() const noexcept override { return m_Message.c_str(); }

private:
    std::string m_FirstContext;
    std::string m_Message;
    std::string m_SecondContext;
    int32_t m_Code;
};

// Logs "RuntimeError <message> <first> <second>" (no line end) and throws.
[[noreturn]] void RaiseRuntimeError(int32_t a_Code, const std::string& a_Message,
                                    const std::string& a_FirstContext = std::string(),
                                    const std::string& a_SecondContext = std::string());
