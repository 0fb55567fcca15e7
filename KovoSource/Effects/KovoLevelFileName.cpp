// File names from level entities stay inside their resource folder.
#include "KovoLevelFileName.h"

bool CKovoLevelFileName::IsInsideFolder(const char* a_Name)
{
    // A null name fails without building a string.
    return a_Name != nullptr && IsInsideFolder(std::string(a_Name));
}

bool CKovoLevelFileName::IsInsideFolder(const std::string& a_Name)
{
    if (a_Name.empty() || a_Name.front() == '\\' || a_Name.front() == '/')
        return false;
    size_t partStart = 0;
    // The loop runs one step past the end and treats that step as a separator, so the last part
    // also gets the ".." test.
    for (size_t i = 0; i <= a_Name.size(); ++i)
    {
        const char c = i < a_Name.size() ? a_Name[i] : '\\';
        if (static_cast<unsigned char>(c) < 32 || c == ':')
            return false;
        if (c == '\\' || c == '/')
        {
            // Only a part that is exactly ".." fails here: "maps/../x" is rejected when i reaches
            // the second slash, while "..a/x" passes.
            if (a_Name.compare(partStart, i - partStart, "..") == 0)
                return false;
            partStart = i + 1;
        }
    }
    return true;
}
