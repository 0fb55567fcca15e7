// The script operators: every binary and unary computation of a running script.
#pragma once

#include "NSVnt.h"

#include <cstdint>

// Binary operator codes (one byte in the object file); 13 is unused.
enum : int32_t
{
    NSBOP_NONE = 0,
    NSBOP_ADD = 1,
    NSBOP_MUL = 2,
    NSBOP_SUB = 3,
    NSBOP_DIV = 4,
    NSBOP_GE = 5,
    NSBOP_LE = 6,
    NSBOP_GT = 7,
    NSBOP_LT = 8,
    NSBOP_EQ = 9,
    NSBOP_NE = 10,
    NSBOP_OR = 11,
    NSBOP_AND = 12,
    NSBOP_MOD = 14,
    NSBOP_IDIV = 15,
    NSBOP_POW = 16,
};

// Unary operator codes (one byte in the object file).
enum : int32_t
{
    NSUOP_NEG = 0,
    NSUOP_NOT = 1,
    NSUOP_CAST_I_D = 2,
    NSUOP_CAST_I_S = 3,
    NSUOP_CAST_D_S = 4,
    NSUOP_CAST_D_I = 5,
    NSUOP_CAST_S_I = 6,
    NSUOP_CAST_S_D = 7,
    NSUOP_ROUND = 8,
    NSUOP_SIN = 9,
    NSUOP_COS = 10,
    NSUOP_TAN = 11,
    NSUOP_SINH = 12,
    NSUOP_TANH = 13,
    NSUOP_COSH = 14,
    NSUOP_ASIN = 15,
    NSUOP_ACOS = 16,
    NSUOP_ATAN = 17,
    NSUOP_LOG10 = 18,
    NSUOP_EXP = 19,
    NSUOP_LOG = 20,
    NSUOP_STRLEN = 21,
    NSUOP_STRLWR = 22,
    NSUOP_STRUPR = 23,
    NSUOP_ASCII = 24,
    NSUOP_CHR = 25,
};

// The operation is chosen by the left operand's tag (Double, Int, else the
// String path); the compiler has made both operands the same type. Integer
// division or remainder by zero and INT_MIN / -1 raise runtime error 3013;
// a code without an operation for the type raises 3014; a String operation
// on a non-String value fails the "IsStr()" check.
CNSVnt EvaluateBinary(int32_t a_Code, const CNSVnt& a_Left, const CNSVnt& a_Right);
CNSVnt EvaluateUnary(int32_t a_Code, const CNSVnt& a_Operand);

// Listing names; the empty text for codes without a name.
const char* BinaryOpName(int32_t a_Code);
const char* UnaryOpName(int32_t a_Code);

// Whether a code has an operation at all (for a loader that rejects bad code).
bool NSIsBinaryOpCode(int32_t a_Code);
bool NSIsUnaryOpCode(int32_t a_Code);

// Truncation toward zero; outside the 32-bit range, infinities and NaN give INT_MIN.
int32_t NSTrunc32(double a_Value);
