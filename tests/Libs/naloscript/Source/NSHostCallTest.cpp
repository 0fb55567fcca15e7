// Host calls that re-enter the script: a native function whose event handler
// calls the same native again keeps each call's arguments, and nothing leaks.
#include "UnitBuilder.h"

#include "NSOperators.h"
#include "NSValueStack.h"

#include <Nalo-Script>

#include <gtest/gtest.h>

namespace
{
// What one call of the native saw on entry, and whether it still saw it on leaving.
struct CSeen
{
    int32_t depth;
    std::string tag;
    double weight;
    const CNSArgList* list;
    bool intactAfter;
};

CNSUnit* s_Unit = nullptr;
CNSEventHandler* s_Again = nullptr;
CNSEventHandler* s_Fail = nullptr;
std::vector<CSeen> s_Seen;
// At depth 0 the native calls the failing handler; at the catching depth it stops the error.
bool s_FailAtBottom = false;
int32_t s_CatchDepth = -1;

bool Intact(const CNSArgList& a_Args, const CSeen& a_Seen)
{
    return a_Args.size() == 3 && a_Args[0].GetInt() == a_Seen.depth && a_Args[1].GetString() == a_Seen.tag &&
           a_Args[2].GetDouble() == a_Seen.weight;
}

// Reenter(Int depth, String tag, Double weight): above depth 0 it calls
// OnAgain, which calls Reenter(depth - 1, tag + "!", weight * 2).
CNSVnt Reenter(const CNSArgList& a_Args)
{
    CSeen seen{a_Args[0].GetInt(), a_Args[1].GetString(), a_Args[2].GetDouble(), &a_Args, false};
    const size_t index = s_Seen.size();
    s_Seen.push_back(seen);
    try
    {
        if (seen.depth > 0)
            s_Unit->CallEventHandler(NSHandle{5}, s_Again, CNSArgList(a_Args[0], a_Args[1], a_Args[2]));
        else if (s_FailAtBottom)
            s_Unit->CallEventHandler(NSHandle{5}, s_Fail, CNSArgList(a_Args[1]));
    }
    catch (const CNSRuntimeError&)
    {
        if (seen.depth != s_CatchDepth)
            throw;
    }
    s_Seen[index].intactAfter = Intact(a_Args, seen);
    return CNSVnt(seen.depth);
}

class HostCallTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_Seen.clear();
        s_FailAtBottom = false;
        s_CatchDepth = -1;
        m_Table.AddFunction("Reenter", Reenter);
        CNSRuntimeUnit build;
        CNSNativeFunction* reenter = AddItem<CNSNativeFunction>(build.GetFunctions(), &build, "Reenter", NST_INT);
        AddItem<CNSArgument>(reenter->GetArguments(), reenter, "depth", NST_INT);
        AddItem<CNSArgument>(reenter->GetArguments(), reenter, "tag", NST_STRING);
        AddItem<CNSArgument>(reenter->GetArguments(), reenter, "weight", NST_DOUBLE);
        CNSClass* cls = AddItem<CNSClass>(build.GetClasses(), &build, "CProbe", NST_VOID);

        // OnAgain(depth, tag, weight, @self): R0 = Reenter(depth - 1, tag + "!", weight * 2)
        CNSEventHandler* again = AddItem<CNSEventHandler>(cls->GetCallables(), cls, "OnAgain", NST_VOID);
        CNSArgument* depth = AddItem<CNSArgument>(again->GetArguments(), again, "depth", NST_INT);
        CNSArgument* tag = AddItem<CNSArgument>(again->GetArguments(), again, "tag", NST_STRING);
        CNSArgument* weight = AddItem<CNSArgument>(again->GetArguments(), again, "weight", NST_DOUBLE);
        AddItem<CNSArgument>(again->GetArguments(), again, "@self", NST_CLASS, cls);
        Emit(again, std::make_unique<CNSBinaryOp>(Stack(), Const(CNSVnt(int32_t{1})), NSBOP_SUB, Item(depth)));
        Emit(again, std::make_unique<CNSBinaryOp>(Stack(NST_STRING), Const(CNSVnt("!")), NSBOP_ADD, Item(tag)));
        Emit(again, std::make_unique<CNSBinaryOp>(Stack(NST_DOUBLE), Const(CNSVnt(2.0)), NSBOP_MUL, Item(weight)));
        Move(again, R0(), Call(reenter));
        Ret(again);

        // OnFail(why, @self): leaves a text on the stack, then divides by zero.
        CNSEventHandler* fail = AddItem<CNSEventHandler>(cls->GetCallables(), cls, "OnFail", NST_VOID);
        AddItem<CNSArgument>(fail->GetArguments(), fail, "why", NST_STRING);
        AddItem<CNSArgument>(fail->GetArguments(), fail, "@self", NST_CLASS, cls);
        Move(fail, Stack(NST_STRING), Const(CNSVnt("left behind")));
        Emit(fail, std::make_unique<CNSBinaryOp>(R0(), Const(CNSVnt(int32_t{0})), NSBOP_IDIV, Const(CNSVnt(1))));
        Ret(fail);

