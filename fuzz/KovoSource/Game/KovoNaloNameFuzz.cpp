// NaloNames come from level entities: any text must give words of letters,
// digits and "_" joined by single blanks, and a name made valid must stay as
// it is, without a report, when it is made valid again.
#include "KovoApplicationLink.h"
#include "KovoGameObject.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
class CCountingApplication : public CKovoApplicationLink
{
public:
    void ReportError(const std::string&) override { ++m_Reports; }
    void ReportWarning(const std::string&) override { ++m_Reports; }
    void ReportErrorAt(const char*, int, const std::string&) override { ++m_Reports; }
    bool IsLowEndPC() override { return false; }
    int m_Reports = 0;
};

bool IsWordChar(char a_C)
{
    return (a_C >= 'a' && a_C <= 'z') || (a_C >= 'A' && a_C <= 'Z') || (a_C >= '0' && a_C <= '9') || a_C == '_';
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_Data, size_t a_Size)
{
    static CCountingApplication s_Application;
    CKovoApplicationLink::Install(&s_Application);
    const std::string input(reinterpret_cast<const char*>(a_Data), a_Size);
    const std::string result = CKovoGO::MakeValidNaloName(input);
    for (size_t i = 0; i < result.size(); ++i)
    {
        const bool blankOk = result[i] == ' ' && i > 0 && i + 1 < result.size() && result[i - 1] != ' ';
        if (!IsWordChar(result[i]) && !blankOk)
            std::abort();
    }
    const int reports = s_Application.m_Reports;
    if (CKovoGO::MakeValidNaloName(result) != result || s_Application.m_Reports != reports)
        std::abort();
    return 0;
}
