// Settings read as a setting reads them (the same file names, parser and
// length), for a check made before the run may write anything: the files are
// parsed here on their own, a missing key writes no default, and a damaged
// file is not reported (the run reports it when it reads the file).
#pragma once

#include <memory>
#include <string>
#include <vector>

class CNaloIniFile;

class CNaloIniPeek
{
public:
    CNaloIniPeek();
    ~CNaloIniPeek();
    CNaloIniPeek(const CNaloIniPeek&) = delete;
    CNaloIniPeek& operator=(const CNaloIniPeek&) = delete;

    // The value of a_Key in a_Section of a_IniFileName (empty: the default
    // settings file), cut to a setting's length; false when the key is
    // missing. Each file is read once, at its first request.
    bool Find(const std::string& a_IniFileName, const std::string& a_Section, const std::string& a_Key,
              std::string& a_Value);
    // The value, or a_Default when the key is missing.
    std::string Read(const std::string& a_IniFileName, const std::string& a_Section, const std::string& a_Key,
                     const std::string& a_Default);

private:
    std::vector<std::unique_ptr<CNaloIniFile>> m_Files;
};
