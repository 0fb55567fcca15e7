// The binary and unary operators of the script runtime.
#include "NSOperators.h"

#include "NSLog.h"
#include "NSNumberText.h"
#include "NSRuntimeError.h"

#include <climits>
#include <cmath>
#include <cstdlib>

namespace
{
const char* const BINARY_NAMES[] = {"<No op>", "+", "*", "-", "/", ">=", "<=", ">", "<",
                                    "==",      "<>", "OR", "AND", "", "MOD", "DIV", "^"};

const char* const UNARY_NAMES[] = {"NEG",       "NOT",       "CAST I->D", "CAST I->S", "CAST D->S", "CAST D->I",
                                   "CAST S->I", "CAST S->D", "ROUND",     "SIN",       "COS",       "TAN",
                                   "SINH",      "TANH",      "COSH",      "ASIN",      "ACOS",      "ATAN",
                                   "LOG10",     "EXP",       "LOG",       "STRLEN",    "STRLWR",    "STRUPR",
                                   "ASCII",     "CHR"};

// The message names the type whose operator set lacked the code.
[[noreturn]] void BadBinary(int32_t a_Code, int32_t a_Type)
{
    RaiseRuntimeError(NSERR_BAD_OPERATOR,
                      NSFormat("Invalid binary operator %d on type %s", a_Code, NSTypeName(a_Type)), "", "");
}

// Comparisons and logic yield Int 1 or 0, never a Boolean type.
CNSVnt Truth(bool a_Value)
{
    return CNSVnt(static_cast<int32_t>(a_Value ? 1 : 0));
}

// 32-bit wrapping arithmetic without signed overflow.
int32_t Wrap(uint32_t a_Value)
{
    // Unsigned arithmetic wraps modulo 2^32 and is converted back, so INT_MAX + 1 yields INT_MIN.
    return static_cast<int32_t>(a_Value);
}

void CheckIntDivision(int32_t a_Left, int32_t a_Right)
{
    if (a_Right == 0)
        RaiseRuntimeError(NSERR_INTEGER_DIVISION, "Integer division by zero", "", "");
    // INT_MIN / -1 would be 2147483648, which int32 cannot hold; in C++ that is undefined, so it
    // is raised instead.
    if (a_Left == INT_MIN && a_Right == -1)
        RaiseRuntimeError(NSERR_INTEGER_DIVISION, "Integer division overflow", "", "");
}

CNSVnt IntBinary(int32_t a_Code, int32_t l, int32_t r)
{
    const uint32_t ul = static_cast<uint32_t>(l);
    const uint32_t ur = static_cast<uint32_t>(r);
    switch (a_Code)
    {
    case NSBOP_ADD: return CNSVnt(Wrap(ul + ur));
    case NSBOP_MUL: return CNSVnt(Wrap(ul * ur));
    case NSBOP_SUB: return CNSVnt(Wrap(ul - ur));
    case NSBOP_DIV:
    // For Int operands both DIV and IDIV truncate toward zero: 7 / 2 gives 3 and -7 / 2 gives -3.
    case NSBOP_IDIV: CheckIntDivision(l, r); return CNSVnt(static_cast<int32_t>(l / r));
    // C++ % takes the sign of the left operand: -7 MOD 2 gives -1.
    case NSBOP_MOD: CheckIntDivision(l, r); return CNSVnt(static_cast<int32_t>(l % r));
    case NSBOP_GE: return Truth(l >= r);
    case NSBOP_LE: return Truth(l <= r);
    case NSBOP_GT: return Truth(l > r);
    case NSBOP_LT: return Truth(l < r);
    case NSBOP_EQ: return Truth(l == r);
    case NSBOP_NE: return Truth(l != r);
    case NSBOP_OR: return Truth(l != 0 || r != 0);
    case NSBOP_AND: return Truth(l != 0 && r != 0);
    // The power is computed in double and truncated: 2 ^ -1 gives 0, and 2 ^ 31 (2147483648.0) is
    // out of range and gives INT_MIN.
    case NSBOP_POW: return CNSVnt(NSTrunc32(std::pow(static_cast<double>(l), static_cast<double>(r))));
    default: BadBinary(a_Code, NST_INT);
    }
}

CNSVnt DoubleBinary(int32_t a_Code, double l, double r)
{
    switch (a_Code)
    {
    case NSBOP_ADD: return CNSVnt(l + r);
    case NSBOP_MUL: return CNSVnt(l * r);
    case NSBOP_SUB: return CNSVnt(l - r);
    // Double division by zero is not checked and follows floating-point rules.
    case NSBOP_DIV: return CNSVnt(l / r);
    case NSBOP_GE: return Truth(l >= r);
    case NSBOP_LE: return Truth(l <= r);
    case NSBOP_GT: return Truth(l > r);
    case NSBOP_LT: return Truth(l < r);
    case NSBOP_EQ: return Truth(l == r);
    case NSBOP_NE: return Truth(l != r);
    // The remainder takes the left operand's sign, because the quotient is truncated toward zero.
    // 7.5 MOD 2: 3.75 truncates to 3, giving 1.5. -7.5 MOD 2 gives -1.5.
    case NSBOP_MOD: return CNSVnt(l - static_cast<double>(NSTrunc32(l / r)) * r);
    case NSBOP_IDIV: return CNSVnt(NSTrunc32(l / r));
    case NSBOP_POW: return CNSVnt(std::pow(l, r));
    default: BadBinary(a_Code, NST_DOUBLE);
    }
}

CNSVnt StringBinary(int32_t a_Code, const CNSVnt& a_Left, const CNSVnt& a_Right)
{
    switch (a_Code)
    {
    case NSBOP_ADD:
    case NSBOP_GE:
    case NSBOP_LE:
    case NSBOP_GT:
    case NSBOP_LT:
    case NSBOP_EQ:
    case NSBOP_NE: break;
    // Strings support only concatenation and comparison; every other code is refused before either
    // text is read.
    default: BadBinary(a_Code, a_Left.GetType());
    }
    // The right text is taken first, as the machine did.
    const std::string r = a_Right.GetString();
    const std::string l = a_Left.GetString();
    // std::string compares bytes as unsigned characters; a prefix sorts first.
    const int order = l.compare(r);
    switch (a_Code)
    {
    case NSBOP_ADD: return CNSVnt(l + r);
    case NSBOP_GE: return Truth(order >= 0);
    case NSBOP_LE: return Truth(order <= 0);
    case NSBOP_GT: return Truth(order > 0);
    case NSBOP_LT: return Truth(order < 0);
    case NSBOP_EQ: return Truth(order == 0);
    default: return Truth(order != 0);
    }
}

bool IsSpace(char c)
{
    // The same six characters isspace accepts in the "C" locale, without depending on the current
    // locale.
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// atoi: optional white space and sign, then digits up to the first other
// character; values beyond 32 bits saturate instead of being undefined.
int32_t TextToInt(const std::string& a_Text)
{
    size_t i = 0;
    while (i < a_Text.size() && IsSpace(a_Text[i]))
        ++i;
    bool negative = false;
    if (i < a_Text.size() && (a_Text[i] == '+' || a_Text[i] == '-'))
        negative = a_Text[i++] == '-';
    int64_t value = 0;
    for (; i < a_Text.size() && a_Text[i] >= '0' && a_Text[i] <= '9'; ++i)
    {
        value = value * 10 + (a_Text[i] - '0');
        // Capping at INT_MAX + 1 each step stops int64 overflow on long digit runs. It also lets
        // the negative case reach INT_MIN exactly: "-99999999999" gives INT_MIN.
        if (value > static_cast<int64_t>(INT_MAX) + 1)
            value = static_cast<int64_t>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    // Only the positive saturated value passes INT_MAX: "3000000000" gives INT_MAX.
    if (value > INT_MAX)
        value = INT_MAX;
    return static_cast<int32_t>(value);
}

std::string ChangeCase(std::string a_Text, bool a_Upper)
{
    // Only the ASCII letters change; other bytes, including those above 127, are left as they are.
    for (char& c : a_Text)
    {
        if (a_Upper && c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        else if (!a_Upper && c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return a_Text;
}
}  // namespace

int32_t NSTrunc32(double a_Value)
{
    // NaN fails both comparisons.
    if (!(a_Value > -2147483649.0 && a_Value < 2147483648.0))
        return INT_MIN;
    return static_cast<int32_t>(a_Value);
}

CNSVnt EvaluateBinary(int32_t a_Code, const CNSVnt& a_Left, const CNSVnt& a_Right)
{
    // Code 0 and the gap at 13 are refused here, before any type dispatch.
    if (!NSIsBinaryOpCode(a_Code))
        BadBinary(a_Code, a_Left.GetType());
    switch (a_Left.GetType())
    {
    // The right operand is read with the same accessor as the left, relying on the compiler having
    // matched their types.
    case NST_DOUBLE: return DoubleBinary(a_Code, a_Left.GetRawDouble(), a_Right.GetRawDouble());
    case NST_INT:
        return IntBinary(a_Code, static_cast<int32_t>(a_Left.GetWord()), static_cast<int32_t>(a_Right.GetWord()));
    // Every tag other than Double and Int, not only String, goes to the string path.
    default: return StringBinary(a_Code, a_Left, a_Right);
    }
}

CNSVnt EvaluateUnary(int32_t a_Code, const CNSVnt& a_Operand)
{
    // Both views of the operand are read before the switch; each case then uses the one its cast
    // or function needs.
    const double x = a_Operand.GetRawDouble();
    const int32_t i = static_cast<int32_t>(a_Operand.GetWord());
    switch (a_Code)
    {
    case NSUOP_NEG:
        if (a_Operand.GetType() == NST_INT)
            return CNSVnt(Wrap(0u - static_cast<uint32_t>(i)));
        return CNSVnt(-x);
    // NOT tests the integer word: 0 gives 1, and any other value gives 0.
    case NSUOP_NOT: return Truth(i == 0);
    case NSUOP_CAST_I_D: return CNSVnt(static_cast<double>(i));
    case NSUOP_CAST_I_S: return CNSVnt(NSIntText(i));
    case NSUOP_CAST_D_S: return CNSVnt(NSDoubleText(x));
    case NSUOP_CAST_D_I: return CNSVnt(NSTrunc32(x));
    case NSUOP_CAST_S_I: return CNSVnt(TextToInt(a_Operand.GetString()));
    // strtod stops at the first character it cannot use, and yields 0.0 when no number starts the
    // text.
    case NSUOP_CAST_S_D: return CNSVnt(std::strtod(a_Operand.GetString().c_str(), nullptr));
    // Kept as the scripts were written against: trunc(x + 0.5), so -2.6 gives -2.
    case NSUOP_ROUND: return CNSVnt(NSTrunc32(x + 0.5));
    case NSUOP_SIN: return CNSVnt(std::sin(x));
    case NSUOP_COS: return CNSVnt(std::cos(x));
    case NSUOP_TAN: return CNSVnt(std::tan(x));
    case NSUOP_SINH: return CNSVnt(std::sinh(x));
    case NSUOP_TANH: return CNSVnt(std::tanh(x));
    case NSUOP_COSH: return CNSVnt(std::cosh(x));
    case NSUOP_ASIN: return CNSVnt(std::asin(x));
    case NSUOP_ACOS: return CNSVnt(std::acos(x));
    case NSUOP_ATAN: return CNSVnt(std::atan(x));
    case NSUOP_LOG10: return CNSVnt(std::log10(x));
    case NSUOP_EXP: return CNSVnt(std::exp(x));
    case NSUOP_LOG: return CNSVnt(std::log(x));
    case NSUOP_STRLEN: return CNSVnt(static_cast<int32_t>(a_Operand.GetString().size()));
    case NSUOP_STRLWR: return CNSVnt(ChangeCase(a_Operand.GetString(), false));
    case NSUOP_STRUPR: return CNSVnt(ChangeCase(a_Operand.GetString(), true));
    case NSUOP_ASCII:
    {
        const std::string text = a_Operand.GetString();
        // The cast to unsigned char makes bytes above 127 give 128..255, not negative codes. The
        // empty text gives 0.
        return CNSVnt(static_cast<int32_t>(text.empty() ? 0 : static_cast<unsigned char>(text[0])));
    }
    case NSUOP_CHR:
    {
        // Only the low 8 bits count: 321 gives 65, "A". A zero byte gives the empty text, not a
        // one-byte string.
        const char c = static_cast<char>(static_cast<uint32_t>(i) & 0xFF);
        return CNSVnt(c == 0 ? std::string() : std::string(1, c));
    }
    default:
        RaiseRuntimeError(NSERR_BAD_OPERATOR, NSFormat("Invalid unary operator %d", a_Code), "", "");
    }
}

const char* BinaryOpName(int32_t a_Code)
{
    // The range check keeps the index inside the table, whose positions equal the codes; code 13
    // maps to its empty entry.
    if (a_Code < 0 || a_Code > NSBOP_POW)
        return "";
    return BINARY_NAMES[a_Code];
}

const char* UnaryOpName(int32_t a_Code)
{
    // Codes 0..NSUOP_CHR index the table directly.
    if (a_Code < 0 || a_Code > NSUOP_CHR)
        return "";
    return UNARY_NAMES[a_Code];
}

bool NSIsBinaryOpCode(int32_t a_Code)
{
    // NSBOP_NONE and code 13 have no operation, so both are false.
    return a_Code >= NSBOP_ADD && a_Code <= NSBOP_POW && a_Code != 13;
}

bool NSIsUnaryOpCode(int32_t a_Code)
{
    return a_Code >= NSUOP_NEG && a_Code <= NSUOP_CHR;
}
