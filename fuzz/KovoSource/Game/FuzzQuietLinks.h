// For the game's fuzz targets: an application that swallows reports, and a
// private working folder per process, entered once.
#pragma once

#include "KovoApplicationLink.h"

#include "NaloReportError.h"

#include "FuzzTempFolder.h"

#include <filesystem>
#include <string>
#include <unistd.h>

class CQuietApplication : public CKovoApplicationLink
{
public:
    void ReportError(const std::string&) override {}
    void ReportWarning(const std::string&) override {}
    void ReportErrorAt(const char*, int, const std::string&) override {}
    bool IsLowEndPC() override { return false; }
};

// Makes "<process folder>/kovo_<a_Tag>_fuzz/<a_SubFolder>" (removed at exit),
// enters the first folder, installs a quiet application and silences the
// error reports.
inline void EnterQuietFuzzFolder(const std::string& a_Tag, const std::string& a_SubFolder)
{
    static CQuietApplication s_Application;
    const std::filesystem::path folder = FuzzTempFolder(a_Tag);
    std::filesystem::create_directories(folder / a_SubFolder);
    std::filesystem::current_path(folder);
    CKovoApplicationLink::Install(&s_Application);
    SetNaloReportErrorAtHook([](const char*, int, const std::string&) {});
}
