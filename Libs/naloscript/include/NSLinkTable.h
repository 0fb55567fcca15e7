// The link table: the host's list of binding descriptors that the link pass
// searches, by name and kind, for every unbound item of a unit.
#pragma once

#include "NSBinding.h"

#include <memory>
#include <string>
#include <vector>

class CNSLinkTable
{
public:
    CNSLinkTable();
    virtual ~CNSLinkTable();
    // Tables are copied only deeply, through CopyFrom.
    CNSLinkTable(const CNSLinkTable&) = delete;
    CNSLinkTable& operator=(const CNSLinkTable&) = delete;

    // The handle that stands for no object (the game sets 0).
    void SetNil(NSHandle a_Nil) { m_Nil = a_Nil; }
    NSHandle GetNil() const { return m_Nil; }

    // Copies the NIL handle and appends a clone of every descriptor, in order.
    void CopyFrom(const CNSLinkTable& a_Other);

    // The adders validate nothing; for a name added twice the earlier entry wins.
    void AddFunction(const std::string& a_Name, NSNativeFunction a_Function);
    void AddMethod(const std::string& a_ClassName, const std::string& a_Name, NSNativeMethod a_Method);
    void AddConstObject(const std::string& a_Name, NSHandle a_Object);
    void AddExternal(const std::string& a_Name, NSReadAccessor a_Read, NSWriteAccessor a_Write);
    void AddExternalNamed(const std::string& a_Name, NSReadAccessorNamed a_Read, NSWriteAccessorNamed a_Write);
    void AddExternalArray(const std::string& a_Name, NSArrayReadAccessor a_Read, NSArrayWriteAccessor a_Write);
    void AddExternalArrayNamed(const std::string& a_Name, NSArrayReadAccessorNamed a_Read,
                               NSArrayWriteAccessorNamed a_Write);
    void AddMember(const std::string& a_ClassName, const std::string& a_Name, NSMemberReadAccessor a_Read,
                   NSMemberWriteAccessor a_Write);
    void AddMemberNamed(const std::string& a_ClassName, const std::string& a_Name, NSMemberReadAccessorNamed a_Read,
                        NSMemberWriteAccessorNamed a_Write);
    void AddMemberArray(const std::string& a_ClassName, const std::string& a_Name, NSMemberArrayReadAccessor a_Read,
                        NSMemberArrayWriteAccessor a_Write);
    void AddMemberArrayNamed(const std::string& a_ClassName, const std::string& a_Name,
                             NSMemberArrayReadAccessorNamed a_Read, NSMemberArrayWriteAccessorNamed a_Write);

    // Link-time lookups, names compared without regard to case. The first
    // descriptor of the name decides: of the wanted kind, its words are stored
    // and true returned; of another kind, link error 5002; none, 5001.
    bool Find(int32_t a_Kind, const std::string& a_Name, NSWord& a_Function, NSWord* a_Value = nullptr,
              bool* a_PassName = nullptr) const;
    bool FindMember(int32_t a_Kind, const std::string& a_ClassName, const std::string& a_MemberName,
                    NSWord& a_Function, NSWord* a_Value = nullptr, bool* a_PassName = nullptr) const;

    int32_t Count() const { return static_cast<int32_t>(m_Bindings.size()); }
    const CNSBinding& Get(int32_t a_Index) const { return *m_Bindings.at(static_cast<size_t>(a_Index)); }

private:
    void Add(std::unique_ptr<CNSBinding> a_Binding);

    NSHandle m_Nil;
    std::vector<std::unique_ptr<CNSBinding>> m_Bindings;
};

// The library's own table of built-in functions (no NIL handle), filled once
// by RegisterBuiltinFunctions and shared by all units.
CNSLinkTable& NSBuiltinTable();

// The NIL handle published by the most recent link pass; methods and events
// refuse it.
void NSSetRuntimeNil(NSHandle a_Nil);
NSHandle NSGetRuntimeNil();
