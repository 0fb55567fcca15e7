// The script value CNSVnt that scripts, the runtime and the host exchange,
// and the argument list of native calls and event handlers.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

// Type tags of values; the same numbers are the type codes of items and files.
enum : int32_t
{
    NST_VOID = 0,
    NST_DOUBLE = 1,
    NST_INT = 2,
    NST_STRING = 3,
    NST_CLASS = 4,
};

// A 32-bit object handle: the host maps it to its object through a handle
// table; the link table's NIL handle stands for no object.
enum class NSHandle : uint32_t
{
};

// "Void", "Double", "Int", "Class"; every other code prints as "String".
const char* NSTypeName(int32_t a_Type);

class CNSObjectReader;
class CNSObjectWriter;

// Array subscripts, one per dimension, in source order.
using CNSIndexList = std::vector<int32_t>;

class CNSVnt
{
public:
    // The value operations the execute loop runs on every step are inline.
    CNSVnt() : m_Type(NST_VOID), m_Bits(0) {}
    CNSVnt(double a_Value) : m_Type(NST_DOUBLE), m_Double(a_Value) {}
    // The word goes in as the whole 8 bytes (upper half 0) in one store.
    CNSVnt(int32_t a_Value) : m_Type(NST_INT), m_Bits(static_cast<uint32_t>(a_Value)) {}
    CNSVnt(NSHandle a_Handle) : m_Type(NST_CLASS), m_Bits(static_cast<uint32_t>(a_Handle)) {}
    CNSVnt(const std::string& a_Text);
    CNSVnt(std::string&& a_Text);
    CNSVnt(const char* a_Text);  // a null pointer gives the empty text
    CNSVnt(const CNSVnt& a_Other) : m_Type(NST_VOID), m_Bits(0) { CopyFrom(a_Other); }
    CNSVnt(CNSVnt&& a_Other) noexcept : m_Type(a_Other.m_Type), m_Bits(a_Other.m_Bits)
    {
        a_Other.m_Type = NST_VOID;
        a_Other.m_Bits = 0;
    }
    CNSVnt& operator=(const CNSVnt& a_Other)
    {
        if (this != &a_Other)
        {
            Release();
            CopyFrom(a_Other);
        }
        return *this;
    }
    CNSVnt& operator=(CNSVnt&& a_Other) noexcept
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
    virtual ~CNSVnt() { Release(); }

    // A value of any tag other than Double and String holding a 32-bit word:
    // object files may carry such tags, which behave like Ints with their own
    // tag. A Double or String tag fails the check "a_Type != NST_DOUBLE && a_Type != NST_STRING".
    static CNSVnt FromWord(int32_t a_Type, uint32_t a_Word)
    {
        if (a_Type == NST_DOUBLE || a_Type == NST_STRING)
            FailFromWord();
        CNSVnt value;
        value.m_Type = a_Type;
        value.m_Bits = a_Type == NST_VOID ? 0u : a_Word;
        return value;
    }

    int32_t GetType() const { return m_Type; }
    bool IsDbl() const { return m_Type == NST_DOUBLE; }
    bool IsInt() const { return m_Type == NST_INT; }
    bool IsStr() const { return m_Type == NST_STRING; }

    // Checked accessors: a value of another type fails "IsDbl()", "IsInt()" or "IsStr()".
    double GetDouble() const;
    int32_t GetInt() const;
    std::string GetString() const;

    // The object handle of a Class value (read directly, without a check).
    NSHandle GetHandle() const { return static_cast<NSHandle>(GetWord()); }

    // The value's storage read without regard to its tag, as the runtime does
    // where the compiler has settled the type: the 32-bit word (Int, Class,
    // the low half of a Double; 0 for Void and String) and the 8 bytes as a
    // double (an Int's word in the low half; 0.0 for Void and String).
    uint32_t GetWord() const { return m_Type == NST_STRING ? 0u : static_cast<uint32_t>(m_Bits & 0xFFFFFFFFu); }
    double GetRawDouble() const;

    // Same tag and same value; no conversion between types.
    bool Equals(const CNSVnt& a_Other) const;

    // Stream form: <void>, the double as the stream prints it, "text", (Obj handle), the int.
    void PrintTo(std::ostream& a_Stream) const;
    // Listing form: <void>, %lf, "escaped text", OBJ handle, %d.
    std::string FormatForListing() const;

    // The object-file value record: a type byte, then the value. A Class
    // value is written as 0 and read back as that handle word.
    static CNSVnt Read(CNSObjectReader& a_Reader);
    void Write(CNSObjectWriter& a_Writer) const;

private:
    [[noreturn]] static void FailFromWord();
    void CopyFrom(const CNSVnt& a_Other)
    {
        m_Type = a_Other.m_Type;
        m_Bits = 0;
        if (m_Type == NST_STRING)
            CopyText(a_Other);
        else
            m_Bits = a_Other.m_Bits;
    }
    void CopyText(const CNSVnt& a_Other);
    void Release()
    {
        if (m_Type == NST_STRING)
            ReleaseText();
        m_Type = NST_VOID;
        m_Bits = 0;
    }
    void ReleaseText();

    int32_t m_Type;
    union
    {
        uint64_t m_Bits;
        double m_Double;
        int32_t m_Int;
        uint32_t m_Word;
        std::string* m_Text;  // owned, only for NST_STRING
    };
};

// Escapes backslash, double quote, newline, tab and carriage return for listings.
std::string NSEscapeText(const std::string& a_Text);

// Ordered arguments of a native call or event handler; index 0 is the first.
class CNSArgList : public std::vector<CNSVnt>
{
public:
    CNSArgList() = default;
    explicit CNSArgList(const CNSVnt& a_1);
    CNSArgList(const CNSVnt& a_1, const CNSVnt& a_2);
    CNSArgList(const CNSVnt& a_1, const CNSVnt& a_2, const CNSVnt& a_3);
    CNSArgList(const CNSVnt& a_1, const CNSVnt& a_2, const CNSVnt& a_3, const CNSVnt& a_4);
};
