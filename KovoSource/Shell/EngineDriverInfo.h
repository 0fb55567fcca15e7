// One render driver the engine found, with its modes and the kind flags
// taken from its names.
#pragma once

#include <string>
#include <vector>

struct Driver;
struct DriverMode;

struct CEngineDriverInfo
{
    Driver* m_EngineDriver = nullptr;
    std::string m_EngineName; // as the engine gives it
    // Shown in the dialog and stored in Engine/Driver: "RGB " before the
    // engine name for an RGB driver; at most 127 characters.
    std::string m_DriverName;
    int m_DriverNumber = -1; // 0 Glide, 1 Software, 2 D3D, 3 D3D-RGB
    std::vector<DriverMode*> m_Modes;
    std::vector<std::string> m_ModeName;
    bool m_IsWindowed = false;
    bool m_IsSoftware = false;
    bool m_IsRGB = false;
    bool m_IsGlide = false;
    bool m_IsD3D = false;
    bool m_IsPrimary = false;

    int GetNrModes() const { return static_cast<int>(m_Modes.size()); }

    // Sets the kind flags from the driver's name and its library file name;
    // the tests ignore case.
    void Classify(const std::string& a_FileName);
};
