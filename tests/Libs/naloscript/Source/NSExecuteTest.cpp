// The execute loop over every instruction kind: loops, jumps, calls with
// frames, arrays, strings, event handlers with overrides, runtime errors.
#include "ScriptLogFixture.h"
#include "UnitBuilder.h"

#include "NSObjectFile.h"
#include "NSOperators.h"
#include "NSValueStack.h"

#include <Nalo-Script>

#include <gtest/gtest.h>

namespace
{
// Collects the first argument of every call to the native See, in call order; SetUp clears it so
// each test counts only its own calls.
std::vector<CNSVnt> s_Seen;

// Native behind the script function See: it records its one argument and returns an empty value,
// which the scripts send to Sink and ignore.
CNSVnt See(const CNSArgList& a_Args)
{
    s_Seen.push_back(a_Args.at(0));
    return CNSVnt();
}

// Native method Open returns the object handle it was called on as an Int, so a script that calls
// @self.Open() shows which handle a handler ran for (5, 77 or 6 below).
CNSVnt Open(NSHandle a_Object, const CNSArgList&)
{
    return CNSVnt(static_cast<int32_t>(a_Object));
}

class ExecuteTest : public ScriptLogTest
{
protected:
    // The link table must hold See, Open and the Door object before Load, because OpenObjectData
    // links the unit's names against it; Door is bound to handle 77, which later selects the Door
    // override.
    void SetUp() override
    {
        ScriptLogTest::SetUp();
        s_Seen.clear();
        m_Table.AddFunction("See", See);
        m_Table.AddMethod("CKovoScriptGameObject", "Open", Open);
        m_Table.AddConstObject("Door", NSHandle{77});
        m_Build = std::make_unique<CNSRuntimeUnit>();
        // The build unit declares See as a native with one Int argument, so Call(m_See) operands
        // in the scripts link to the table's See by name.
        m_See = AddItem<CNSNativeFunction>(m_Build->GetFunctions(), m_Build.get(), "See", NST_VOID);
        AddItem<CNSArgument>(m_See->GetArguments(), m_See, "value", NST_INT);
    }

    // Lays out, writes, loads and runs the unit.
    void Load()
    {
        // Layout runs before writing because it assigns frame offsets (a at -16 below). Loading
        // then runs the unit: the OnLoad calls to See have happened once Load returns, and an
        // error in @init is thrown out of Load.
        m_Build->Layout();
        m_Bytes = m_Build->WriteObjectFile();
        m_Unit.OpenObjectData(m_Bytes.data(), m_Bytes.size(), m_Table);
    }

    CNSFunction* Function(const std::string& a_Name, int32_t a_Type = NST_VOID)
    {
        return AddItem<CNSFunction>(m_Build->GetFunctions(), m_Build.get(), a_Name, a_Type);
    }

    // The stack belongs to the loaded runtime unit, not to m_Build, so it is valid only after
    // Load.
    CNSValueStack& ValueStack() { return *m_Unit.GetRuntimeUnit()->GetValueStack(); }

    CNSLinkTable m_Table;
    std::unique_ptr<CNSRuntimeUnit> m_Build;
    CNSNativeFunction* m_See = nullptr;
    std::vector<uint8_t> m_Bytes;
    CNSUnit m_Unit;
};
}  // namespace

