// Keeps the execute loop's fast paths honest: seeded random instruction blocks
// over every instruction and operand kind run once through CNSExecContext::Run
// and once through each instruction's own Execute, and must leave the same state.
#include "ExecReference.h"
#include "UnitBuilder.h"

#include "NSLinkTable.h"
#include "NSOperators.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <limits>
#include <map>
#include <sstream>

namespace
{
// Deterministic generator, so a seed always rebuilds the same world and block; that is what lets
// the test rerun a seed that parted the runs and step through it with the same instructions and
// stack picture.
class CRandom
{
public:
    explicit CRandom(uint64_t a_Seed) : m_State(a_Seed) {}
    uint64_t Next()
    {
        // The state advances by a fixed odd step on each call, and two xor-shift and multiply
        // rounds plus a last xor-shift scramble it; the output depends only on the state, so equal
        // seeds give equal sequences.
        uint64_t z = (m_State += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // A value in [0, a_Count) by modulo; a_Count must not be zero, so callers draw only from lists
    // that cannot be empty or check them first.
    int32_t Below(size_t a_Count) { return static_cast<int32_t>(Next() % a_Count); }
    // True for draws 0 to a_Chance - 1 out of 100, e.g. Percent(90) is true for 0..89 and false
    // for 90..99.
    bool Percent(int32_t a_Chance) { return Below(100) < a_Chance; }
    template <class T, size_t N>
    T Pick(const T (&a_Items)[N])
    {
        return a_Items[Below(N)];
    }
    template <class T>
    T Pick(const std::vector<T>& a_Items)
    {
        // Empty vectors must not reach here; Source, Destination and MakeInstruction check their
        // pools, and m_Data, m_Slots and m_Callables always hold entries.
        return a_Items[static_cast<size_t>(Below(a_Items.size()))];
    }

private:
    uint64_t m_State;
};

// Host callables: deterministic, and every call is logged for the comparison.
std::vector<std::string> s_Calls;

// Linked to the unit's "Mix" native (Int, String, Double); logs all three arguments and returns
// the text followed by the decimal Int, e.g. (12, "ab", 1.5) gives "ab12".
CNSVnt Mix(const CNSArgList& a_Args)
{
    s_Calls.push_back("Mix " + DescribeValue(a_Args[0]) + " " + DescribeValue(a_Args[1]) + " " +
                      DescribeValue(a_Args[2]));
    return CNSVnt(a_Args[1].GetString() + std::to_string(a_Args[0].GetInt()));
}

// Logs its one argument and returns half of it as a Double.
CNSVnt Half(const CNSArgList& a_Args)
{
    s_Calls.push_back("Half " + DescribeValue(a_Args[0]));
    return CNSVnt(a_Args[0].GetDouble() / 2);
}

// Logs the call and returns an empty value, as a Void native does.
CNSVnt Nothing(const CNSArgList&)
{
    s_Calls.push_back("Nothing");
    return CNSVnt();
}

// Method body for CThing.Probe: adds the handle and the Int argument in unsigned arithmetic, so
// handle 5 with argument -1 wraps to 4.
CNSVnt Probe(NSHandle a_Object, const CNSArgList& a_Args)
{
    s_Calls.push_back("Probe " + std::to_string(static_cast<uint32_t>(a_Object)) + " " + DescribeValue(a_Args[0]));
    return CNSVnt(static_cast<int32_t>(static_cast<uint32_t>(a_Object) + static_cast<uint32_t>(a_Args[0].GetInt())));
}

// The named type codes plus two codes that match none of them, so items and stack operands of
// unknown type also reach both loops.
const int32_t TYPES[] = {NST_VOID, NST_DOUBLE, NST_INT, NST_STRING, NST_CLASS, 7, 200};
// Empty, plain, digit-led and spaced texts, so number casts and joins meet each shape.
const char* const TEXTS[] = {"", "ab", "12", "-7x", "x y"};
// Zero, small values, the sign bit, the largest Int and the all-ones word, which reads as -1 once
// cast to Int.
const uint32_t WORDS[] = {0u, 1u, 2u, 3u, 7u, 0xFFFFFFFFu, 0x80000000u, 0x7FFFFFFFu, 100u, 0xFFFFFFFEu};
// Both zeros, a subnormal, a value past the Int range, NaN and infinity, so conversions and
// comparisons meet their edge cases.
const double DOUBLES[] = {0.0, -0.0, 1.0, 1.5, -2.25, 3e9, -1e300, 1e-310,
                          std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()};
const int32_t COMPARES[] = {NSBOP_GE, NSBOP_LE, NSBOP_GT, NSBOP_LT, NSBOP_EQ, NSBOP_NE};
const int32_t ARITHMETIC[] = {NSBOP_ADD, NSBOP_MUL, NSBOP_SUB, NSBOP_DIV, NSBOP_OR,
                              NSBOP_AND, NSBOP_MOD, NSBOP_IDIV, NSBOP_POW};

// The kind of value an operand should yield; it picks which item pool and which constant kind to
// draw, and indexes m_ByWant.
enum Want
{
    ANY,
    INT,
    DOUBLE,
    TEXT,
    WORD,
};

// One block's world: a unit with items laid over a recorded stack picture,
// which Fill replays identically for each run.
class CWorld
{
public:
    // The stack picture must come first: MakeItems lays items on its slot offsets and uses the
    // frame chosen there for local and argument offsets.
    CWorld(CRandom& a_Random, const CNSLinkTable& a_Table) : m_Random(a_Random), m_Unit(new CNSRuntimeUnit)
    {
        MakeStack();
        MakeItems(a_Table);
    }

    // Replays the recorded picture, so both stacks start byte for byte alike, with text ids handed
    // out in the same order.
    void Fill(CNSValueStack& a_Stack) const
    {
        for (int32_t i = 0; i < m_Filler; ++i)
            a_Stack.PushWord(0);
        for (const Slot& slot : m_Slots)
        {
            switch (slot.kind)
            {
            case Slot::DOUBLE: a_Stack.PushDouble(slot.value); break;
            case Slot::TEXT: a_Stack.PushText(slot.text); break;
            // Copies the id of the text slot just below (MakeStack puts an ALIAS only after a
            // TEXT), giving two slots that name one text though only the lower one owns it.
            case Slot::ALIAS: a_Stack.PushWord(a_Stack.GetWord(slot.offset - 4)); break;
            case Slot::BLOCK:
                // ASSERT_TRUE returns from this void function on failure; element 1 is then set so
                // the array item's reads see a value of its own type.
                ASSERT_TRUE(a_Stack.PushBlock(slot.type, 4));
                a_Stack.SetElement(slot.offset, 1, slot.type == NST_STRING ? CNSVnt("el") : CNSVnt(int32_t{9}));
                break;
            default: a_Stack.PushWord(slot.word); break;
            }
        }
    }

    int32_t Frame() const { return m_Frame; }

    // The stack picture and the items, for a failure message.
    std::string Describe() const
    {
        std::ostringstream text;
        text << "frame " << m_Frame << ", top " << m_Top << ", slots:";
        for (const Slot& slot : m_Slots)
            text << " " << slot.offset << ":" << slot.kind << "/" << slot.type;
        text << "\n";
        for (const CNSItem* item : m_Data)
        {
            // Only variables and arguments carry offsets here; other items print offset 0.
            const auto* data = static_cast<const CNSDataItem*>(item);
            int32_t offset = 0;
            if (const auto* variable = dynamic_cast<const CNSVariable*>(item))
                offset = variable->GetOffset();
            else if (const auto* argument = dynamic_cast<const CNSArgument*>(item))
                offset = argument->GetOffset();
            text << item->GetName() << ": kind " << item->GetKind() << " type " << item->GetType().GetCode()
                 << " offset " << offset << (data->IsLocal() ? " local" : "") << "\n";
        }
        return text.str();
    }

    // A block of random instructions; most are shaped so a fast path takes them.
    std::unique_ptr<CNSCodeBlock> MakeBlock()
    {
        // Between 3 and 24 instructions; count is passed down so most jump targets land inside the
        // block.
        auto code = std::make_unique<CNSCodeBlock>();
        const int32_t count = 3 + m_Random.Below(22);
        for (int32_t i = 0; i < count; ++i)
            code->Append(MakeInstruction(count));
        // One block in ten has no final stop, so the pointer can run off the end.
        if (m_Random.Percent(90))
            code->Append(std::make_unique<CNSJump>(NS_IP_STOP));
        return code;
    }

private:
    struct Slot
    {
        enum
        {
            WORD,
            DOUBLE,
            TEXT,
            ALIAS,  // a copy of the text id below, which it does not own
            BLOCK,
        };
        int32_t kind = WORD;
        // Items laid over this slot usually take this type, so reads mostly agree with what the
        // slot holds.
        int32_t type = NST_INT;  // the type items laid over it get
        int32_t offset = 0;
        uint32_t word = 0;
        double value = 0.0;
        std::string text;
    };

    // Each slot is 4 bytes, a Double 8, starting after the filler words; m_Top ends past the last
    // slot.
    void MakeStack()
    {
        // Now and then the values sit right below a growth step or the stack's limit.
        const int32_t place = m_Random.Below(30);
        // One picture in thirty starts about 40 bytes under the first growth step, and one in
        // thirty about 120 bytes under the limit, so the pushes of a block cross them.
        if (place == 0)
            m_Filler = (CNSValueStack::INITIAL_CAPACITY - 40) / 4 + m_Random.Below(8);
        else if (place == 1)
            m_Filler = (CNSValueStack::MAX_CAPACITY - 120) / 4 + m_Random.Below(8);
        int32_t offset = m_Filler * 4;
        const int32_t count = 4 + m_Random.Below(10);
        for (int32_t i = 0; i < count; ++i)
        {
            Slot slot;
            slot.offset = offset;
            // Draws 0-2 give Int words, 3-5 Doubles, 6-8 texts, 9 a class handle; 10 and 11 fall
            // through to a random type and word when no text lies below or a block already exists.
            const int32_t kind = m_Random.Below(12);
            if (kind < 3)
                slot.word = m_Random.Pick(WORDS);
            else if (kind < 6)
            {
                slot.kind = Slot::DOUBLE;
                slot.type = NST_DOUBLE;
                slot.value = m_Random.Pick(DOUBLES);
            }
            else if (kind < 9)
            {
                slot.kind = Slot::TEXT;
                slot.type = NST_STRING;
                slot.text = m_Random.Pick(TEXTS);
            }
            else if (kind == 9)
            {
                slot.type = NST_CLASS;
                // Handle 0 is the NIL handle set in SetUp; 5 matches the handle the const object
                // may get.
                slot.word = m_Random.Percent(50) ? 0u : 5u;
            }
            else if (kind == 10 && i > 0 && m_Slots.back().kind == Slot::TEXT)
            {
                slot.kind = Slot::ALIAS;
                slot.type = NST_STRING;
            }
            else if (kind == 11 && m_BlockOffset < 0)
            {
                slot.kind = Slot::BLOCK;
                slot.type = m_Random.Percent(50) ? NST_INT : NST_STRING;
                // At most one block per picture; MakeItems lays an array item over it.
                m_BlockOffset = offset;
                m_BlockType = slot.type;
            }
            else
            {
                slot.type = m_Random.Pick(TYPES);
                slot.word = m_Random.Pick(WORDS);
            }
            offset += slot.kind == Slot::DOUBLE ? 8 : 4;
            m_Slots.push_back(slot);
        }
        m_Top = offset;
        // One frame in twenty sits at the top, one 8 bytes past it, the rest at a slot, so locals
        // and arguments reach both below and above the frame.
        const int32_t frame = m_Random.Below(20);
        if (frame == 0)
            m_Frame = m_Top;
        else if (frame == 1)
            m_Frame = m_Top + 8;
        else
            m_Frame = m_Slots[static_cast<size_t>(m_Random.Below(m_Slots.size()))].offset;
    }

    // An offset (absolute) of a slot, or at and beyond the stack's edges.
    int64_t PickAddress(int32_t& a_Type)
    {
        // Mostly a slot's offset, with its type nine times in ten; otherwise an edge: just under
        // the top, half a word off, at or past the top, negative, odd, or near the Int limits.
        if (m_Random.Percent(92))
        {
            const Slot& slot = m_Slots[static_cast<size_t>(m_Random.Below(m_Slots.size()))];
            a_Type = m_Random.Percent(90) ? slot.type : m_Random.Pick(TYPES);
            return slot.offset;
        }
        a_Type = m_Random.Pick(TYPES);
        // int64 so that subtracting the frame from INT_MIN in MakeItems cannot overflow before
        // Clamp.
        const int64_t edges[] = {m_Top - 4, m_Top - 8, m_Top - 2, m_Top, m_Top + 4, -4, 1, INT_MAX - 2, INT_MIN};
        return m_Random.Pick(edges);
    }

    static int32_t Clamp(int64_t a_Value)
    {
        // Pulls an address back into Int range, e.g. INT_MIN minus a frame of 24 becomes INT_MIN.
        return static_cast<int32_t>(std::max<int64_t>(INT_MIN, std::min<int64_t>(INT_MAX, a_Value)));
    }

    template <class T>
    T* AddData(CNSItemList& a_List, CNSItem* a_Parent, int64_t a_Offset, int32_t a_Type)
    {
        // Names v0, v1, ... follow m_Data's size, so each item's name is its index in Describe's
        // listing.
        T* item = AddItem<T>(a_List, a_Parent, "v" + std::to_string(m_Data.size()), a_Type);
        item->SetOffset(Clamp(a_Offset));
        m_Data.push_back(item);
        m_ByWant[WantOf(a_Type)].push_back(item);
        return item;
    }

    // Void and unknown codes count as Int; Class items get the WORD pool, which Source and
    // Destination do not read since they take WORD from the INT pool.
    static Want WantOf(int32_t a_Type)
    {
        switch (a_Type)
        {
        case NST_DOUBLE: return DOUBLE;
        case NST_STRING: return TEXT;
        case NST_CLASS: return WORD;
        default: return INT;
        }
    }

    // Five globals at absolute addresses, then four locals and three arguments given relative to
    // the frame so they land on the same absolute slots.
    void MakeItems(const CNSLinkTable& a_Table)
    {
        CNSRuntimeUnit* unit = m_Unit.get();
        CNSFunction* function = AddItem<CNSFunction>(unit->GetFunctions(), unit, "Block", NST_VOID);
        // Reused as PickAddress's output for each item in turn.
        int32_t type = NST_INT;
        for (int32_t i = 0; i < 5; ++i)
        {
            const int64_t address = PickAddress(type);
            AddData<CNSVariable>(unit->GetGlobals(), unit, address, type);
        }
        for (int32_t i = 0; i < 4; ++i)
        {
            const int64_t address = PickAddress(type);
            AddData<CNSVariable>(function->GetLocals(), function, address - m_Frame, type);
        }
        for (int32_t i = 0; i < 3; ++i)
        {
            const int64_t address = PickAddress(type);
            AddData<CNSArgument>(function->GetArguments(), function, address - m_Frame, type);
        }
        // The array over the block slot has bounds 0..3.
        if (m_BlockOffset >= 0)
        {
            auto* array = AddData<CNSArrayVariable>(unit->GetGlobals(), unit, m_BlockOffset, m_BlockType);
            array->GetBounds().emplace_back(0, 3);
        }
        auto* object = AddItem<CNSConstObject>(unit->GetConstObjects(), unit, "Thing", NST_CLASS);
        // Half the worlds have a NIL const object, so method calls on it meet the NIL case.
        object->SetHandle(NSHandle{m_Random.Percent(50) ? 5u : 0u});
        m_Data.push_back(object);
        auto* constant = AddItem<CNSConst>(unit->GetConstants(), unit, "K", NST_INT);
        constant->m_Value = RandomConst(ANY);
        m_Data.push_back(constant);

        CNSNativeFunction* mix = AddItem<CNSNativeFunction>(unit->GetFunctions(), unit, "Mix", NST_STRING);
        AddItem<CNSArgument>(mix->GetArguments(), mix, "a", NST_INT);
        AddItem<CNSArgument>(mix->GetArguments(), mix, "s", NST_STRING);
        AddItem<CNSArgument>(mix->GetArguments(), mix, "d", NST_DOUBLE);
        CNSNativeFunction* half = AddItem<CNSNativeFunction>(unit->GetFunctions(), unit, "Half", NST_DOUBLE);
        AddItem<CNSArgument>(half->GetArguments(), half, "d", NST_DOUBLE);
        CNSNativeFunction* nothing = AddItem<CNSNativeFunction>(unit->GetFunctions(), unit, "Nothing", NST_VOID);
        // Missing is never linked, and SetUp adds no entry for it, so calls to it take the
        // unlinked path.
        CNSNativeFunction* missing = AddItem<CNSNativeFunction>(unit->GetFunctions(), unit, "Missing", NST_INT);
        CNSClass* cls = AddItem<CNSClass>(unit->GetClasses(), unit, "CThing", NST_VOID);
        CNSMethod* probe = AddItem<CNSMethod>(cls->GetCallables(), cls, "Probe", NST_INT);
        AddItem<CNSArgument>(probe->GetArguments(), probe, "a", NST_INT);
        // Binds Mix, Half, Nothing and Probe to the host functions SetUp put in the table.
        for (CNSItem* callable : std::initializer_list<CNSItem*>{mix, half, nothing, probe})
            callable->Link(a_Table);
        m_Callables = {mix, half, nothing, missing, probe};
    }

    // A want fixes the kind: INT gives an Int, DOUBLE a Double, TEXT a text, WORD mostly an Int
    // and sometimes a handle; ANY draws any of the eight kinds.
    CNSVnt RandomConst(Want a_Want)
    {
        int32_t kind = m_Random.Below(8);
        if (a_Want == INT)
            kind = 0;
        else if (a_Want == DOUBLE)
            kind = 2;
        else if (a_Want == TEXT)
            kind = 4;
        else if (a_Want == WORD)
            kind = m_Random.Percent(80) ? 0 : 5;
        switch (kind)
        {
        case 0:
        // The unsigned word is reinterpreted, e.g. 0xFFFFFFFF becomes -1.
        case 1: return CNSVnt(static_cast<int32_t>(m_Random.Pick(WORDS)));
        case 2:
        case 3: return CNSVnt(m_Random.Pick(DOUBLES));
        case 4: return CNSVnt(m_Random.Pick(TEXTS));
        case 5: return CNSVnt(NSHandle{m_Random.Percent(50) ? 0u : 5u});
        case 6: return CNSVnt();
        // A raw word under one of the two unnamed type codes, so both loops meet values of unknown
        // type.
        default: return CNSVnt::FromWord(m_Random.Percent(50) ? 7 : 200, m_Random.Pick(WORDS));
        }
    }

    // With a want, nine times in ten a matching operand: an item from the pool 60% of the time if
    // it has any, else a constant.
    std::unique_ptr<CNSOperand> Source(Want a_Want)
    {
        if (a_Want != ANY && m_Random.Percent(90))
        {
            const std::vector<CNSItem*>& pool = m_ByWant[a_Want == WORD ? INT : a_Want];
            if (!pool.empty() && m_Random.Percent(60))
                return Item(m_Random.Pick(pool));
            return Const(RandomConst(a_Want));
        }
        // Otherwise mixed: 35% constants, 35% any item, 12% stack pops, 8% the register, 8% calls,
        // 2% the sink.
        const int32_t kind = m_Random.Below(100);
        if (kind < 35)
            return Const(RandomConst(ANY));
        if (kind < 70)
            return Item(m_Random.Pick(m_Data));
        if (kind < 82)
            return Stack(m_Random.Pick(TYPES));
        if (kind < 90)
            return R0();
        if (kind < 98)
            return Call(m_Random.Pick(m_Callables));
        return Sink();
    }

    // A String that an addition may store back into itself would double on
    // each pass through a loop; additions read only operands of bounded length.
    static bool MayHoldGrowingText(const CNSOperand& a_Operand)
    {
        switch (a_Operand.GetKind())
        {
        case NSO_REGISTER: return true;
        case NSO_STACK: return static_cast<const CNSStackOperand&>(a_Operand).GetType() == NST_STRING;
        case NSO_ITEM:
        {
            const CNSItem* item = a_Operand.GetItem();
            return item->GetType().GetCode() == NST_STRING && item->GetKind() != NSK_CONST;
        }
        default: return false;
        }
    }

    std::unique_ptr<CNSOperand> AddendSource(Want a_Want, int32_t a_Operator)
    {
        std::unique_ptr<CNSOperand> operand = Source(a_Want);
        // The operand is swapped for a constant of bounded length; with ANY that constant is a
        // text.
        if (a_Operator == NSBOP_ADD && MayHoldGrowingText(*operand))
            return Const(RandomConst(a_Want == ANY ? TEXT : a_Want));
        return operand;
    }

    // Like Source, but with 6% sinks and rare constant and call destinations, which writes must
    // reject.
    std::unique_ptr<CNSOperand> Destination(Want a_Want)
    {
        if (a_Want != ANY && m_Random.Percent(90))
        {
            const std::vector<CNSItem*>& pool = m_ByWant[a_Want == WORD ? INT : a_Want];
            if (!pool.empty())
                return Item(m_Random.Pick(pool));
        }
        const int32_t kind = m_Random.Below(100);
        if (kind < 55)
            return Item(m_Random.Pick(m_Data));
        if (kind < 75)
            return Stack(m_Random.Pick(TYPES));
        if (kind < 90)
            return R0();
        if (kind < 96)
            return Sink();
        if (kind < 98)
            return Const(RandomConst(ANY));
        return Call(m_Random.Pick(m_Callables));
    }

    // Mostly in-block targets, 10% stop, 5% past the end, negative or huge, which end the run with
    // an error.
    int32_t Target(int32_t a_Count)
    {
        const int32_t kind = m_Random.Below(100);
        if (kind < 85)
            return m_Random.Below(static_cast<size_t>(a_Count));
        if (kind < 95)
            return NS_IP_STOP;
        const int32_t odd[] = {a_Count + 1, -1, -3, INT_MAX, 1000};
        return m_Random.Pick(odd);
    }

    // Two in a hundred are operator codes outside the set, to reach the error path.
    int32_t Binary(bool a_Compare, Want a_Want = ANY)
    {
        if (m_Random.Percent(2))
        {
            const int32_t invalid[] = {NSBOP_NONE, 13, 17, -1};
            return m_Random.Pick(invalid);
        }
        if (a_Compare || m_Random.Percent(30))
            return m_Random.Pick(COMPARES);
        // OR and AND have no Double form; they stay for the other families.
        int32_t code = m_Random.Pick(ARITHMETIC);
        // Redrawn until it is neither OR nor AND.
        while (a_Want == DOUBLE && (code == NSBOP_OR || code == NSBOP_AND))
            code = m_Random.Pick(ARITHMETIC);
        return code;
    }

    // Half Int, 30% Double, 20% any kind.
    Want Family()
    {
        const int32_t kind = m_Random.Below(10);
        return kind < 5 ? INT : kind < 8 ? DOUBLE : ANY;
    }

    std::unique_ptr<CNSInstruction> MakeInstruction(int32_t a_Count)
    {
        // Mostly 0 or 1; one in twenty is 2, a value beyond those two.
        const int32_t condition = m_Random.Percent(5) ? 2 : m_Random.Below(2);
        switch (m_Random.Below(10))
        {
        case 0: return std::make_unique<CNSJump>(Target(a_Count));
        case 1:
            return std::make_unique<CNSJumpIf>(Target(a_Count), condition,
                                               Source(m_Random.Percent(70) ? WORD : ANY));
        case 2:
        {
            // Compiled conditions mostly test an Int variable against a constant.
            const std::vector<CNSItem*>& ints = m_ByWant[INT];
            // Only when an Int item exists; the shape is n against an Int constant.
            if (!ints.empty() && m_Random.Percent(30))
                return std::make_unique<CNSJumpCompare>(Target(a_Count), condition, Const(RandomConst(INT)),
                                                        m_Random.Pick(COMPARES), Item(m_Random.Pick(ints)));
            // The right operand is drawn before the left, so the draw order (and each seed's
            // block) follows the constructor's argument order.
            const Want want = Family();
            auto right = Source(want);
            auto left = Source(want);
            // An 85% comparison; otherwise an arithmetic or invalid code used as the condition.
            return std::make_unique<CNSJumpCompare>(Target(a_Count), condition, std::move(right),
                                                    Binary(m_Random.Percent(85)), std::move(left));
        }
        case 3:
        case 4:
        {
            // Compiled returns move a variable into the register.
            const std::vector<CNSItem*>& ints = m_ByWant[INT];
            if (!ints.empty() && m_Random.Percent(10))
                return std::make_unique<CNSMove>(R0(), Item(m_Random.Pick(ints)));
            const int32_t kind = m_Random.Below(10);
            // Three in ten push a word-kind value to a stack slot of random type; the rest split
            // 3:2:2 between word, Double and any.
            if (kind < 3)
                return std::make_unique<CNSMove>(Stack(m_Random.Pick(TYPES)), Source(WORD));
            const Want want = kind < 6 ? WORD : kind < 8 ? DOUBLE : ANY;
            return std::make_unique<CNSMove>(Destination(want == WORD ? ANY : want), Source(want));
        }
        case 5:
        case 6:
        {
            // Compiled arguments push an Int variable plus or minus a constant.
            const std::vector<CNSItem*>& ints = m_ByWant[INT];
            if (!ints.empty() && m_Random.Percent(20))
                return std::make_unique<CNSBinaryOp>(Stack(NST_INT), Const(RandomConst(INT)),
                                                     m_Random.Percent(60) ? (m_Random.Percent(50) ? NSBOP_ADD : NSBOP_SUB)
                                                                          : m_Random.Pick(ARITHMETIC),
                                                     Item(m_Random.Pick(ints)));
            const Want want = Family();
            const int32_t op = Binary(false, want);
            auto right = AddendSource(want, op);
            auto left = AddendSource(want, op);
            // Compiled expressions push their intermediate results.
            auto to = want == INT && m_Random.Percent(30) ? Stack(NST_INT) : Destination(want);
            return std::make_unique<CNSBinaryOp>(std::move(to), std::move(right), op, std::move(left));
        }
        case 7:
        {
            // The steps of a compiled String expression: a variable's text
            // pushed, a constant appended to the text on top, the result
            // stored in a variable. (Joining two pushed texts could double a
            // text on each pass of a loop: FastFormTest has its own blocks.)
            const std::vector<CNSItem*>& texts = m_ByWant[TEXT];
            if (!texts.empty() && m_Random.Percent(30))
            {
                // A fresh constant each call, so each use draws its own text.
                auto text = [&] { return Const(CNSVnt(m_Random.Pick(TEXTS))); };
                switch (m_Random.Below(4))
                {
                case 0: return std::make_unique<CNSMove>(Stack(NST_STRING), Item(m_Random.Pick(texts)));
                case 1: return std::make_unique<CNSBinaryOp>(Stack(NST_STRING), text(), NSBOP_ADD, Stack(NST_STRING));
                case 2:
                    return std::make_unique<CNSBinaryOp>(Item(m_Random.Pick(texts)), text(), NSBOP_ADD,
                                                         Stack(NST_STRING));
                default: return std::make_unique<CNSMove>(Item(m_Random.Pick(texts)), Stack(NST_STRING));
                }
            }
            // Number texts pushed for a String expression, as compiled code does.
            if (m_Random.Percent(20))
                return std::make_unique<CNSUnaryOp>(Stack(NST_STRING), Source(WORD), NSUOP_CAST_I_S);
            // Operator codes 0 to 25, and 3% of the time 26, one past that range.
            return std::make_unique<CNSUnaryOp>(Destination(ANY), Source(ANY),
                                                m_Random.Percent(3) ? 26 : m_Random.Below(26));
        }
        default:
        {
            // A quarter are text updates, mostly +=; the rest take an operator from Binary.
            const bool text = m_Random.Percent(25);
            const Want want = text ? TEXT : Family();
            const int32_t op = text && m_Random.Percent(85) ? NSBOP_ADD : Binary(false, want);
            return std::make_unique<CNSUpdate>(Destination(want), AddendSource(want, op), op);
        }
        }
    }

    // Shared with CBlockRun, so the world and the block draw from one sequence per seed.
    CRandom& m_Random;
    // Owns every item that operands refer to; it lives as long as the world.
    std::unique_ptr<CNSRuntimeUnit> m_Unit;
    std::vector<Slot> m_Slots;
    int32_t m_Filler = 0;
    int32_t m_Top = 0;
    int32_t m_Frame = 0;
    // Absolute offset of the block slot, or -1 while there is none.
    int32_t m_BlockOffset = -1;
    int32_t m_BlockType = NST_INT;
    std::vector<CNSItem*> m_Data;
    // One pool per Want value, filled by AddData.
    std::array<std::vector<CNSItem*>, 5> m_ByWant;
    std::vector<CNSItem*> m_Callables;
};

// Host state the runs change: the step budget and the NIL handle.
class FastPathTest : public ::testing::Test
{
protected:
    // Class slots holding 0 thus count as NIL for both loops; the table binds everything but
    // Missing.
    void SetUp() override
    {
        NSSetRuntimeNil(NSHandle{0});
        m_Table.AddFunction("Mix", Mix);
        m_Table.AddFunction("Half", Half);
        m_Table.AddFunction("Nothing", Nothing);
        m_Table.AddMethod("CThing", "Probe", Probe);
    }
    // Puts the budget back to -1, the value Segment sets outside the fast run, so a failed test
    // leaves no budget behind.
    void TearDown() override { NSSetStepBudget(-1); }

    CNSLinkTable m_Table;
};

std::string Listing(const CNSCodeBlock& a_Code)
{
    std::ostringstream text;
    a_Code.Print(text);
    return text.str();
}

// Budget of one segment: blocks that loop end either at a stop or when this many steps are spent.
constexpr int64_t STEPS = 64;
// Blocks per run, and how often each fast form must have been decoded in
// them; every block runs twice each way, so a few hundred reach every form.
constexpr uint64_t BLOCKS = 1500;
// Decoded forms are counted once per instruction of each block, however often it runs.
constexpr int32_t ENOUGH = 50;

// One block run both ways from the same world.
class CBlockRun
{
public:
    enum Verdict
    {
        SAME,
        // NAN_BITS is not a failure by itself, but the test requires that it is what parted the
        // runs first.
        NAN_BITS,  // the runs parted only in the bits of a NaN (see CRunState::BothNaN)
        DIFFERENT,
    };

    // Members are built in declaration order: the generator, then the world that draws from it,
    // then the block, then the contexts on stacks declared before them.
    CBlockRun(uint64_t a_Seed, const CNSLinkTable& a_Table)
        : m_Random(a_Seed), m_World(m_Random, a_Table), m_Code(m_World.MakeBlock()),
          m_Reference(m_ReferenceStack, m_World.Frame()), m_Fast(m_FastStack, m_World.Frame())
    {
        m_World.Fill(m_ReferenceStack);
        m_World.Fill(m_FastStack);
    }

    // Two passes from the start, the second over the state the first left
    // and with the decoded forms; after an error a pass goes on from where
    // the error left the pointer, as long as both runs agree. The segment
    // a_Pass/a_Segment, if given, runs one instruction at a time, to find
    // the first instruction after which the runs part.
    Verdict Run(int32_t a_StepPass = -1, int32_t a_StepSegment = -1)
    {
        // The second pass starts at 0 again but keeps the stacks, the register and the forms
        // decoded in the first, so cached forms run on changed state.
        for (int32_t pass = 0; pass < 2; ++pass)
        {
            m_Reference.m_Ip = 0;
            m_Fast.m_Ip = 0;
            for (int32_t segment = 0; segment < 4; ++segment)
            {
                m_Pass = pass;
                m_Segment = segment;
                const bool stepwise = pass == a_StepPass && segment == a_StepSegment;
                std::string error;
                // Stepwise, up to STEPS segments of one step each; otherwise one segment with the
                // whole budget.
                for (int64_t step = 0; step < (stepwise ? STEPS : 1); ++step)
                {
                    bool nanBits = false;
                    error = Segment(stepwise ? 1 : STEPS, nanBits);
                    if (!m_Diff.empty())
                        return DIFFERENT;
                    if (nanBits)
                        return NAN_BITS;
                    // Stepping goes on only while the error is the budget running out; any other
                    // ending, or none, closes the segment.
                    if (error.rfind("runtime 3017 Step budget", 0) != 0)
                        break;
                }
                if (stepwise)
                    return SAME;
                // A clean stop counts as a finish and ends this pass.
                if (error.empty())
                {
                    ++m_Finished;
                    break;
                }
                // "runtime <code>", or the exception's kind.
                m_Errors.push_back(error.substr(0, error.find(' ', error.rfind("runtime", 0) == 0 ? 8 : 0)));
                // Resuming needs a pointer inside the block; a jump off it ends the pass.
                if (m_Fast.m_Ip < 0 || m_Fast.m_Ip >= m_Code->Count())
                    break;
            }
        }
        return SAME;
    }

    int32_t Pass() const { return m_Pass; }
    int32_t SegmentIndex() const { return m_Segment; }
    int32_t Finished() const { return m_Finished; }
    const std::vector<std::string>& Errors() const { return m_Errors; }
    const CNSCodeBlock& Code() const { return *m_Code; }
    std::string Report() const
    {
        return "pass " + std::to_string(m_Pass) + " segment " + std::to_string(m_Segment) + ": " + m_Diff + "\n" +
               Listing(*m_Code) + m_World.Describe();
    }

private:
    // Runs both from their pointers with the budget; the fast run's error.
    std::string Segment(int64_t a_Budget, bool& a_NaNBits)
    {
        // Each run's host calls are logged apart, so the two logs can be compared.
        s_Calls.clear();
        const std::string referenceError = CatchRun([&] { RunReference(m_Reference, *m_Code, a_Budget); });
        const std::vector<std::string> referenceCalls = s_Calls;
        s_Calls.clear();
        // The reference takes its budget as an argument, the fast loop from the global setting,
        // which is reset right after.
        NSSetStepBudget(a_Budget);
        const std::string fastError = CatchRun([&] { m_Fast.Run(*m_Code); });
        NSSetStepBudget(-1);
        m_Diff = CRunState::Take(referenceError, m_Reference).Diff(CRunState::Take(fastError, m_Fast), &a_NaNBits);
        // Host calls are compared only when the states agree, so a state diff is reported first.
        if (m_Diff.empty() && s_Calls != referenceCalls)
            m_Diff = "host calls differ";
        return fastError;
    }

    CRandom m_Random;
    CWorld m_World;
    std::unique_ptr<CNSCodeBlock> m_Code;
    CNSValueStack m_ReferenceStack;
    CNSValueStack m_FastStack;
    CNSExecContext m_Reference;
    CNSExecContext m_Fast;
    std::string m_Diff;
    int32_t m_Pass = 0;
    int32_t m_Segment = 0;
    int32_t m_Finished = 0;
    std::vector<std::string> m_Errors;
};
}  // namespace

TEST_F(FastPathTest, RandomBlocksMatchThePlainLoop)
{
    // One counter per fast form, indexed by the form's code.
    std::array<int32_t, CNSFastForm::LAST + 1> decoded{};
    std::map<std::string, int32_t> errors;
    int32_t finished = 0;
    int32_t nanBlocks = 0;
    for (uint64_t seed = 1; seed <= BLOCKS; ++seed)
    {
        CBlockRun run(seed, m_Table);
        const CBlockRun::Verdict verdict = run.Run();
        // The first run stops at the first segment that parted; Pass and SegmentIndex say which
        // one the rerun should step.
        if (verdict != CBlockRun::SAME)
        {
            // Where a NaN's bits part the runs, a later read of those bits
            // as a word (a text id, a jump condition) may rightly part them
            // more; step through the segment to see what parted them first.
            CBlockRun again(seed, m_Table);
            const CBlockRun::Verdict first = again.Run(run.Pass(), run.SegmentIndex());
            ASSERT_NE(first, CBlockRun::DIFFERENT) << "seed " << seed << " " << again.Report();
            // The step-by-step rerun must find NaN bits, not a real difference, as the first thing
            // that parted them.
            ASSERT_EQ(first, CBlockRun::NAN_BITS) << "seed " << seed << " " << run.Report();
            ++nanBlocks;
        }
        finished += run.Finished();
        for (const std::string& error : run.Errors())
            ++errors[error];
        // Forms are read after the run, as the runs decoded them.
        for (const auto& instruction : run.Code().Instructions())
            ++decoded[instruction->m_Fast.op];
    }
    // The blocks reach every fast form and every kind of ending. Appending
    // a popped text, or joining two, could double a text on each pass of a
    // loop, so those forms have blocks of their own.
    for (int32_t op = CNSFastForm::JUMP; op <= CNSFastForm::LAST; ++op)
    {
        if (op != CNSFastForm::APPEND_STACK_TEXT && op != CNSFastForm::JOIN_STACK_TEXTS)
        {
            EXPECT_GE(decoded[static_cast<size_t>(op)], ENOUGH) << "fast form " << op;
        }
    }
    EXPECT_GE(decoded[CNSFastForm::GENERIC], ENOUGH);
    // finished counts clean stops over both passes, up to two per block.
    EXPECT_GE(finished, static_cast<int32_t>(BLOCKS / 2));
    EXPECT_LT(nanBlocks, 100);
    // Each listed error must come up at least five times over all the blocks, so the error paths
    // are compared too.
    for (const char* error : {"runtime 3002", "runtime 3007", "runtime 3008", "runtime 3013", "runtime 3014",
                              "runtime 3015", "runtime 3017", "out_of_range", "logic_error"})
        EXPECT_GE(errors[error], 5) << error;
}

// s += "ab" in place must look like freeing the text and making the joined one
// anew: the same value, the same text id (the freed id comes straight back),
// the same count; a slot that does not own its text takes the plain way.
TEST(FastPathAppendTest, InPlaceAppendMatchesFreeAndRecreate)
{
    // Layout: the text "o" at 0, its copied id at 4, s with an owned empty text at 8, empty with
    // no text at 12, n at 16, the argument's text "in" at 20, and the frame at 24.
    CNSRuntimeUnit unit;
    CNSFunction* function = AddItem<CNSFunction>(unit.GetFunctions(), &unit, "Append", NST_VOID);
    auto global = [&](const char* a_Name, int32_t a_Type, int32_t a_Offset) {
        CNSVariable* item = AddItem<CNSVariable>(unit.GetGlobals(), &unit, a_Name, a_Type);
        item->SetOffset(a_Offset);
        return item;
    };
    CNSVariable* alias = global("alias", NST_STRING, 4);  // holds the id of the text at 0
    CNSVariable* s = global("s", NST_STRING, 8);
    CNSVariable* empty = global("empty", NST_STRING, 12);  // no text yet
    CNSVariable* n = global("n", NST_INT, 16);
    CNSArgument* argument = AddItem<CNSArgument>(function->GetArguments(), function, "arg", NST_STRING);
    // Frame 24 minus 4 puts the argument on the slot at 20.
    argument->SetOffset(-4);
    const int32_t frame = 24;

    CNSCodeBlock code;
    code.Append(std::make_unique<CNSUpdate>(Item(s), Const(CNSVnt("ab")), NSBOP_ADD));  // 0
    code.Append(std::make_unique<CNSUpdate>(Item(n), Const(CNSVnt(int32_t{1})), NSBOP_ADD));
    // Right operand 3, left n: jumps back to 0 while n < 3, so s gets "ab" three times.
    code.Append(std::make_unique<CNSJumpCompare>(0, 1, Const(CNSVnt(int32_t{3})), NSBOP_LT, Item(n)));
    code.Append(std::make_unique<CNSMove>(R0(), Item(s)));                             // 3: read
    code.Append(std::make_unique<CNSMove>(Item(s), Const(CNSVnt(""))));               // 4: reset
    code.Append(std::make_unique<CNSUpdate>(Item(s), Const(CNSVnt("cd")), NSBOP_ADD));  // 5
    code.Append(std::make_unique<CNSUpdate>(Item(argument), Const(CNSVnt("xy")), NSBOP_ADD));
    code.Append(std::make_unique<CNSUpdate>(Item(alias), Const(CNSVnt("!")), NSBOP_ADD));
    code.Append(std::make_unique<CNSUpdate>(Item(empty), Const(CNSVnt("e")), NSBOP_ADD));
    code.Append(std::make_unique<CNSJump>(NS_IP_STOP));

    auto fill = [](CNSValueStack& a_Stack) {
        a_Stack.PushText("o");
        a_Stack.PushWord(a_Stack.GetWord(0));
        a_Stack.PushText("");
        a_Stack.PushWord(0);
        a_Stack.PushWord(0);
        a_Stack.PushText("in");
    };
    CNSValueStack referenceStack;
    CNSValueStack fastStack;
    fill(referenceStack);
    fill(fastStack);
    // Ids are read before the run, so the checks below show that the appends kept them.
    const uint32_t sId = fastStack.GetWord(8);
    const uint32_t argumentId = fastStack.GetWord(20);
    CNSExecContext reference(referenceStack, frame);
    CNSExecContext fast(fastStack, frame);
    const std::string referenceError = CatchRun([&] { RunReference(reference, code); });
    const std::string fastError = CatchRun([&] { fast.Run(code); });
    EXPECT_EQ(CRunState::Take(referenceError, reference).Diff(CRunState::Take(fastError, fast)), "");
    // The alias append decodes to the same form as the owned one; its result below shows it still
    // ends with a text of its own.
    EXPECT_EQ(code.At(0)->m_Fast.op, CNSFastForm::APPEND_TEXT);
    EXPECT_EQ(code.At(7)->m_Fast.op, CNSFastForm::APPEND_TEXT);

    EXPECT_EQ(fastError, "");
    // Three appends give "ababab", read before s is reset and given "cd".
    EXPECT_EQ(fast.m_R0.GetString(), "ababab");
    EXPECT_EQ(fastStack.GetText(8), "cd");
    EXPECT_EQ(fastStack.GetWord(8), sId);
    EXPECT_EQ(fastStack.GetText(20), "inxy");
    EXPECT_EQ(fastStack.GetWord(20), argumentId);
    // The alias got a text of its own; the text it named is unchanged.
    EXPECT_EQ(fastStack.GetText(4), "o!");
    EXPECT_EQ(fastStack.GetText(0), "o");
    EXPECT_EQ(fastStack.GetText(12), "e");
    // "o", "o!", "cd", "e" and "inxy": five texts.
    EXPECT_EQ(fastStack.GetTextCount(), 5);
    // Cutting the stack back frees every text.
    fastStack.Unwind(0);
    EXPECT_EQ(fastStack.GetTextCount(), 0);
}

// s = s + str(i) + ";" works on one pushed copy of s and hands it back to s:
// the same texts, ids and count as the plain way, which frees and remakes
// each temporary; a slot that does not own its text takes the plain way.
TEST(FastPathAppendTest, StringExpressionMatchesThePlainWay)
{
    // Layout: s's text "x" at 0, i at 4, the copied id at 8, and the frame at the top, 12.
    CNSRuntimeUnit unit;
    auto global = [&](const char* a_Name, int32_t a_Type, int32_t a_Offset) {
        CNSVariable* item = AddItem<CNSVariable>(unit.GetGlobals(), &unit, a_Name, a_Type);
        item->SetOffset(a_Offset);
        return item;
    };
    CNSVariable* s = global("s", NST_STRING, 0);
    CNSVariable* i = global("i", NST_INT, 4);
    CNSVariable* alias = global("alias", NST_STRING, 8);  // holds the id of the text of s

    CNSCodeBlock code;
    code.Append(std::make_unique<CNSMove>(Stack(NST_STRING), Item(s)));  // 0
    code.Append(std::make_unique<CNSUnaryOp>(Stack(NST_STRING), Item(i), NSUOP_CAST_I_S));
    // Joins the two pushed texts, s's copy and the number text of i, into one on top.
    code.Append(std::make_unique<CNSBinaryOp>(Stack(NST_STRING), Stack(NST_STRING), NSBOP_ADD, Stack(NST_STRING)));
    // Right ";" and left the popped text: s becomes the joined text plus ";".
    code.Append(std::make_unique<CNSBinaryOp>(Item(s), Const(CNSVnt(";")), NSBOP_ADD, Stack(NST_STRING)));
    code.Append(std::make_unique<CNSUpdate>(Item(i), Const(CNSVnt(int32_t{1})), NSBOP_ADD));
    // Jumps back to 0 while i < 300, so the loop builds "x0;1;...;299;".
    code.Append(std::make_unique<CNSJumpCompare>(0, 1, Const(CNSVnt(int32_t{300})), NSBOP_LT, Item(i)));
    // The alias still names s's text, since the loop handed the pushed copy back to the same id.
    code.Append(std::make_unique<CNSMove>(Stack(NST_STRING), Item(alias)));  // 6
    code.Append(std::make_unique<CNSBinaryOp>(Stack(NST_STRING), Const(CNSVnt("!")), NSBOP_ADD, Stack(NST_STRING)));
    code.Append(std::make_unique<CNSMove>(Stack(NST_STRING), Item(s)));
    code.Append(std::make_unique<CNSBinaryOp>(Stack(NST_STRING), Stack(NST_STRING), NSBOP_ADD, Stack(NST_STRING)));
    // The alias does not own the text it names, so it gets a new text here.
    code.Append(std::make_unique<CNSMove>(Item(alias), Stack(NST_STRING)));  // 10
    code.Append(std::make_unique<CNSJump>(NS_IP_STOP));

    auto fill = [](CNSValueStack& a_Stack) {
        a_Stack.PushText("x");
        a_Stack.PushWord(0);
        a_Stack.PushWord(a_Stack.GetWord(0));
    };
    CNSValueStack referenceStack;
    CNSValueStack fastStack;
    fill(referenceStack);
    fill(fastStack);
    CNSExecContext reference(referenceStack, 12);
    CNSExecContext fast(fastStack, 12);
    const std::string referenceError = CatchRun([&] { RunReference(reference, code); });
    const std::string fastError = CatchRun([&] { fast.Run(code); });
    EXPECT_EQ(CRunState::Take(referenceError, reference).Diff(CRunState::Take(fastError, fast)), "");
    EXPECT_EQ(code.At(0)->m_Fast.op, CNSFastForm::PUSH_SLOT_TEXT);
    EXPECT_EQ(code.At(2)->m_Fast.op, CNSFastForm::JOIN_STACK_TEXTS);
    EXPECT_EQ(code.At(3)->m_Fast.op, CNSFastForm::MOVE_STACK_TEXT);
    EXPECT_EQ(code.At(7)->m_Fast.op, CNSFastForm::APPEND_TEXT_ON_STACK);
    EXPECT_EQ(code.At(10)->m_Fast.op, CNSFastForm::MOVE_STACK_TEXT);

    std::string expected = "x";
    for (int32_t n = 0; n < 300; ++n)
        expected += std::to_string(n) + ";";
    EXPECT_EQ(fastError, "");
    EXPECT_EQ(fastStack.GetText(0), expected);
    // The alias got a text of its own: the text of s with "!" and s again.
    EXPECT_EQ(fastStack.GetText(8), expected + "!" + expected);
    // Top back at the frame: every pushed text was popped.
    EXPECT_EQ(fastStack.GetTop(), 12);
    // Only s's text and the alias's new one remain.
    EXPECT_EQ(fastStack.GetTextCount(), 2);
    fastStack.Unwind(0);
    EXPECT_EQ(fastStack.GetTextCount(), 0);
}
