// The operators by tables: every binary operator over the type pairs it is
// defined for, every unary operator, the names, and the failures.
#include "NSOperators.h"

#include "NSRuntimeError.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace
{
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

// Prints the type name and then the value, so failure messages show both the tag and the content.
std::string Show(const CNSVnt& a_Value)
{
    std::ostringstream text;
    text << NSTypeName(a_Value.GetType()) << " ";
    a_Value.PrintTo(text);
    return text.str();
}

// Same tag and value; NaN matches NaN.
bool Same(const CNSVnt& a_Got, const CNSVnt& a_Want)
{
    // Only when the expected value is a Double NaN is the check replaced by isnan on the result,
    // so NaN rows in the tables can match; every other pair goes to Equals.
    if (a_Got.GetType() == NST_DOUBLE && a_Want.GetType() == NST_DOUBLE && std::isnan(a_Want.GetDouble()))
        return std::isnan(a_Got.GetDouble());
    return a_Got.Equals(a_Want);
}

// One table row: an operator code, its two operands and the expected result, whose tag is compared
// as well, so Int 1 and Double 1.0 are different results.
struct BinaryCase
{
    int32_t code;
    CNSVnt left;
    CNSVnt right;
    CNSVnt result;
};

struct UnaryCase
{
    int32_t code;
    CNSVnt operand;
    CNSVnt result;
};

CNSVnt I(int32_t a_Value)
{
    return CNSVnt(a_Value);
}
CNSVnt D(double a_Value)
{
    return CNSVnt(a_Value);
}
CNSVnt S(const char* a_Text)
{
    return CNSVnt(a_Text);
}

// Returns the code of the CNSRuntimeError that EvaluateBinary throws, or 0 if it returns normally;
// any other exception type passes straight through to the test.
int32_t BinaryError(int32_t a_Code, const CNSVnt& a_Left, const CNSVnt& a_Right)
{
    try
    {
        EvaluateBinary(a_Code, a_Left, a_Right);
    }
    catch (const CNSRuntimeError& e)
    {
        return e.GetCode();
    }
    return 0;
}
}  // namespace

TEST(EvaluateBinary, IntOperations)
{
    // Int arithmetic wraps in 32 bits: INT_MAX + 1 gives INT_MIN, 65536 * 65536 = 2^32 gives 0,
    // and INT_MIN - 1 gives INT_MAX. DIV and IDIV truncate toward zero (-7 / 2 = -3), and MOD
    // takes the sign of the left operand (-7 MOD 2 = -1, 7 MOD -2 = 1). A negative power gives 0,
    // and 2^40 gives INT_MIN, the value NSTrunc32 gives for out-of-range results. Comparisons and
    // OR/AND give Int 1 or 0.
    const BinaryCase cases[] = {
        {NSBOP_ADD, I(2), I(3), I(5)},
        {NSBOP_ADD, I(INT_MAX), I(1), I(INT_MIN)},  // wraps
        {NSBOP_MUL, I(-4), I(6), I(-24)},
        {NSBOP_MUL, I(65536), I(65536), I(0)},
        {NSBOP_SUB, I(10), I(3), I(7)},
        {NSBOP_SUB, I(3), I(10), I(-7)},
        {NSBOP_SUB, I(INT_MIN), I(1), I(INT_MAX)},
        {NSBOP_DIV, I(7), I(2), I(3)},
        {NSBOP_DIV, I(-7), I(2), I(-3)},
        {NSBOP_IDIV, I(-7), I(2), I(-3)},
        {NSBOP_MOD, I(-7), I(2), I(-1)},
        {NSBOP_MOD, I(7), I(-2), I(1)},
        {NSBOP_GE, I(3), I(3), I(1)},
        {NSBOP_GE, I(2), I(3), I(0)},
        {NSBOP_LE, I(3), I(3), I(1)},
        {NSBOP_LE, I(4), I(3), I(0)},
        {NSBOP_GT, I(4), I(3), I(1)},
        {NSBOP_GT, I(3), I(3), I(0)},
        {NSBOP_LT, I(-1), I(0), I(1)},
        {NSBOP_LT, I(0), I(0), I(0)},
        {NSBOP_EQ, I(5), I(5), I(1)},
        {NSBOP_EQ, I(5), I(6), I(0)},
        {NSBOP_NE, I(5), I(6), I(1)},
        {NSBOP_NE, I(5), I(5), I(0)},
        {NSBOP_OR, I(0), I(5), I(1)},
        {NSBOP_OR, I(0), I(0), I(0)},
        {NSBOP_AND, I(3), I(5), I(1)},
        {NSBOP_AND, I(3), I(0), I(0)},
        {NSBOP_POW, I(2), I(10), I(1024)},
        {NSBOP_POW, I(2), I(-1), I(0)},
        {NSBOP_POW, I(-3), I(3), I(-27)},
        {NSBOP_POW, I(2), I(40), I(INT_MIN)},  // out of range
        // The right operand is read as an Int whatever its tag.
        {NSBOP_ADD, I(1), CNSVnt(NSHandle{2}), I(3)},
    };
    for (const BinaryCase& c : cases)
    {
        // Each row is evaluated on its own, and Same compares both tag and value, with a NaN
        // matching a NaN.
        const CNSVnt got = EvaluateBinary(c.code, c.left, c.right);
        EXPECT_TRUE(Same(got, c.result)) << Show(c.left) << " " << BinaryOpName(c.code) << " " << Show(c.right)
                                         << " gave " << Show(got);
    }
}

