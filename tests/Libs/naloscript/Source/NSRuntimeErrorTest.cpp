// Runtime errors: the thrown record and the trace line in the script log.
#include "ScriptLogFixture.h"

#include "NSRuntimeError.h"

#include <gtest/gtest.h>

TEST(NSRuntimeError, RaisingWithoutALogOnlyThrows)
{
    // Closes any log left open by an earlier test, so the raise has nowhere to write.
    NSCloseLog();
    try
    {
        RaiseRuntimeError(NSERR_STACK_OVERFLOW, "Stack overflow");
        FAIL() << "nothing thrown";
    }
    catch (const CNSRuntimeError& e)
    {
        // NSERR_STACK_OVERFLOW is 3002; what() returns the same message text, and contexts that
        // were not given are empty.
        EXPECT_EQ(e.GetCode(), 3002);
        EXPECT_EQ(e.GetMessage(), "Stack overflow");
        EXPECT_STREQ(e.what(), "Stack overflow");
        EXPECT_EQ(e.GetFirstContext(), "");
        EXPECT_EQ(e.GetSecondContext(), "");
    }
}

TEST_F(ScriptLogTest, RaisingWritesTheTraceLine)
{
    // A 2000-character context checks that the trace line has no fixed length limit.
    const std::string longName(2000, 'h');
    try
    {
        RaiseRuntimeError(NSERR_NIL_OBJECT, "Cannot invoke method for NIL object", longName, "CKovoScriptGameObject");
        FAIL() << "nothing thrown";
    }
    catch (const CNSRuntimeError& e)
    {
        EXPECT_EQ(e.GetCode(), 3008);
        EXPECT_EQ(e.GetFirstContext(), longName);
        EXPECT_EQ(e.GetSecondContext(), "CKovoScriptGameObject");
    }
    // The trace line is "RuntimeError", the message and both contexts, with single spaces between
    // them and no newline at the end.
    EXPECT_EQ(LogText(), "RuntimeError Cannot invoke method for NIL object " + longName + " CKovoScriptGameObject");
}