TEST_F(ExecuteTest, LoopsJumpsCallsAndOperators)
{
    // Sum(): for i = 1 to 10: s += i; return s
    CNSFunction* sum = Function("Sum", NST_INT);
    // Locals start at zero, which the sum relies on: s counts 1 + 2 + ... + 10 = 55.
    CNSVariable* i = AddItem<CNSVariable>(sum->GetLocals(), sum, "i", NST_INT);
    CNSVariable* s = AddItem<CNSVariable>(sum->GetLocals(), sum, "s", NST_INT);
    Move(sum, Item(i), Const(CNSVnt(int32_t{1})));                                          // 0
    // Jumps to 5 when i <= 10 is false (flag 0, listed as JPZ 5), so the body runs for i = 1..10
    // and the loop leaves with i = 11.
    Emit(sum, std::make_unique<CNSJumpCompare>(5, 0, Const(CNSVnt(int32_t{10})), NSBOP_LE, Item(i)));  // 1
    Emit(sum, std::make_unique<CNSUpdate>(Item(s), Item(i), NSBOP_ADD));                    // 2
    Emit(sum, std::make_unique<CNSUpdate>(Item(i), Const(CNSVnt(int32_t{1})), NSBOP_ADD));  // 3
    // Unconditional jump back to the compare at 1.
    Emit(sum, std::make_unique<CNSJump>(1));                                                // 4
    Move(sum, R0(), Item(s));                                                               // 5
    Ret(sum);

    // Calc(a, b, d): R0 = -(a - b); if R0 != 0: R0 += 100; a Double local keeps the frame honest.
    CNSFunction* calc = Function("Calc", NST_INT);
    CNSArgument* a = AddItem<CNSArgument>(calc->GetArguments(), calc, "a", NST_INT);
    CNSArgument* b = AddItem<CNSArgument>(calc->GetArguments(), calc, "b", NST_INT);
    AddItem<CNSArgument>(calc->GetArguments(), calc, "d", NST_DOUBLE);
    AddItem<CNSVariable>(calc->GetLocals(), calc, "unused", NST_DOUBLE);
    // In CNSBinaryOp the second operand is the right side and the last is the left; with two Stack
    // operands the right pops first, so b comes off before a and R0 = a - b.
    Move(calc, Stack(), Item(a));                                                       // 0 PUSH a
    Move(calc, Stack(), Item(b));                                                       // 1 PUSH b
    Emit(calc, std::make_unique<CNSBinaryOp>(R0(), Stack(), NSBOP_SUB, Stack()));       // 2
    Emit(calc, std::make_unique<CNSUnaryOp>(R0(), R0(), NSUOP_NEG));                    // 3
    // Flag 0: jumps to the Ret at 6 when R0 is zero. For (10, 3): -(7) = -7, not zero, so R0 = 93;
    // for (3, 3): R0 = 0 and the addition is skipped.
    Emit(calc, std::make_unique<CNSJumpIf>(6, 0, R0()));                               // 4 JPZ 6
    Emit(calc, std::make_unique<CNSUpdate>(R0(), Const(CNSVnt(int32_t{100})), NSBOP_ADD));  // 5
    Ret(calc);                                                                          // 6

    // Lower-case name still runs as the OnLoad handler during Load.
    CNSFunction* onLoad = Function("onload");  // found without regard to case
    // Sum's result is pushed as See's argument; See's empty result goes to Sink.
    Move(onLoad, Stack(), Call(sum));
    Move(onLoad, Sink(), Call(m_See));
    for (int32_t left : {10, 3})
    {
        Move(onLoad, Stack(), Const(CNSVnt(left)));
        Move(onLoad, Stack(), Const(CNSVnt(int32_t{3})));
        // The Double argument is pushed with a Double stack type so the frame holds a Double slot
        // after a and b.
        Move(onLoad, Stack(NST_DOUBLE), Const(CNSVnt(0.5)));
        Move(onLoad, Stack(), Call(calc));
        Move(onLoad, Sink(), Call(m_See));
    }
    Ret(onLoad);

    Load();
    ASSERT_EQ(s_Seen.size(), 3u);
    EXPECT_EQ(s_Seen[0].GetInt(), 55);
    EXPECT_EQ(s_Seen[1].GetInt(), 93);  // -(10 - 3) + 100
    EXPECT_EQ(s_Seen[2].GetInt(), 0);   // the jump skipped the addition
    // Every call popped its arguments on return, so the stack is empty again after OnLoad.
    EXPECT_EQ(ValueStack().GetTop(), 0);
    // Layout gave the arguments their frame offsets.
    EXPECT_EQ(a->GetOffset(), -16);
    EXPECT_EQ(b->GetOffset(), -12);

    const std::string log = LogText();
    // A JumpCompare with flag 0 lists as JPZ with its target and the compared operands.
    EXPECT_NE(log.find("0001  JPZ 5               i<= 10\n"), std::string::npos) << log;
    EXPECT_NE(log.find("0002  BINOP               [R0]=(STACK, Int)- (STACK, Int)\n"), std::string::npos);
    EXPECT_NE(log.find("0003  UNOP                [R0]=NEG [R0]\n"), std::string::npos);
    EXPECT_NE(log.find("0004  JPZ 6               [R0]\n"), std::string::npos);
    EXPECT_NE(log.find("0005  UPDATE              [R0]+= 100\n"), std::string::npos);
    EXPECT_NE(log.find("0004  JP 1                \n"), std::string::npos);
    EXPECT_NE(log.find("Calc(Int a, Int b, Double d)\nVar Double unused\n"), std::string::npos);
}

