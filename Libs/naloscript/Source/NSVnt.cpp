// The script value: construction, copying, checked access, comparison and printing.
#include "NSVnt.h"

#include "NSAssert.h"
#include "NSLog.h"

#include <cstring>

namespace
{
// The accessor checks report the public header and the lines hosts know them by.
const char* const PUBLIC_HEADER = "Libs/naloscript/include/Nalo-Script";
constexpr int LINE_GET_DOUBLE = 65;
constexpr int LINE_GET_INT = 66;
constexpr int LINE_GET_STRING = 68;

// Handles print as the 32-bit system printed pointers: eight upper-case hex digits.
std::string HandleText(uint32_t a_Handle)
{
    // "%08X" pads with zeros to eight digits, so handle 42 prints as "0000002A" and handle 0 as
    // "00000000".
    return NSFormat("%08X", a_Handle);
}
}  // namespace

// Any code that is not void, double, int or class falls to the default and reads "String".
const char* NSTypeName(int32_t a_Type)
{
    switch (a_Type)
    {
    case NST_VOID: return "Void";
    case NST_DOUBLE: return "Double";
    case NST_INT: return "Int";
    case NST_CLASS: return "Class";
    default: return "String";
    }
}

CNSVnt::CNSVnt() : m_Type(NST_VOID), m_Bits(0) {}

CNSVnt::CNSVnt(double a_Value) : m_Type(NST_DOUBLE), m_Bits(0)
{
    m_Double = a_Value;
}

CNSVnt::CNSVnt(int32_t a_Value) : m_Type(NST_INT), m_Bits(0)
{
    m_Int = a_Value;
}

CNSVnt::CNSVnt(NSHandle a_Handle) : m_Type(NST_CLASS), m_Bits(0)
{
    m_Word = static_cast<uint32_t>(a_Handle);
}

CNSVnt::CNSVnt(const std::string& a_Text) : m_Type(NST_STRING), m_Bits(0)
{
    m_Text = new std::string(a_Text);
}

CNSVnt::CNSVnt(const char* a_Text) : m_Type(NST_STRING), m_Bits(0)
{
    m_Text = new std::string(a_Text ? a_Text : "");
}

// Builds a value from a type code and a 32-bit word. Doubles and strings are refused, since a word
// can hold neither a full double nor an owned string. NSAssertFailed does not return. A void value
// keeps word 0 whatever word is passed, so every void reads alike in Equals and GetWord.
CNSVnt CNSVnt::FromWord(int32_t a_Type, uint32_t a_Word)
{
    if (a_Type == NST_DOUBLE || a_Type == NST_STRING)
        NSAssertFailed("a_Type != NST_DOUBLE && a_Type != NST_STRING", __FILE__, __LINE__);
    CNSVnt value;
    value.m_Type = a_Type;
    value.m_Word = a_Type == NST_VOID ? 0 : a_Word;
    return value;
}

CNSVnt::CNSVnt(const CNSVnt& a_Other) : m_Type(NST_VOID), m_Bits(0)
{
    CopyFrom(a_Other);
}

// Takes the other value's storage as it is, including a string's pointer. The source is set to
// void with cleared bits, so its destructor deletes nothing and the string has one owner.
CNSVnt::CNSVnt(CNSVnt&& a_Other) noexcept : m_Type(a_Other.m_Type), m_Bits(a_Other.m_Bits)
{
    a_Other.m_Type = NST_VOID;
    a_Other.m_Bits = 0;
}

CNSVnt& CNSVnt::operator=(const CNSVnt& a_Other)
{
    // Without this check, Release would delete the string that CopyFrom then reads from.
    if (this != &a_Other)
    {
        Release();
        CopyFrom(a_Other);
    }
    return *this;
}

CNSVnt& CNSVnt::operator=(CNSVnt&& a_Other) noexcept
{
    if (this != &a_Other)
    {
        Release();
        m_Type = a_Other.m_Type;
        m_Bits = a_Other.m_Bits;
        a_Other.m_Type = NST_VOID;
        a_Other.m_Bits = 0;
    }
    return *this;
}

CNSVnt::~CNSVnt()
{
    Release();
}

// Expects no owned string here, because callers release first or start from void. A string is
// copied into a new allocation, so two values never share text; other types copy the raw bits.
void CNSVnt::CopyFrom(const CNSVnt& a_Other)
{
    m_Type = a_Other.m_Type;
    m_Bits = 0;
    if (m_Type == NST_STRING)
        m_Text = new std::string(*a_Other.m_Text);
    else
        m_Bits = a_Other.m_Bits;
}

void CNSVnt::Release()
{
    if (m_Type == NST_STRING)
        delete m_Text;
    m_Type = NST_VOID;
    m_Bits = 0;
}

