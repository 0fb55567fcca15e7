// The ini parser: a forgiving line reader that records what it skips.
#include "NaloIniFile.h"

#include "NaloAssert.h"
#include "NaloCompare.h"
#include "NaloFormat.h"
#include "NaloText.h"

#include "Runtime/PlatformProfile.h"

#include <cstdio>
#include <cstring>
#include <utility>

namespace
{
// Only these six ASCII blanks count, so the result does not depend on the locale or on whether
// char is signed.
bool IsSpace(char a_C)
{
    return a_C == ' ' || a_C == '\t' || a_C == '\n' || a_C == '\r' || a_C == '\v' || a_C == '\f';
}

bool IsLetter(char a_C)
{
    return (a_C >= 'a' && a_C <= 'z') || (a_C >= 'A' && a_C <= 'Z');
}

// A carriage return also ends a line, so CRLF text parses like LF text and the '\r' never reaches
// a name or a value.
bool IsLineEnd(char a_C)
{
    return a_C == '\0' || a_C == '\r' || a_C == '\n';
}

// The end of the text from a_Start to a_Stop without its trailing blanks.
const char* WithoutTrailingSpace(const char* a_Start, const char* a_Stop)
{
    while (a_Stop > a_Start && IsSpace(a_Stop[-1]))
        --a_Stop;
    return a_Stop;
}
} // namespace

// The file frees every section it accepted; a section that AddSection refused stays with its
// caller.
CNaloIniFile::~CNaloIniFile()
{
    for (int i = 0; i < m_Sections.Count(); ++i)
        delete m_Sections[i];
}

CNaloIniSection* CNaloIniFile::FindSection(const std::string& a_Name) const
{
    // The index holds only positions; the callback gives it the name stored at a position, so
    // lookups compare without case against the sections' own names.
    const size_t found = m_Index.Find(a_Name, [this](size_t a_At) -> const std::string& {
        return m_Sections[static_cast<int>(a_At)]->GetName();
    });
    return found == PlatformNoCaseIndex::NONE ? nullptr : m_Sections[static_cast<int>(found)];
}

CNaloIniSection* CNaloIniFile::GetOrAddSection(const std::string& a_Name)
{
    if (CNaloIniSection* found = FindSection(a_Name))
        return found;
    CNaloIniSection* section = new CNaloIniSection(a_Name);
    const bool result = AddSection(section);
    if (!result)
        delete section;
    NALO_ASSERT(result);
    return section;
}

bool CNaloIniFile::AddSection(CNaloIniSection* a_Section)
{
    NALO_ASSERT(a_Section != 0);
    NALO_ASSERT_MSG(!EmptyOrSpacesOnly(a_Section->GetName()),
                    NaloFormat("File '%s'", m_Name.c_str()));
    NALO_ASSERT(a_Section->m_File==0);
    // The index gets the position the section will take, m_Sections.Count(), before the append; on
    // a duplicate nothing is appended and the section stays unlinked, so index positions and list
    // positions stay equal.
    const bool added = m_Index.Add(a_Section->GetName(), static_cast<size_t>(m_Sections.Count()),
                                   [this](size_t a_At) -> const std::string& {
                                       return m_Sections[static_cast<int>(a_At)]->GetName();
                                   });
    if (!added)
    {
        m_Errors.push_back(NaloFormat("Section '%s' already exists in file '%s'",
                                      a_Section->GetName().c_str(), m_Name.c_str()));
        return false;
    }
    m_Sections.Add(a_Section);
    a_Section->m_File = this;
    return true;
}

void CNaloIniFile::Parse()
{
    std::string text;
    // A text read whole is parsed in memory, one reported too large is read line by line from
    // disk, and any other result is listed as a missing file.
    switch (PlatformProfileReadText(m_Name.c_str(), text))
    {
    case PlatformProfileRead::Read:
        break;
    case PlatformProfileRead::TooLarge:
        ParseFromDisk();
        return;
    default:
        m_Errors.push_back(NaloFormat("File not found '%s'", m_Name.c_str()));
        return;
    }
    // The first line holding a control byte other than a blank, or DEL, marks the file as damaged
    // (a zero byte counts too); parsing still goes on below.
    m_DamagedLine = 0;
    int line = 1;
    for (const char c : text)
    {
        const unsigned char u = static_cast<unsigned char>(c);
        if ((u < 0x20 && !IsSpace(c)) || u == 0x7f)
        {
            m_DamagedLine = line;
            break;
        }
        if (c == '\n')
            ++line;
    }
    // Lines are taken in pieces of at most 2,046 characters; each piece of a
    // longer line counts as a line of its own.
    char buffer[2048];
    int lineNumber = 0;
    CNaloIniSection* current = nullptr;
    size_t at = 0;
    while (at < text.size())
    {
        size_t n = 0;
        // A piece ends after its newline or after 2,046 bytes; a line of exactly 2,046 characters
        // gives two pieces, the second a lone newline that ParseLine skips, and every later line
        // number runs one ahead.
        while (n < 2046 && at + n < text.size())
            if (text[at + n++] == '\n')
                break;
        std::memcpy(buffer, text.data() + at, n);
        buffer[n] = '\0';
        at += n;
        ParseLine(buffer, ++lineNumber, current);
    }
}