TEST_F(ExecuteTest, ArraysAndStringsGlobalAndLocal)
{
    CNSArrayVariable* squares = AddItem<CNSArrayVariable>(m_Build->GetGlobals(), m_Build.get(), "squares", NST_INT);
    squares->GetBounds().emplace_back(1, 5);
    CNSVariable* text = AddItem<CNSVariable>(m_Build->GetGlobals(), m_Build.get(), "text", NST_STRING);
    CNSVariable* length = AddItem<CNSVariable>(m_Build->GetGlobals(), m_Build.get(), "length", NST_INT);

    CNSFunction* init = Function("@init");
    CNSVariable* i = AddItem<CNSVariable>(init->GetLocals(), init, "i", NST_INT);
    CNSArrayVariable* words = AddItem<CNSArrayVariable>(init->GetLocals(), init, "words", NST_STRING);
    words->GetBounds().emplace_back(0, 1);
    words->GetBounds().emplace_back(0, 2);
    Move(init, Item(i), Const(CNSVnt(int32_t{1})));                                            // 0
    // Flag 1 lists as JPNZ: jumps to 6 once i > 5, so squares[1..5] are filled.
    Emit(init, std::make_unique<CNSJumpCompare>(6, 1, Const(CNSVnt(int32_t{5})), NSBOP_GT, Item(i)));  // 1 JPNZ 6 if i > 5
    // The subscript goes on the stack before the instruction that writes squares; the array
    // operand pops one subscript per dimension.
    Move(init, Stack(), Item(i));                                                              // 2 subscript
    Emit(init, std::make_unique<CNSBinaryOp>(Item(squares), Item(i), NSBOP_MUL, Item(i)));    // 3 squares[i] = i*i
    Emit(init, std::make_unique<CNSUpdate>(Item(i), Const(CNSVnt(int32_t{1})), NSBOP_ADD));    // 4
    Emit(init, std::make_unique<CNSJump>(1));                                                  // 5
    // words[1, 2] = "abc"; text = words[1, 2] + "def"; squares[4] += 1000
    Move(init, Stack(), Const(CNSVnt(int32_t{1})));
    Move(init, Stack(), Const(CNSVnt(int32_t{2})));
    Move(init, Item(words), Const(CNSVnt("abc")));
    Move(init, Stack(), Const(CNSVnt(int32_t{1})));
    Move(init, Stack(), Const(CNSVnt(int32_t{2})));
    // By the operand order above this is words[1, 2] + "def", giving "abcdef"; the subscripts
    // pushed just before select the element.
    Emit(init, std::make_unique<CNSBinaryOp>(Item(text), Const(CNSVnt("def")), NSBOP_ADD, Item(words)));
    // STRLEN of "abcdef" gives 6, the third value seen.
    Emit(init, std::make_unique<CNSUnaryOp>(Item(length), Item(text), NSUOP_STRLEN));
    Move(init, Stack(), Const(CNSVnt(int32_t{4})));
    // squares[4] was 16, so it becomes 1016.
    Emit(init, std::make_unique<CNSUpdate>(Item(squares), Const(CNSVnt(int32_t{1000})), NSBOP_ADD));
    Ret(init);

    CNSFunction* onLoad = Function("OnLoad");
    for (int32_t index : {2, 4})
    {
        // Pushing the index and then squares replaces the index with the element: squares[2] = 4,
        // squares[4] = 1016.
        Move(onLoad, Stack(), Const(CNSVnt(index)));
        Move(onLoad, Stack(), Item(squares));
        Move(onLoad, Sink(), Call(m_See));
    }
    Move(onLoad, Stack(), Item(length));
    Move(onLoad, Sink(), Call(m_See));
    Ret(onLoad);

    // Out of bounds: squares[6].
    CNSFunction* bad = Function("Bad");
    // Subscript 6 is past the upper bound 5, which fails with error 3007.
    Move(bad, Stack(), Const(CNSVnt(int32_t{6})));
    Move(bad, R0(), Item(squares));
    Ret(bad);

    Load();
    ASSERT_EQ(s_Seen.size(), 3u);
    EXPECT_EQ(s_Seen[0].GetInt(), 4);
    EXPECT_EQ(s_Seen[1].GetInt(), 1016);
    EXPECT_EQ(s_Seen[2].GetInt(), 6);  // "abcdef"
    // A context with 0 is enough to read a global.
    CNSExecContext context(ValueStack(), 0);
    EXPECT_EQ(text->GetValue(context).GetString(), "abcdef");
    // The local array's texts and block went with the frame.
    EXPECT_EQ(ValueStack().GetBlockCount(), 1);
    EXPECT_EQ(ValueStack().GetTextCount(), 1);

    const int32_t top = ValueStack().GetTop();
    try
    {
        m_Unit.GetRuntimeUnit()->ExecuteFunction("Bad");
        FAIL();
    }
    catch (const CNSRuntimeError& error)
    {
        EXPECT_EQ(error.GetCode(), 3007);
    }
    // The failed call leaves the stack top where it was before the call.
    EXPECT_EQ(ValueStack().GetTop(), top);
    EXPECT_NE(LogText().find("Var Int squares[1 TO 5]\n"), std::string::npos);
}

