// The render drivers and modes the engine found, and the rules that choose
// among them: automatically by fixed preferences, or the start values of the
// driver dialog. The table holds whatever number of drivers and modes the
// engine reports.
#pragma once

#include "EngineDriverInfo.h"

#include <string>
#include <vector>

struct geEngine;

class CKovoDriverTable
{
public:
    // The standard mode names, smallest first, that the nearest-mode search walks.
    static constexpr int NR_STANDARD_MODES = 12;
    static const char* const STANDARD_MODES[NR_STANDARD_MODES];

    // Empties the table and fills it from the engine's driver system (which
    // a_DriverSystem receives); false when the engine has no driver system
    // or lists no driver.
    bool Query(geEngine* a_Engine, geEngine*& a_DriverSystem);
    void Clear() { m_Drivers.clear(); }
    // Adds an entry as it stands (tests build tables by hand).
    void Add(const CEngineDriverInfo& a_Driver) { m_Drivers.push_back(a_Driver); }

    int Count() const { return static_cast<int>(m_Drivers.size()); }
    const CEngineDriverInfo& operator[](int a_Index) const;

    // Exact comparison without regard to case with m_DriverName or m_ModeName; -1 when none.
    int FindDriverByName(const std::string& a_Name) const;
    int FindModeByName(int a_Driver, const std::string& a_Name) const;

    // The first mode whose name contains a_Text (with case); -1 and false when none.
    bool FindMode(int a_Driver, int& a_Mode, const char* a_Text) const;
    // The first driver unless a later one is better: not software against a
    // software one, or a plain D3D driver against a primary one of the same kind.
    bool AutoSelectBestDriver(int& a_Driver) const;
    // a_SoftwareMode for a software driver, else a_OtherMode; when the driver
    // lacks it, the nearest standard mode it has.
    bool AutoSelectBestMode(int a_Driver, int& a_Mode, const char* a_SoftwareMode, const char* a_OtherMode) const;

    // The dialog's mode for a driver it has just selected.
    int GetDefaultModeForDriver(int a_Driver) const;
    // The first mode whose name contains the most of a_First and a_Second; 0 when none does.
    int FindBestMatchingMode(int a_Driver, const char* a_First, const char* a_Second) const;

private:
    std::vector<CEngineDriverInfo> m_Drivers;
};