TEST(EvaluateBinary, DoubleOperations)
{
    // On Doubles, comparisons still give Int 1 or 0, and any comparison involving NaN is false
    // except NE. IDIV truncates the quotient to an Int: 7.5 / 2 = 3.75 gives 3, and 1 / 0 =
    // infinity gives INT_MIN. MOD keeps the Double fraction: 7.5 - 3 * 2 = 1.5, and -7.5 - (-3) *
    // 2 = -1.5. A negative base with a fractional exponent gives NaN.
    const BinaryCase cases[] = {
        {NSBOP_ADD, D(1.5), D(2.25), D(3.75)},
        {NSBOP_MUL, D(1.5), D(-2.0), D(-3.0)},
        {NSBOP_SUB, D(1.0), D(2.5), D(-1.5)},
        {NSBOP_DIV, D(1.0), D(4.0), D(0.25)},
        {NSBOP_DIV, D(1.0), D(0.0), D(Inf)},
        {NSBOP_DIV, D(-1.0), D(0.0), D(-Inf)},
        {NSBOP_DIV, D(0.0), D(0.0), D(NaN)},
        {NSBOP_GE, D(2.0), D(2.0), I(1)},
        {NSBOP_LE, D(2.5), D(2.0), I(0)},
        {NSBOP_GT, D(2.5), D(2.0), I(1)},
        {NSBOP_LT, D(2.5), D(2.0), I(0)},
        {NSBOP_EQ, D(0.5), D(0.5), I(1)},
        {NSBOP_NE, D(0.5), D(0.5), I(0)},
        {NSBOP_GE, D(NaN), D(1.0), I(0)},
        {NSBOP_LE, D(NaN), D(1.0), I(0)},
        {NSBOP_GT, D(1.0), D(NaN), I(0)},
        {NSBOP_LT, D(1.0), D(NaN), I(0)},
        {NSBOP_EQ, D(NaN), D(NaN), I(0)},
        {NSBOP_NE, D(NaN), D(1.0), I(1)},
        {NSBOP_MOD, D(7.5), D(2.0), D(1.5)},
        {NSBOP_MOD, D(-7.5), D(2.0), D(-1.5)},
        {NSBOP_IDIV, D(7.5), D(2.0), I(3)},  // an Int, not a Double
        {NSBOP_IDIV, D(-7.5), D(2.0), I(-3)},
        {NSBOP_IDIV, D(1.0), D(0.0), I(INT_MIN)},
        {NSBOP_MOD, D(5.0), D(0.0), D(5.0)},  // trunc32 of infinity is INT_MIN, times 0
        {NSBOP_POW, D(2.0), D(0.5), D(std::sqrt(2.0))},
        {NSBOP_POW, D(-8.0), D(1.0 / 3.0), D(NaN)},
    };
    for (const BinaryCase& c : cases)
    {
        const CNSVnt got = EvaluateBinary(c.code, c.left, c.right);
        EXPECT_TRUE(Same(got, c.result)) << Show(c.left) << " " << BinaryOpName(c.code) << " " << Show(c.right)
                                         << " gave " << Show(got);
    }
}