TEST_F(ExecuteTest, EventHandlersOverridesAndErrorsKeepTheStack)
{
    // The class carries the name the table registered Open under, so the method links to the
    // native Open.
    CNSClass* cls = AddItem<CNSClass>(m_Build->GetClasses(), m_Build.get(), "CKovoScriptGameObject", NST_VOID);
    // The constant object links to the table's Door, handle 77.
    CNSConstObject* door = AddItem<CNSConstObject>(m_Build->GetConstObjects(), m_Build.get(), "Door", NST_CLASS, cls);
    CNSMethod* open = AddItem<CNSMethod>(cls->GetCallables(), cls, "Open", NST_INT);

    // OnHit(String why, @self): See(@self.Open()); an override for Door sees -1.
    CNSEventHandler* onHit = AddItem<CNSEventHandler>(cls->GetCallables(), cls, "OnHit", NST_VOID);
    AddItem<CNSArgument>(onHit->GetArguments(), onHit, "why", NST_STRING);
    CNSArgument* self = AddItem<CNSArgument>(onHit->GetArguments(), onHit, "@self", NST_CLASS, cls);
    // The object is pushed with a Class stack type before the method call, giving Open its object.
    Move(onHit, Stack(NST_CLASS), Item(self));
    Move(onHit, Stack(), Call(open));
    Move(onHit, Sink(), Call(m_See));
    Ret(onHit);
    // Override of OnHit for Door only: calling OnHit with handle 77 runs this body instead of the
    // class body.
    auto* doorHit = AddItem<CNSObjectEventHandler>(onHit->GetOverrides(), onHit, "OnHit", NST_VOID);
    doorHit->SetObject(door);
    AddItem<CNSArgument>(doorHit->GetArguments(), doorHit, "why", NST_STRING);
    AddItem<CNSArgument>(doorHit->GetArguments(), doorHit, "@self", NST_CLASS, cls);
    Move(doorHit, Stack(), Const(CNSVnt(int32_t{-1})));
    Move(doorHit, Sink(), Call(m_See));
    Ret(doorHit);

    // Fail(@self): pushes a text and a number, then divides by zero.
    CNSEventHandler* fail = AddItem<CNSEventHandler>(cls->GetCallables(), cls, "Fail", NST_VOID);
    AddItem<CNSArgument>(fail->GetArguments(), fail, "@self", NST_CLASS, cls);
    AddItem<CNSVariable>(fail->GetLocals(), fail, "note", NST_STRING);
    // Leaves a text and a number on the stack before failing, so the test can check both are
    // reclaimed.
    Move(fail, Stack(NST_STRING), Const(CNSVnt("left behind")));
    Move(fail, Stack(), Const(CNSVnt(int32_t{1})));
    // Computes the popped 1 divided by 0, which fails with error 3013.
    Emit(fail, std::make_unique<CNSBinaryOp>(R0(), Const(CNSVnt(int32_t{0})), NSBOP_DIV, Stack()));
    Ret(fail);

    // Empty(@self) has no code: it is not handled; ::OnHit runs the class body for any object.
    CNSEventHandler* empty = AddItem<CNSEventHandler>(cls->GetCallables(), cls, "Empty", NST_VOID);
    AddItem<CNSArgument>(empty->GetArguments(), empty, "@self", NST_CLASS, cls);
    CNSEventHandler* qualified = AddItem<CNSEventHandler>(cls->GetCallables(), cls, "Qualified", NST_VOID);
    AddItem<CNSArgument>(qualified->GetArguments(), qualified, "@self", NST_CLASS, cls);
    Move(qualified, Stack(NST_STRING), Const(CNSVnt("q")));
    Move(qualified, Stack(NST_CLASS), Item(door));
    // Arguments are pushed in order why, @self; scope 0 makes the call qualified (::OnHit), which
    // runs the class body even for Door's handle, so See gets 77.
    Move(qualified, Sink(), Call(onHit, 0));
    Ret(qualified);

    Load();
    CNSValueStack& stack = ValueStack();
    const int32_t top = stack.GetTop();
    const int32_t texts = stack.GetTextCount();
    // Only why is passed; the handler's @self comes from the handle given to CallEventHandler.
    const CNSArgList why(CNSVnt("hit"));

    // Handle 5 is not Door, so the class body runs and See gets 5; handle 77 then runs the
    // override.
    EXPECT_TRUE(m_Unit.CallEventHandler(NSHandle{5}, m_Unit.FindEventHandler("CKovoScriptGameObject", "OnHit"), why));
    EXPECT_TRUE(m_Unit.CallEventHandler(NSHandle{77}, m_Unit.FindEventHandler("CKovoScriptGameObject", "OnHit"), why));
    // False because Empty has no code.
    EXPECT_FALSE(m_Unit.CallEventHandlerByName(NSHandle{5}, "CKovoScriptGameObject", "Empty"));
    EXPECT_TRUE(m_Unit.CallEventHandlerByName(NSHandle{5}, "CKovoScriptGameObject", "Qualified"));
    ASSERT_EQ(s_Seen.size(), 3u);
    EXPECT_EQ(s_Seen[0].GetInt(), 5);   // the method saw the handle
    EXPECT_EQ(s_Seen[1].GetInt(), -1);  // the override ran for Door
    EXPECT_EQ(s_Seen[2].GetInt(), 77);  // ::OnHit ran the class body although the handle is Door's
    EXPECT_EQ(stack.GetTop(), top);

    try
    {
        m_Unit.CallEventHandlerByName(NSHandle{5}, "CKovoScriptGameObject", "Fail");
        FAIL();
    }
    catch (const CNSRuntimeError& error)
    {
        EXPECT_EQ(error.GetCode(), 3013);
    }
    // The failed handler's stack values and its text are released, leaving both counts as before.
    EXPECT_EQ(stack.GetTop(), top);
    EXPECT_EQ(stack.GetTextCount(), texts);

    // A handler that is still callable after the error.
    EXPECT_TRUE(m_Unit.CallEventHandler(NSHandle{6}, m_Unit.FindEventHandler("CKovoScriptGameObject", "OnHit"), why));
    EXPECT_NE(LogText().find("CKovoScriptGameObject.OnHit(String why, CKovoScriptGameObject @self)\n"),
              std::string::npos);
    EXPECT_NE(LogText().find("Const ObjCKovoScriptGameObject Door\n"), std::string::npos);
}

