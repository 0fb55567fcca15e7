// Reads an arbitrary settings file through typed settings as the program's
// files are read (integers, switches, texts and floats with their ranges):
// no failed check, every float inside its range, and what a setting writes
// back reads back the same in a later run.
#include "FuzzInputFile.h"

#include "NaloException.h"
#include "NaloFloatSetting.h"
#include "NaloIniFileSystem.h"
#include "NaloReportError.h"
#include "NaloSetting.h"

#include "Runtime/PlatformProfile.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
void Ignore(const char*, int, const std::string&)
{
}

struct FloatKey
{
    const char* Section;
    const char* Name;
    float Default, Minimum, Maximum;
};

const FloatKey c_Floats[] = {
    {"Sound", "Volume", 1.0f, 0.0f, 1.0f},        {"Camera-PlayerCamera", "FieldOfView", 1.36f, 0.1f, 3.0f},
    {"Player", "Speed", 300.0f, 0.0f, 10000.0f}, {"Wobble", "Amplitude", 0.5f, -10.0f, 10.0f},
    {"Mouse", "Sensitivity", 100.0f, 1.0f, 1000.0f},
};
const char* const c_Ints[][2] = {{"Debug", "DebugFileNumber"}, {"Display", "Mode"}, {"Item", "Count"},
                                  {"WayPointSystem", "MaxLinks"},  {"Run", "IsLowEndPC"}, {"Sound", "allowed"}};

struct Values
{
    std::vector<float> Floats;
    std::vector<int> Ints;
    std::vector<std::string> Texts;
};

Values ReadAll(const std::string& a_File)
{
    Values values;
    for (const FloatKey& key : c_Floats)
    {
        CNaloFloatSetting setting(key.Name, key.Section, key.Default, key.Minimum, key.Maximum, a_File);
        const float value = setting.GetFloat();
        if (!(value >= key.Minimum && value <= key.Maximum))
            std::abort();
        values.Floats.push_back(value);
    }
    for (const auto& key : c_Ints)
    {
        CNaloSetting setting(key[1], key[0], 3, a_File);
        values.Ints.push_back(setting.GetInt());
        values.Texts.push_back(setting.GetValue());
    }
    return values;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_Data, size_t a_Size)
{
    static const std::string file = [] {
        SetNaloReportErrorAtHook(&Ignore);
        return FuzzInputFileName("typed", ".ini");
    }();
    // The program's own settings (debug switches) land in a folder of this
    // process, entered for each input only: the fuzzer's own paths stay.
    static const std::filesystem::path folder = FuzzDataFolder("typed");
    const std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    {
        CPlatformProfileBurst burst;
        if (!WriteFuzzInputFile(file, a_Data, a_Size))
            std::abort();
        CNaloIniFileSystem::DeleteInstance();
        try
        {
            const Values first = ReadAll(file);
            // The settings wrote their corrected values back; a later run reads them.
            CNaloIniFileSystem::DeleteInstance();
            const Values second = ReadAll(file);
            if (first.Floats != second.Floats || first.Ints != second.Ints)
                std::abort();
        }
        catch (const CNaloException&)
        {
            std::abort();
        }
    }
    // What the settings keep of this input goes now, after its burst wrote it:
    // an input that ends holding more blocks than it began with is run again
    // for a leak check.
    CNaloIniFileSystem::DeleteInstance();
    std::filesystem::current_path(old);
    return 0;
}
