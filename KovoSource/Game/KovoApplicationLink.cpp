// The installed application and the stand-in used before one exists.
#include "KovoApplicationLink.h"

#include "NaloTrace.h"

namespace
{
// Before the application exists nothing counts problems; they still reach
// both log files.
class CNoApplication : public CKovoApplicationLink
{
public:
    void ReportError(const std::string& a_Text) override { NaloError(__FILE__, __LINE__, a_Text); }
    void ReportWarning(const std::string& a_Text) override { NaloError(__FILE__, __LINE__, a_Text); }
    void ReportErrorAt(const char* a_File, int a_Line, const std::string& a_Text) override
    {
        NaloError(a_File, a_Line, a_Text);
    }
    bool IsLowEndPC() override { return false; }
};

CNoApplication g_NoApplication;
CKovoApplicationLink* g_Application = nullptr;
} // namespace

CKovoApplicationLink* CKovoApplicationLink::Install(CKovoApplicationLink* a_Application)
{
    CKovoApplicationLink* previous = g_Application;
    g_Application = a_Application;
    return previous;
}

CKovoApplicationLink& CKovoApplicationLink::Get()
{
    return g_Application != nullptr ? *g_Application : g_NoApplication;
}
