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
constexpr int LINE_FROM_WORD = 66;

// Handles print as the 32-bit system printed pointers: eight upper-case hex digits.
std::string HandleText(uint32_t a_Handle)
{
    return NSFormat("%08X", a_Handle);
}
}  // namespace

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

CNSVnt::CNSVnt(const std::string& a_Text) : m_Type(NST_STRING), m_Bits(0)
{
    m_Text = new std::string(a_Text);
}

CNSVnt::CNSVnt(std::string&& a_Text) : m_Type(NST_STRING), m_Bits(0)
{
    m_Text = new std::string(std::move(a_Text));
}

CNSVnt::CNSVnt(const char* a_Text) : m_Type(NST_STRING), m_Bits(0)
{
    m_Text = new std::string(a_Text ? a_Text : "");
}

void CNSVnt::FailFromWord()
{
    // Reported at the line hosts have always seen for this check.
    NSAssertFailed("a_Type != NST_DOUBLE && a_Type != NST_STRING", __FILE__, LINE_FROM_WORD);
}

void CNSVnt::CopyText(const CNSVnt& a_Other)
{
    m_Text = new std::string(*a_Other.m_Text);
}

void CNSVnt::ReleaseText()
{
    delete m_Text;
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

double CNSVnt::GetRawDouble() const
{
    if (m_Type == NST_STRING)
        return 0.0;
    double value;
    std::memcpy(&value, &m_Bits, sizeof value);
    return value;
}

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

std::string CNSVnt::FormatForListing() const
{
    switch (m_Type)
    {
    case NST_VOID: return "<void>";
    case NST_DOUBLE: return NSFormat("%lf", m_Double);
    case NST_STRING:
    {
        std::string text = "\"";
        text += NSEscapeText(*m_Text);
        text += '"';
        return text;
    }
    case NST_CLASS: return "OBJ " + HandleText(m_Word);
    default: return NSFormat("%d", m_Int);
    }
}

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
