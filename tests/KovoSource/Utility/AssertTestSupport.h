// Test helpers for failed checks and error reports: a handler that records
// the check's expression and message and throws like the real one,
// EXPECT_ASSERTION, and a hook that collects the reports.
#pragma once

#include "NaloAssert.h"
#include "NaloException.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

inline std::vector<std::string> g_Reports;

// For SetNaloReportErrorAtHook: keeps each report's message in g_Reports.
inline void CollectReport(const char*, int, const std::string& a_Message)
{
    g_Reports.push_back(a_Message);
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