TEST(EvaluateBinary, StringOperations)
{
    // Strings join with ADD and compare byte by byte, giving Int results: "ab" < "abc" because it
    // is a proper prefix, "b" >= "abc" because 'b' is above 'a' in the first byte, and 'Z' (0x5A)
    // sorts below 'a' (0x61).
    const BinaryCase cases[] = {
        {NSBOP_ADD, S("ab"), S("c"), S("abc")},
        {NSBOP_ADD, S(""), S(""), S("")},
        {NSBOP_LT, S("ab"), S("abc"), I(1)},
        {NSBOP_GT, S("ab"), S("abc"), I(0)},
        {NSBOP_GE, S("b"), S("abc"), I(1)},
        {NSBOP_LE, S("abc"), S("abc"), I(1)},
        {NSBOP_EQ, S("A"), S("a"), I(0)},
        {NSBOP_NE, S("A"), S("a"), I(1)},
        {NSBOP_LT, S("Z"), S("a"), I(1)},       // case-sensitive byte order
        {NSBOP_GT, S("\xE9"), S("z"), I(1)},    // bytes compare unsigned
        {NSBOP_EQ, S("abc"), S("abc"), I(1)},
    };
    for (const BinaryCase& c : cases)
    {
        const CNSVnt got = EvaluateBinary(c.code, c.left, c.right);
        EXPECT_TRUE(Same(got, c.result)) << Show(c.left) << " " << BinaryOpName(c.code) << " " << Show(c.right)
                                         << " gave " << Show(got);
    }
}

TEST(EvaluateBinary, IntegerDivisionFailuresAreRuntimeErrors)
{
    // All three integer division codes fail with NSERR_INTEGER_DIVISION for a zero divisor and for
    // INT_MIN / -1, whose true quotient 2147483648 does not fit in an int32_t; INT_MIN / 1 is
    // allowed.
    for (int32_t code : {NSBOP_DIV, NSBOP_IDIV, NSBOP_MOD})
    {
        EXPECT_EQ(BinaryError(code, I(5), I(0)), NSERR_INTEGER_DIVISION) << code;
        EXPECT_EQ(BinaryError(code, I(0), I(0)), NSERR_INTEGER_DIVISION) << code;
        EXPECT_EQ(BinaryError(code, I(INT_MIN), I(-1)), NSERR_INTEGER_DIVISION) << code;
        EXPECT_EQ(BinaryError(code, I(INT_MIN), I(1)), 0) << code;
    }
    EXPECT_EQ(EvaluateBinary(NSBOP_DIV, I(INT_MIN), I(1)).GetInt(), INT_MIN);
}

TEST(EvaluateBinary, CodesWithoutAnOperationAreRuntimeErrors)
{
    // Code 0 is the "<No op>" entry, 13 is the gap with an empty name, and 17 is past the end; all
    // of them fail before the operand types matter, for both Int and String pairs.
    for (int32_t code : {-1, 0, 13, 17, 255})
    {
        EXPECT_EQ(BinaryError(code, I(1), I(1)), NSERR_BAD_OPERATOR) << code;
        EXPECT_EQ(BinaryError(code, S("a"), S("b")), NSERR_BAD_OPERATOR) << code;
    }
    // OR and AND are defined only for Ints, so Double operands fail.
    for (int32_t code : {NSBOP_OR, NSBOP_AND})
        EXPECT_EQ(BinaryError(code, D(1.0), D(1.0)), NSERR_BAD_OPERATOR) << code;
    // On Strings only ADD and the six comparisons exist; every other code fails.
    for (int32_t code : {NSBOP_MUL, NSBOP_SUB, NSBOP_DIV, NSBOP_OR, NSBOP_AND, NSBOP_MOD, NSBOP_IDIV, NSBOP_POW})
        EXPECT_EQ(BinaryError(code, S("a"), S("b")), NSERR_BAD_OPERATOR) << code;
}

TEST(EvaluateBinary, StringPathOnOtherTypesFailsTheStringCheck)
{
    // An untyped value, a pair of handles and a String against an Int all end in std::logic_error,
    // not in a CNSRuntimeError, so BinaryError would not catch them.
    EXPECT_THROW(EvaluateBinary(NSBOP_ADD, CNSVnt(), CNSVnt()), std::logic_error);
    EXPECT_THROW(EvaluateBinary(NSBOP_EQ, CNSVnt(NSHandle{1}), CNSVnt(NSHandle{1})), std::logic_error);
    EXPECT_THROW(EvaluateBinary(NSBOP_LT, S("a"), I(1)), std::logic_error);
}

