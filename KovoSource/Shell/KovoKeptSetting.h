// A setting's value kept between reads for code that asks for it far more
// often than it changes (file names made from a folder or language setting).
// Inside a settings burst the value holds while the file it was read from
// keeps its text; outside a burst every read asks the file again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class CKovoKeptSetting
{
public:
    // The value kept for a setting of a_File, or null when it must be read
    // again: no burst, another file, or the file's text changed since.
    const std::string* Find(const std::string& a_File);
    // Keeps a_Value, just read from a_File (after the setting that read it
    // is gone, so a default it wrote counts as the file's text).
    void Keep(const std::string& a_File, const std::string& a_Value);

private:
    uint64_t m_Stamp = 0; // 0: nothing kept
    std::string m_File;
    std::shared_ptr<const std::string> m_Path;
    uint64_t m_Version = 0;
    std::string m_Value;
};
