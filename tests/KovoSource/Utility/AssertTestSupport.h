// Test helpers for failed checks: a handler that records the check's
// expression and message and throws like the real one, and EXPECT_ASSERTION.
#pragma once

#include "NaloAssert.h"
#include "NaloException.h"

#include <gtest/gtest.h>

#include <string>

namespace kovotest
{
inline std::string g_LastExpression;
inline std::string g_LastMessage;

inline void RecordingHandler(const char* a_Expression, const char*, int, const std::string& a_Message)
{
    g_LastExpression = a_Expression;
    g_LastMessage = a_Message;
    throw CNaloException(a_Expression);
}
} // namespace kovotest

// The statement fails the check whose expression reads `text`.
#define EXPECT_ASSERTION(statement, text)                                                  \
    do                                                                                     \
    {                                                                                      \
        kovotest::g_LastExpression.clear();                                                \
        EXPECT_THROW(statement, CNaloException);                                           \
        EXPECT_EQ(kovotest::g_LastExpression, text);                                       \
    } while (0)
