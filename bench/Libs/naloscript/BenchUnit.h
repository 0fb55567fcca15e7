// A unit a benchmark builds with the unit builder, written and loaded as a
// host would, and the event handler it times.
#pragma once

#include <Nalo-Script>

#include <cstdint>
#include <string>
#include <vector>

class CNSEventHandler;
class CNSNativeFunction;

namespace UnitBuilder
{
class CUnitBuilder;
}

class CBenchUnit
{
public:
    // The host function Keep(Int value), through which the unit hands back
    // its result, is bound for every unit.
    CBenchUnit();
    // Declares Keep in the builder's unit.
    static CNSNativeFunction* AddKeep(UnitBuilder::CUnitBuilder& a_Builder);
    // The value the last run kept (-1 before one did).
    int32_t Kept() const { return s_Kept; }

    // Finishes the builder's unit, loads its object file and finds the handler.
    void Open(UnitBuilder::CUnitBuilder& a_Builder, const std::string& a_Class, const std::string& a_Handler);
    bool Ok() const { return m_Ok && m_Handler; }
    // Calls the handler with one Int for object 1.
    bool Run(int32_t a_Argument);

private:
    static CNSVnt Keep(const CNSArgList& a_Args);
    static int32_t s_Kept;

    CNSLinkTable m_Table;
    std::vector<uint8_t> m_Bytes;
    CNSUnit m_Unit;
    CNSEventHandler* m_Handler = nullptr;
    bool m_Ok = false;
};
