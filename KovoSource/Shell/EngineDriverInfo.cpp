// Classifying a driver by the words in its names.
#include "EngineDriverInfo.h"

#include <cctype>

namespace
{
// An upper-case copy, so Classify's word tests ignore case; each byte goes to toupper as unsigned
// char, because a negative char value is outside its range.
std::string Upper(const std::string& a_Text)
{
    std::string result = a_Text;
    for (char& c : result)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

bool Contains(const std::string& a_Text, const char* a_Word)
{
    return a_Text.find(a_Word) != std::string::npos;
}
} // namespace

void CEngineDriverInfo::Classify(const std::string& a_FileName)
{
    const std::string name = Upper(m_EngineName);
    const std::string file = Upper(a_FileName);
    m_IsSoftware = Contains(name, "SOFTWARE");
    // Windowed needs the software flag as well: "WINDOW" in the name alone sets nothing. In the
    // same way, primary below needs "D3D" in the file name.
    m_IsWindowed = m_IsSoftware && Contains(name, "WINDOW");
    m_IsRGB = Contains(file, "RGB");
    m_IsGlide = Contains(file, "GLIDE");
    m_IsD3D = Contains(file, "D3D");
    m_IsPrimary = m_IsD3D && Contains(name, "PRIMA");
}