        build.Layout();
        m_Bytes = build.WriteObjectFile();
        m_Unit.OpenObjectData(m_Bytes.data(), m_Bytes.size(), m_Table);
        s_Unit = &m_Unit;
        s_Again = m_Unit.FindEventHandler("CProbe", "OnAgain");
        s_Fail = m_Unit.FindEventHandler("CProbe", "OnFail");
        ASSERT_NE(s_Again, nullptr);
        ASSERT_NE(s_Fail, nullptr);
    }

    void TearDown() override { s_Unit = nullptr; }

    CNSValueStack& ValueStack() { return *m_Unit.GetRuntimeUnit()->GetValueStack(); }

    // Calls OnAgain(3, "a", 1.5) from the host.
    void CallAgain() { m_Unit.CallEventHandler(NSHandle{5}, s_Again, CNSArgList(CNSVnt(3), CNSVnt("a"), CNSVnt(1.5))); }

    CNSLinkTable m_Table;
    std::vector<uint8_t> m_Bytes;
    CNSUnit m_Unit;
};
}  // namespace

TEST_F(HostCallTest, NestedCallsOfOneNativeKeepTheirArguments)
{
    CNSValueStack& stack = ValueStack();
    const int32_t top = stack.GetTop();
    const int32_t texts = stack.GetTextCount();
    CallAgain();
    ASSERT_EQ(s_Seen.size(), 3u);
    const char* const tags[] = {"a!", "a!!", "a!!!"};
    for (size_t i = 0; i < s_Seen.size(); ++i)
    {
        EXPECT_EQ(s_Seen[i].depth, 2 - static_cast<int32_t>(i));
        EXPECT_EQ(s_Seen[i].tag, tags[i]);
        EXPECT_EQ(s_Seen[i].weight, 3.0 * (1 << i));
        EXPECT_TRUE(s_Seen[i].intactAfter) << "depth " << s_Seen[i].depth;
    }
    // Each nested call has a list of its own.
    EXPECT_NE(s_Seen[0].list, s_Seen[1].list);
    EXPECT_NE(s_Seen[0].list, s_Seen[2].list);
    EXPECT_EQ(stack.GetTop(), top);
    EXPECT_EQ(stack.GetTextCount(), texts);

    // The outermost call takes the callable's own list again: nothing kept it busy.
    const CNSArgList* outer = s_Seen[0].list;
    s_Seen.clear();
    CallAgain();
    ASSERT_EQ(s_Seen.size(), 3u);
    EXPECT_EQ(s_Seen[0].list, outer);
}

TEST_F(HostCallTest, ErrorsInsideNestedCallsLeaveArgumentsAndStackClean)
{
    CNSValueStack& stack = ValueStack();
    const int32_t top = stack.GetTop();
    const int32_t texts = stack.GetTextCount();
    CallAgain();
    const CNSArgList* outer = s_Seen.at(0).list;

    // Caught by the native at depth 1: it still sees its own arguments, and the run goes on.
    s_Seen.clear();
    s_FailAtBottom = true;
    s_CatchDepth = 1;
    CallAgain();
    ASSERT_EQ(s_Seen.size(), 3u);
    for (const CSeen& seen : s_Seen)
    {
        if (seen.depth >= s_CatchDepth)
        {
            EXPECT_TRUE(seen.intactAfter) << "depth " << seen.depth;
        }
    }
    EXPECT_EQ(stack.GetTop(), top);
    EXPECT_EQ(stack.GetTextCount(), texts);

    // Uncaught: it reaches the host through every native.
    s_Seen.clear();
    s_CatchDepth = -1;
    try
    {
        CallAgain();
        FAIL();
    }
    catch (const CNSRuntimeError& error)
    {
        EXPECT_EQ(error.GetCode(), NSERR_INTEGER_DIVISION);
    }
    EXPECT_EQ(s_Seen.size(), 3u);
    EXPECT_EQ(stack.GetTop(), top);
    EXPECT_EQ(stack.GetTextCount(), texts);

    // No list stayed busy after the errors.
    s_Seen.clear();
    s_FailAtBottom = false;
    CallAgain();
    ASSERT_EQ(s_Seen.size(), 3u);
    EXPECT_EQ(s_Seen[0].list, outer);
    EXPECT_TRUE(s_Seen[0].intactAfter);
    EXPECT_EQ(stack.GetTop(), top);
    EXPECT_EQ(stack.GetTextCount(), texts);
}