TEST_F(ExecuteTest, RunawayRecursionAndRunningOffTheCodeFailCleanly)
{
    CNSFunction* loop = Function("Loop");
    // Loop calls itself with no end; the runtime stops it with error 3002.
    Move(loop, Sink(), Call(loop));
    Ret(loop);
    CNSFunction* off = Function("Off");
    // Off has no Ret, so execution runs past its last instruction; that surfaces as
    // std::out_of_range, not as a script error.
    Move(off, R0(), Const(CNSVnt(int32_t{1})));
    Load();
    const int32_t top = ValueStack().GetTop();
    try
    {
        m_Unit.GetRuntimeUnit()->ExecuteFunction("Loop");
        FAIL();
    }
    catch (const CNSRuntimeError& error)
    {
        EXPECT_EQ(error.GetCode(), 3002);
    }
    EXPECT_THROW(m_Unit.GetRuntimeUnit()->ExecuteFunction("Off"), std::out_of_range);
    // Neither failure leaves anything on the stack.
    EXPECT_EQ(ValueStack().GetTop(), top);
}

TEST(InstructionTest, ListingTexts)
{
    struct Case
    {
        std::unique_ptr<CNSInstruction> instruction;
        const char* line;
    };
    std::vector<Case> cases;
    // Target -2 lists as RET; the mnemonic column is padded to 20 characters.
    cases.push_back({std::make_unique<CNSJump>(-2), "RET                 "});
    cases.push_back({std::make_unique<CNSJump>(3), "JP 3                "});
    // A conditional jump to -2 lists as RET NZ for flag 1 and RET Z for flag 0.
    cases.push_back({std::make_unique<CNSJumpIf>(-2, 1, R0()), "RET NZ              [R0]"});
    cases.push_back({std::make_unique<CNSJumpIf>(-2, 0, R0()), "RET Z               [R0]"});
    cases.push_back({std::make_unique<CNSMove>(Stack(), Const(CNSVnt("a"))), "PUSH                \"a\""});
    // A call without a target lists as ::?, the :: coming from scope 0.
    cases.push_back({std::make_unique<CNSMove>(Sink(), Call(nullptr, 0)), "MOV                 (SINK), CALL ::?"});
    cases.push_back({std::make_unique<CNSUpdate>(R0(), Const(CNSVnt(2.5)), NSBOP_MUL),
                     "UPDATE              [R0]*= 2.500000"});
    for (const Case& c : cases)
    {
        std::ostringstream line;
        PrintInstructionLine(line, *c.instruction);
        EXPECT_EQ(line.str(), c.line);
    }
}

