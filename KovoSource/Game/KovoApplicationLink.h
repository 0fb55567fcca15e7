// What game objects and sub-levels ask of the application (CKovoApplication):
// its problem reports and its low-end setting. The application installs
// itself when it is made; until then the reports go to both log files
// uncounted, and the computer counts as a normal one.
#pragma once

#include <string>

class CKovoApplicationLink
{
public:
    virtual ~CKovoApplicationLink() = default;

    // Each counts one problem and writes the error report "%s (%d) : %s\n":
    // with the application's own source place, or with the caller's.
    virtual void ReportError(const std::string& a_Text) = 0;
    virtual void ReportWarning(const std::string& a_Text) = 0;
    virtual void ReportErrorAt(const char* a_File, int a_Line, const std::string& a_Text) = 0;

    // The setting Run/IsLowEndPC read as an integer, not 0.
    virtual bool IsLowEndPC() = 0;

    // The installed application, or the default above. Install returns the
    // previous one; null puts the default back.
    static CKovoApplicationLink* Install(CKovoApplicationLink* a_Application);
    static CKovoApplicationLink& Get();
};