TEST(EvaluateUnary, AllOperators)
{
    // ROUND is trunc(x + 0.5): -2.5 + 0.5 = -2.0 gives -2, and -3.6 + 0.5 = -3.1 gives -3. STRLWR
    // and STRUPR change only ASCII letters. ASCII gives the first byte read as unsigned (0xE9
    // gives 233), or 0 for an empty string. CHR keeps the low byte: 321 = 256 + 65 gives "A", 256
    // gives byte 0 and so an empty string, and -1 gives 0xFF.
    const UnaryCase cases[] = {
        {NSUOP_NEG, I(5), I(-5)},
        {NSUOP_NEG, I(INT_MIN), I(INT_MIN)},  // wraps
        {NSUOP_NEG, D(2.5), D(-2.5)},
        {NSUOP_NOT, I(0), I(1)},
        {NSUOP_NOT, I(7), I(0)},
        {NSUOP_CAST_I_D, I(-3), D(-3.0)},
        {NSUOP_CAST_I_S, I(-42), S("-42")},
        {NSUOP_CAST_D_S, D(0.5), S("0.5")},
        {NSUOP_CAST_D_S, D(1.0), S("1")},
        {NSUOP_CAST_D_S, D(1234567.0), S("1.23457e+06")},
        {NSUOP_CAST_D_S, D(0.00001), S("1e-05")},
        {NSUOP_CAST_D_I, D(3.99), I(3)},
        {NSUOP_CAST_D_I, D(-3.99), I(-3)},
        {NSUOP_CAST_D_I, D(3e9), I(INT_MIN)},
        {NSUOP_CAST_D_I, D(NaN), I(INT_MIN)},
        {NSUOP_CAST_D_I, D(-Inf), I(INT_MIN)},
        {NSUOP_CAST_D_I, D(2147483647.9), I(INT_MAX)},
        {NSUOP_CAST_S_I, S("12abc"), I(12)},
        {NSUOP_CAST_S_I, S("abc"), I(0)},
        {NSUOP_CAST_S_I, S("  -17"), I(-17)},
        {NSUOP_CAST_S_I, S("99999999999"), I(INT_MAX)},
        {NSUOP_CAST_S_I, S("-99999999999"), I(INT_MIN)},
        {NSUOP_CAST_S_D, S(" 2.5e1x"), D(25.0)},
        {NSUOP_CAST_S_D, S("x"), D(0.0)},
        {NSUOP_ROUND, D(2.5), I(3)},
        {NSUOP_ROUND, D(2.4), I(2)},
        {NSUOP_ROUND, D(-2.5), I(-2)},
        {NSUOP_ROUND, D(-2.6), I(-2)},  // trunc(x + 0.5), kept as scripts expect it
        {NSUOP_ROUND, D(-3.6), I(-3)},
        {NSUOP_ROUND, D(NaN), I(INT_MIN)},
        {NSUOP_SIN, D(0.0), D(0.0)},
        {NSUOP_COS, D(0.0), D(1.0)},
        {NSUOP_TAN, D(0.0), D(0.0)},
        {NSUOP_SINH, D(0.0), D(0.0)},
        {NSUOP_TANH, D(0.0), D(0.0)},
        {NSUOP_COSH, D(0.0), D(1.0)},
        {NSUOP_ASIN, D(1.0), D(std::asin(1.0))},
        {NSUOP_ASIN, D(2.0), D(NaN)},
        {NSUOP_ACOS, D(1.0), D(0.0)},
        {NSUOP_ACOS, D(-1.5), D(NaN)},
        {NSUOP_ATAN, D(1.0), D(std::atan(1.0))},
        {NSUOP_LOG10, D(1000.0), D(3.0)},
        {NSUOP_LOG10, D(0.0), D(-Inf)},
        {NSUOP_LOG10, D(-1.0), D(NaN)},
        {NSUOP_EXP, D(0.0), D(1.0)},
        {NSUOP_EXP, D(1000.0), D(Inf)},
        {NSUOP_LOG, D(1.0), D(0.0)},
        {NSUOP_LOG, D(0.0), D(-Inf)},
        {NSUOP_STRLEN, S("abc"), I(3)},
        {NSUOP_STRLEN, S(""), I(0)},
        {NSUOP_STRLWR, S("AbC-\xC9"), S("abc-\xC9")},
        {NSUOP_STRUPR, S("aBc-\xE9"), S("ABC-\xE9")},
        {NSUOP_ASCII, S(""), I(0)},
        {NSUOP_ASCII, S("A"), I(65)},
        {NSUOP_ASCII, S("\xE9"), I(233)},
        {NSUOP_CHR, I(65), S("A")},
        {NSUOP_CHR, I(321), S("A")},
        {NSUOP_CHR, I(256), S("")},
        {NSUOP_CHR, I(-1), S("\xFF")},
    };
    for (const UnaryCase& c : cases)
    {
        const CNSVnt got = EvaluateUnary(c.code, c.operand);
        EXPECT_TRUE(Same(got, c.result)) << UnaryOpName(c.code) << " " << Show(c.operand) << " gave " << Show(got);
    }
}