TEST(InstructionTest, UpdateOnRegisterAndStackOrderOfBinaryOp)
{
    CNSValueStack stack;
    CNSExecContext context(stack, 0);
    context.m_R0 = CNSVnt(int32_t{5});
    // R0 += 2 on 5 gives 7.
    CNSUpdate(R0(), Const(CNSVnt(int32_t{2})), NSBOP_ADD).Execute(context);
    EXPECT_EQ(context.m_R0.GetInt(), 7);
    stack.PushWord(10);
    stack.PushWord(3);
    // The right operand pops 3, the left pops 10: 10 - 3 = 7, and both pushes are consumed.
    CNSBinaryOp(R0(), Stack(), NSBOP_SUB, Stack()).Execute(context);
    EXPECT_EQ(context.m_R0.GetInt(), 7);
    EXPECT_EQ(stack.GetTop(), 0);
}

TEST(ItemTest, CloneCopiesOwnedPartsDeeply)
{
    CNSRuntimeUnit unit;
    CNSClass* cls = AddItem<CNSClass>(unit.GetClasses(), &unit, "Door", NST_VOID);
    CNSEventHandler* handler = AddItem<CNSEventHandler>(cls->GetCallables(), cls, "OnOpen", NST_INT);
    CNSArgument* self = AddItem<CNSArgument>(handler->GetArguments(), handler, "@self", NST_CLASS, cls);
    Move(handler, R0(), Item(self));
    Ret(handler);

    // Copying the list clones each class with its handlers, arguments and code; parents point into
    // the copy, while type references still name the original class.
    const CNSItemList copy(unit.GetClasses());
    ASSERT_EQ(copy.Count(), 1);
    auto* clsCopy = static_cast<CNSClass*>(copy.At(0));
    ASSERT_NE(clsCopy, cls);
    // Lookup by handler name ignores case.
    auto* handlerCopy = static_cast<CNSEventHandler*>(clsCopy->FindEventHandler("onopen"));
    ASSERT_NE(handlerCopy, nullptr);
    EXPECT_NE(handlerCopy, handler);
    EXPECT_EQ(handlerCopy->GetParent(), clsCopy);
    EXPECT_EQ(handlerCopy->GetFullName(), "Door.OnOpen");
    ASSERT_EQ(handlerCopy->GetArguments().Count(), 1);
    EXPECT_EQ(handlerCopy->GetArguments().At(0)->GetParent(), handlerCopy);
    EXPECT_EQ(handlerCopy->GetArguments().At(0)->GetType().GetClass(), cls);  // references stay
    EXPECT_EQ(handlerCopy->GetCode().Count(), 2);
    EXPECT_NE(handlerCopy->GetCode().At(0), handler->GetCode().At(0));
    EXPECT_TRUE(OperandsEqual(*handlerCopy->GetCode().At(0)->GetSource(), *handler->GetCode().At(0)->GetSource()));
    // The context text names each enclosing item from the class down.
    EXPECT_EQ(NSItemContextText(handlerCopy->GetArguments().At(0)), "class Door: function OnOpen: ");
}