double CNSVnt::GetDouble() const
{
    if (!IsDbl())
        NSAssertFailed("IsDbl()", PUBLIC_HEADER, LINE_GET_DOUBLE);
    return m_Double;
}

int32_t CNSVnt::GetInt() const
{
    if (!IsInt())
        NSAssertFailed("IsInt()", PUBLIC_HEADER, LINE_GET_INT);
    return m_Int;
}

std::string CNSVnt::GetString() const
{
    if (!IsStr())
        NSAssertFailed("IsStr()", PUBLIC_HEADER, LINE_GET_STRING);
    return *m_Text;
}

// Returns the lower 32 bits of the storage for any type but string; a string gives 0 instead of
// bits of its text pointer.
uint32_t CNSVnt::GetWord() const
{
    if (m_Type == NST_STRING)
        return 0;
    return static_cast<uint32_t>(m_Bits & 0xFFFFFFFFu);
}

// Copies the stored bytes into a double with memcpy. An int or class value yields whatever double
// those bits form, and a string yields 0.0.
double CNSVnt::GetRawDouble() const
{
    if (m_Type == NST_STRING)
        return 0.0;
    double value;
    std::memcpy(&value, &m_Bits, sizeof value);
    return value;
}

// Values of different types never compare equal, so int 1 and double 1.0 differ. Doubles use ==,
// so NaN never equals itself and 0.0 equals -0.0.
bool CNSVnt::Equals(const CNSVnt& a_Other) const
{
    if (m_Type != a_Other.m_Type)
        return false;
    switch (m_Type)
    {
    case NST_VOID: return true;
    case NST_DOUBLE: return m_Double == a_Other.m_Double;
    case NST_STRING: return *m_Text == *a_Other.m_Text;
    default: return m_Word == a_Other.m_Word;
    }
}

void CNSVnt::PrintTo(std::ostream& a_Stream) const
{
    switch (m_Type)
    {
    case NST_VOID: a_Stream << "<void>"; break;
    case NST_DOUBLE: a_Stream << m_Double; break;
    case NST_STRING: a_Stream << '"' << *m_Text << '"'; break;
    case NST_CLASS: a_Stream << "(Obj " << HandleText(m_Word) << ")"; break;
    default: a_Stream << m_Int; break;
    }
}

// Differs from PrintTo: strings go through NSEscapeText, and doubles use %lf with six decimals, so
// 1.5 gives "1.500000". Handles read "OBJ 0000002A" rather than "(Obj 0000002A)".
std::string CNSVnt::FormatForListing() const
{
    switch (m_Type)
    {
    case NST_VOID: return "<void>";
    case NST_DOUBLE: return NSFormat("%lf", m_Double);
    case NST_STRING: return std::string("\"").append(NSEscapeText(*m_Text)).append("\"");
    case NST_CLASS: return "OBJ " + HandleText(m_Word);
    default: return NSFormat("%d", m_Int);
    }
}

// Backslash goes first so that backslashes inserted by later passes are not doubled; a quote
// followed by a newline becomes backslash, quote, backslash, n. Each pass rebuilds the text and
// reserves twice its size, the most one pass can grow it.
std::string NSEscapeText(const std::string& a_Text)
{
    // Five passes in this order; each inserts and goes on after the inserted pair.
    static const struct
    {
        char from;
        char to;
    } passes[] = {{'\\', '\\'}, {'"', '"'}, {'\n', 'n'}, {'\t', 't'}, {'\r', 'r'}};
    std::string text = a_Text;
    for (const auto& pass : passes)
    {
        std::string out;
        out.reserve(text.size() * 2);
        for (char c : text)
        {
            if (c == pass.from)
            {
                out += '\\';
                out += pass.to;
            }
            else
            {
                out += c;
            }
        }
        text = std::move(out);
    }
    return text;
}

// Each constructor reserves the exact count, so the pushes never reallocate; string arguments are
// copied deeply.
CNSArgList::CNSArgList(const CNSVnt& a_1)
{
    reserve(1);
    push_back(a_1);
}

CNSArgList::CNSArgList(const CNSVnt& a_1, const CNSVnt& a_2)
{
    reserve(2);
    push_back(a_1);
    push_back(a_2);
}

CNSArgList::CNSArgList(const CNSVnt& a_1, const CNSVnt& a_2, const CNSVnt& a_3)
{
    reserve(3);
    push_back(a_1);
    push_back(a_2);
    push_back(a_3);
}

CNSArgList::CNSArgList(const CNSVnt& a_1, const CNSVnt& a_2, const CNSVnt& a_3, const CNSVnt& a_4)
{
    reserve(4);
    push_back(a_1);
    push_back(a_2);
    push_back(a_3);
    push_back(a_4);
}