TEST(EvaluateUnary, FailuresOfCodeAndType)
{
    // NSIsUnaryOpCode(26) is false, so 25 is the last unary code; ADD_FAILURE records the failure
    // and the loop goes on to the other codes.
    for (int32_t code : {-1, 26, 200})
    {
        try
        {
            EvaluateUnary(code, CNSVnt(1));
            ADD_FAILURE() << code;
        }
        catch (const CNSRuntimeError& e)
        {
            EXPECT_EQ(e.GetCode(), NSERR_BAD_OPERATOR);
        }
    }
    // These operators take only a String, and an Int operand ends in std::logic_error rather than
    // a runtime error.
    for (int32_t code : {NSUOP_CAST_S_I, NSUOP_CAST_S_D, NSUOP_STRLEN, NSUOP_STRLWR, NSUOP_STRUPR, NSUOP_ASCII})
        EXPECT_THROW(EvaluateUnary(code, CNSVnt(1)), std::logic_error) << code;
}

TEST(OperatorNames, ListingTexts)
{
    // The listing names are indexed by code from 0 to 16; code 13 has no operator and so an empty
    // name.
    const char* const binary[] = {"<No op>", "+", "*", "-", "/", ">=", "<=", ">", "<",
                                  "==", "<>", "OR", "AND", "", "MOD", "DIV", "^"};
    for (int32_t code = 0; code <= 16; ++code)
        EXPECT_STREQ(BinaryOpName(code), binary[code]);
    EXPECT_STREQ(BinaryOpName(17), "");
    EXPECT_STREQ(BinaryOpName(-1), "");
    EXPECT_STREQ(UnaryOpName(NSUOP_NEG), "NEG");
    EXPECT_STREQ(UnaryOpName(NSUOP_CAST_S_D), "CAST S->D");
    EXPECT_STREQ(UnaryOpName(NSUOP_LOG10), "LOG10");
    EXPECT_STREQ(UnaryOpName(NSUOP_CHR), "CHR");
    EXPECT_STREQ(UnaryOpName(26), "");
    // Only codes that name a real operator count as binary codes, so 0 ("<No op>") and 13 are
    // rejected and 16 ("^") is accepted.
    EXPECT_FALSE(NSIsBinaryOpCode(0));
    EXPECT_FALSE(NSIsBinaryOpCode(13));
    EXPECT_TRUE(NSIsBinaryOpCode(16));
    EXPECT_TRUE(NSIsUnaryOpCode(25));
    EXPECT_FALSE(NSIsUnaryOpCode(26));
}

TEST(NSTrunc32, TruncatesTowardZeroOrGivesIntMin)
{
    // 2147483648.0 is one past INT_MAX and gives INT_MIN; -2147483648.9 truncates to -2147483648,
    // which is INT_MIN and still in range; -0.9 truncates toward zero to 0, not down to -1.
    EXPECT_EQ(NSTrunc32(2147483647.0), INT_MAX);
    EXPECT_EQ(NSTrunc32(2147483648.0), INT_MIN);
    EXPECT_EQ(NSTrunc32(-2147483648.9), INT_MIN);
    EXPECT_EQ(NSTrunc32(-2147483649.0), INT_MIN);
    EXPECT_EQ(NSTrunc32(-0.9), 0);
    EXPECT_EQ(NSTrunc32(Inf), INT_MIN);
}