TEST_F(ExecuteTest, ErrorInInitKeepsTheUnitAndAStepBudgetStopsEndlessLoops)
{
    CNSFunction* init = Function("@init");
    Move(init, Stack(), Const(CNSVnt(int32_t{1})));
    // IDIV by zero in @init fails with 3013 during Load, yet the unit stays open with an empty
    // stack.
    Emit(init, std::make_unique<CNSBinaryOp>(R0(), Const(CNSVnt(int32_t{0})), NSBOP_IDIV, Stack()));
    Ret(init);
    CNSFunction* spin = Function("Spin");
    // Jump(0) targets itself, so Spin never returns on its own.
    Emit(spin, std::make_unique<CNSJump>(0));
    try
    {
        Load();
        FAIL();
    }
    catch (const CNSRuntimeError& error)
    {
        EXPECT_EQ(error.GetCode(), 3013);
    }
    ASSERT_TRUE(m_Unit.IsOpen());
    EXPECT_EQ(ValueStack().GetTop(), 0);

    // With a budget of 1000 steps the endless loop stops with 3017; the second run checks a later
    // call fails the same way.
    NSSetStepBudget(1000);
    for (int run = 0; run < 2; ++run)
    {
        try
        {
            m_Unit.GetRuntimeUnit()->ExecuteFunction("Spin");
            FAIL();
        }
        catch (const CNSRuntimeError& error)
        {
            EXPECT_EQ(error.GetCode(), 3017);
        }
    }
    // The budget is global, so it is set back before other tests run.
    NSSetStepBudget(-1);
}

TEST(ItemTest, ReferencesResolveThroughTheTree)
{
    CNSRuntimeUnit unit;
    AddItem<CNSVariable>(unit.GetGlobals(), &unit, "first", NST_INT);
    CNSVariable* second = AddItem<CNSVariable>(unit.GetGlobals(), &unit, "second", NST_INT);
    AddItem<CNSFunction>(unit.GetFunctions(), &unit, "f", NST_VOID);
    CNSFunction* g = AddItem<CNSFunction>(unit.GetFunctions(), &unit, "g", NST_VOID);
    AddItem<CNSArgument>(g->GetArguments(), g, "x", NST_INT);
    CNSArgument* y = AddItem<CNSArgument>(g->GetArguments(), g, "y", NST_INT);
    EXPECT_EQ(second->GetIndex(), 1);

    // Reads a reference from the bytes and resolves it against unit's tree.
    auto resolve = [&](std::vector<uint8_t> a_Bytes) {
        CNSObjectReader reader(a_Bytes.data(), a_Bytes.size());
        CNSItemRef ref;
        ref.Read(reader);
        return ref.Resolve(&unit);
    };
    // Resolves to the second global, whose index is 1.
    EXPECT_EQ(resolve({1, 55, 1, 0}), second);
    EXPECT_EQ(resolve({255}), nullptr);
    EXPECT_EQ(resolve({0}), &unit);
    EXPECT_EQ(resolve({2, 53, 1, 0, 59, 1, 0}), y);
    EXPECT_THROW(resolve({1, 55, 2, 0}), CNSRuntimeError);
    EXPECT_THROW(resolve({2, 56, 0, 0, 59, 1, 0}), CNSRuntimeError);  // g has no locals
    // A reference built from an item names the same levels.
    CNSObjectWriter writer;
    // Writing y's reference gives the same bytes that resolved to y above, so writing and reading
    // agree.
    CNSItemRef(y).Write(writer);
    EXPECT_EQ(writer.GetBytes(), std::vector<uint8_t>({2, 53, 1, 0, 59, 1, 0}));
}