// The index is cleared with the sections because it holds positions into m_Sections.
void CNaloIniFile::Reparse()
{
    for (int i = 0; i < m_Sections.Count(); ++i)
        delete m_Sections[i];
    m_Sections.Clear();
    m_Index.Clear();
    m_Errors.clear();
    Parse();
}

void CNaloIniFile::ParseFromDisk()
{
    FILE* f = std::fopen(m_Name.c_str(), "r");
    if (f == nullptr)
    {
        m_Errors.push_back(NaloFormat("File not found '%s'", m_Name.c_str()));
        return;
    }
    char buffer[2048];
    int lineNumber = 0;
    CNaloIniSection* current = nullptr;
    // With 2047, fgets reads at most 2,046 characters, the same piece size that Parse uses.
    while (std::fgets(buffer, 2047, f) != nullptr)
    {
        // The position is checked after each read, so the piece that carries it past
        // NALO_INI_MAX_FILE_SIZE is not parsed.
        if (std::ftell(f) > NALO_INI_MAX_FILE_SIZE)
        {
            m_Errors.push_back(NaloFormat("File too large '%s'; the rest is not read", m_Name.c_str()));
            break;
        }
        ParseLine(buffer, ++lineNumber, current);
    }
    std::fclose(f);
}

void CNaloIniFile::ParseLine(char* a_Line, int a_LineNumber, CNaloIniSection*& a_Current)
{
    const char* p = a_Line;
    while (*p != '\0' && IsSpace(*p))
        ++p;
    if (*p == '\0' || *p == ';')
        return;

    if (*p == '[')
    {
        ++p;
        const char* start = p;
        // Blanks right after '[' stay in the name; only trailing ones are cut, and anything after
        // ']' is ignored.
        while (!IsLineEnd(*p) && *p != ']')
            ++p;
        if (*p != ']')
        {
            m_Errors.push_back(NaloFormat("Syntax error at line %d; expected ']'", a_LineNumber));
            return;
        }
        std::string name(start, WithoutTrailingSpace(start, p));
        if (EmptyOrSpacesOnly(name))
        {
            m_Errors.push_back(NaloFormat("Syntax error at line %d; empty section name", a_LineNumber));
            return;
        }
        CNaloIniSection* section = new CNaloIniSection(std::move(name));
        // AddSection has already listed its own duplicate message; this one adds the line number,
        // and the settings that follow go to the section that was current before.
        if (AddSection(section))
            a_Current = section;
        else
        {
            delete section;
            m_Errors.push_back(NaloFormat("Syntax error at line %d; duplicate section", a_LineNumber));
        }
        return;
    }

    // Any other line not starting with a letter, such as one starting with '#' or a digit, is
    // skipped without an error.
    if (!IsLetter(*p))
        return;
    if (a_Current == nullptr)
    {
        m_Errors.push_back(NaloFormat("Syntax error at line %d; setting without section", a_LineNumber));
        return;
    }
    const char* start = p;
    // The name runs to the first '=', so a value may hold '=': "Key = a=b" gives name "Key" and
    // value "a=b".
    while (!IsLineEnd(*p) && *p != '=')
        ++p;
    const char* stop = WithoutTrailingSpace(start, p);
    if (*p != '=')
    {
        m_Errors.push_back(NaloFormat("Syntax error at line %d; expected '='", a_LineNumber));
        return;
    }
    ++p;
    while (!IsLineEnd(*p) && IsSpace(*p))
        ++p;
    const char* valueStart = p;
    while (!IsLineEnd(*p))
        ++p;
    // The value loses leading and trailing blanks and may be empty; a repeated name within one
    // section is refused by AddSetting and listed with its message.
    if (a_Current->AddSetting(std::string(start, stop), std::string(valueStart, WithoutTrailingSpace(valueStart, p))) ==
        nullptr)
        m_Errors.push_back(NaloFormat("Syntax error at line %d; %s", a_LineNumber,
                                      a_Current->GetLastError().c_str()));
}
