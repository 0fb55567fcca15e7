// Loads a benchmark's unit.
#include "BenchUnit.h"

#include "NSCallable.h"
#include "UnitBuilder/UnitBuilder.h"

// Shared by every CBenchUnit because the static Keep has no object to write to, so the last unit
// run wins; -1 means nothing has been kept since the last Run.
int32_t CBenchUnit::s_Kept = -1;

CBenchUnit::CBenchUnit()
{
    // The name has to match the one AddKeep declares, since OpenObjectData binds the unit's native
    // Keep through this table.
    m_Table.AddFunction("Keep", Keep);
}

CNSNativeFunction* CBenchUnit::AddKeep(UnitBuilder::CUnitBuilder& a_Builder)
{
    return a_Builder.AddNativeFunction("Keep", NST_VOID, {{"value", NST_INT}});
}

CNSVnt CBenchUnit::Keep(const CNSArgList& a_Args)
{
    s_Kept = a_Args[0].GetInt();
    return CNSVnt();
}

void CBenchUnit::Open(UnitBuilder::CUnitBuilder& a_Builder, const std::string& a_Class, const std::string& a_Handler)
{
    // Finish runs before ObjectFile so the object file holds the completed unit; the bytes stay in
    // a member that lives as long as m_Unit.
    m_Ok = a_Builder.Finish();
    m_Bytes = a_Builder.ObjectFile();
    m_Unit.OpenObjectData(m_Bytes.data(), m_Bytes.size(), m_Table);
    m_Handler = m_Unit.FindEventHandler(a_Class, a_Handler);
}

bool CBenchUnit::Run(int32_t a_Argument)
{
    // Reset first so a handler that fails before calling Keep leaves -1 rather than the previous
    // run's result.
    s_Kept = -1;
    return m_Unit.CallEventHandler(NSHandle{1}, m_Handler, CNSArgList(CNSVnt(a_Argument)));
}
