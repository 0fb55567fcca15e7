// The runtime unit: root of a loaded unit's item tree, with its value stack;
// reading, link pass, globals, function execution, layout, dump and writing.
#pragma once

#include "NSItem.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CNSLinkTable;
class CNSValueStack;

class CNSRuntimeUnit : public CNSItem
{
public:
    // An empty unit for a producer of units: version 27, the current time, no value stack.
    CNSRuntimeUnit();
    ~CNSRuntimeUnit() override;

    // Reads the object file, links it, places the globals on a new value stack.
    void ConstructRuntimeUnit(CNSObjectReader& a_Reader, const CNSLinkTable& a_Table);
    void LinkRuntimeUnit(const CNSLinkTable& a_Table);
    // Runs a global function without arguments, if there is one; a runtime
    // error cuts the value stack back to where the call started.
    void ExecuteFunction(const std::string& a_Name);

    bool IsUnit() const override { return true; }
    void Layout() override;
    void Print(std::ostream& a_Stream) const override;
    void Write(CNSObjectWriter& a_Writer) const override;
    CNSItemList* ChildList(int32_t a_LevelKind) override;

    // The whole object file.
    std::vector<uint8_t> WriteObjectFile() const;

    CNSItem* FindClass(const std::string& a_Name) const { return m_Classes.Find(a_Name); }
    CNSItem* FindFunction(const std::string& a_Name) const;
    CNSItem* FindConstObject(const std::string& a_Name) const { return m_ConstObjects.Find(a_Name); }
    CNSItem* FindConst(const std::string& a_Name) const { return m_Constants.Find(a_Name); }
    CNSItem* FindVariable(const std::string& a_Name) const;
    bool IsNameUsed(const std::string& a_Name) const;
    bool IsNameUsedNoFunctions(const std::string& a_Name) const;

    int32_t GetVersion() const { return m_Version; }
    int32_t GetCompilationTime() const { return m_CompilationTime; }
    void SetCompilationTime(int32_t a_Time) { m_CompilationTime = a_Time; }
    CNSValueStack* GetValueStack() const { return m_Stack.get(); }

    CNSItemList& GetClasses() { return m_Classes; }
    CNSItemList& GetFunctions() { return m_Functions; }
    CNSItemList& GetGlobals() { return m_Globals; }
    CNSItemList& GetExternals() { return m_Externals; }
    CNSItemList& GetConstObjects() { return m_ConstObjects; }
    CNSItemList& GetConstants() { return m_Constants; }
    CNSItemList& GetAdditionalFunctions() { return m_AdditionalFunctions; }

private:
    void ReadUnit(CNSObjectReader& a_Reader);
    void Validate();

    int32_t m_Version;
    int32_t m_CompilationTime;
    CNSItemList m_Classes;
    CNSItemList m_Functions;
    CNSItemList m_Globals;
    CNSItemList m_Externals;
    CNSItemList m_ConstObjects;
    CNSItemList m_Constants;
    CNSItemList m_AdditionalFunctions;
    std::unique_ptr<CNSValueStack> m_Stack;
    int32_t m_GlobalsPlaced;  // globals on the stack, so a partly built unit removes only those
};
