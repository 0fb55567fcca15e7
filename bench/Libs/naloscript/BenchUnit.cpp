// Loads a benchmark's unit.
#include "BenchUnit.h"

#include "UnitBuilder/UnitBuilder.h"

void CBenchUnit::Open(UnitBuilder::CUnitBuilder& a_Builder, const std::string& a_Class, const std::string& a_Handler)
{
    m_Ok = a_Builder.Finish();
    m_Bytes = a_Builder.ObjectFile();
    m_Unit.OpenObjectData(m_Bytes.data(), m_Bytes.size(), m_Table);
    m_Handler = m_Unit.FindEventHandler(a_Class, a_Handler);
}

bool CBenchUnit::Run(int32_t a_Argument)
{
    return m_Unit.CallEventHandler(NSHandle{1}, m_Handler, CNSArgList(CNSVnt(a_Argument)));
}
