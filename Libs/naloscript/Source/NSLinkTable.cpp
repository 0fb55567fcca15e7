// The link table: adders for the host and the lookups of the link pass.
#include "NSLinkTable.h"

#include "NSLinkError.h"
#include "NSLog.h"

// The table's nil handle starts as 0 until CopyFrom overwrites it.
CNSLinkTable::CNSLinkTable() : m_Nil(NSHandle{0}) {}

CNSLinkTable::~CNSLinkTable() = default;

void CNSLinkTable::Add(std::unique_ptr<CNSBinding> a_Binding)
{
    // Duplicates are not checked. Lookups take the first binding with a matching name, so the
    // earlier one wins.
    m_Bindings.push_back(std::move(a_Binding));
}

void CNSLinkTable::CopyFrom(const CNSLinkTable& a_Other)
{
    // Existing bindings stay ahead of the copied clones, so on a name clash they win lookups. The
    // nil handle is replaced outright.
    m_Nil = a_Other.m_Nil;
    m_Bindings.reserve(m_Bindings.size() + a_Other.m_Bindings.size());
    for (const auto& binding : a_Other.m_Bindings)
        m_Bindings.push_back(binding->Clone());
}

void CNSLinkTable::AddFunction(const std::string& a_Name, NSNativeFunction a_Function)
{
    Add(std::make_unique<CNSFunctionBinding>(a_Name, a_Function));
}

void CNSLinkTable::AddMethod(const std::string& a_ClassName, const std::string& a_Name, NSNativeMethod a_Method)
{
    Add(std::make_unique<CNSMethodBinding>(a_ClassName, a_Name, a_Method));
}

void CNSLinkTable::AddConstObject(const std::string& a_Name, NSHandle a_Object)
{
    Add(std::make_unique<CNSConstObjectBinding>(a_Name, a_Object));
}

void CNSLinkTable::AddExternal(const std::string& a_Name, NSReadAccessor a_Read, NSWriteAccessor a_Write)
{
    // Each accessor is stored as an NSWord, and the last flag becomes the binding's pass-name
    // value that Find reports. The Named adders set it to true.
    Add(std::make_unique<CNSExternalBinding>(a_Name, NSFunctionToWord(a_Read), NSFunctionToWord(a_Write), false));
}

void CNSLinkTable::AddExternalNamed(const std::string& a_Name, NSReadAccessorNamed a_Read,
                                    NSWriteAccessorNamed a_Write)
{
    Add(std::make_unique<CNSExternalBinding>(a_Name, NSFunctionToWord(a_Read), NSFunctionToWord(a_Write), true));
}

void CNSLinkTable::AddExternalArray(const std::string& a_Name, NSArrayReadAccessor a_Read,
                                    NSArrayWriteAccessor a_Write)
{
    Add(std::make_unique<CNSExternalArrayBinding>(a_Name, NSFunctionToWord(a_Read), NSFunctionToWord(a_Write),
                                                  false));
}

void CNSLinkTable::AddExternalArrayNamed(const std::string& a_Name, NSArrayReadAccessorNamed a_Read,
                                         NSArrayWriteAccessorNamed a_Write)
{
    Add(std::make_unique<CNSExternalArrayBinding>(a_Name, NSFunctionToWord(a_Read), NSFunctionToWord(a_Write),
                                                  true));
}

void CNSLinkTable::AddMember(const std::string& a_ClassName, const std::string& a_Name,
                             NSMemberReadAccessor a_Read, NSMemberWriteAccessor a_Write)
{
    Add(std::make_unique<CNSMemberVarBinding>(a_ClassName, a_Name, NSFunctionToWord(a_Read),
                                              NSFunctionToWord(a_Write), false));
}

void CNSLinkTable::AddMemberNamed(const std::string& a_ClassName, const std::string& a_Name,
                                  NSMemberReadAccessorNamed a_Read, NSMemberWriteAccessorNamed a_Write)
{
    Add(std::make_unique<CNSMemberVarBinding>(a_ClassName, a_Name, NSFunctionToWord(a_Read),
                                              NSFunctionToWord(a_Write), true));
}

void CNSLinkTable::AddMemberArray(const std::string& a_ClassName, const std::string& a_Name,
                                  NSMemberArrayReadAccessor a_Read, NSMemberArrayWriteAccessor a_Write)
{
    Add(std::make_unique<CNSMemberArrayBinding>(a_ClassName, a_Name, NSFunctionToWord(a_Read),
                                                NSFunctionToWord(a_Write), false));
}

void CNSLinkTable::AddMemberArrayNamed(const std::string& a_ClassName, const std::string& a_Name,
                                       NSMemberArrayReadAccessorNamed a_Read, NSMemberArrayWriteAccessorNamed a_Write)
{
    Add(std::make_unique<CNSMemberArrayBinding>(a_ClassName, a_Name, NSFunctionToWord(a_Read),
                                                NSFunctionToWord(a_Write), true));
}

namespace
{
void Store(const CNSBinding& a_Binding, NSWord& a_Function, NSWord* a_Value, bool* a_PassName)
{
    // The function word is always written. The value and the pass-name flag are written only when
    // the caller passes a place for them.
    a_Function = a_Binding.GetFunction();
    if (a_Value)
        *a_Value = a_Binding.GetValue();
    if (a_PassName)
        *a_PassName = a_Binding.GetPassName();
}
}  // namespace

bool CNSLinkTable::Find(int32_t a_Kind, const std::string& a_Name, NSWord& a_Function, NSWord* a_Value,
                        bool* a_PassName) const
{
    for (const auto& binding : m_Bindings)
    {
        // Member bindings, those with a class name, are skipped. The name comparison ignores case.
        if (!binding->GetClassName().empty() || !NSEqualNoCase(binding->GetName(), a_Name))
            continue;
        // The first binding with a matching name decides the lookup. A wrong kind records one link
        // error and does not go on to later bindings of the same name.
        if (binding->GetKind() != a_Kind)
        {
            NSAddLinkError(NSLERR_WRONG_TYPE, "Item has wrong type: " + a_Name, a_Name);
            return false;
        }
        Store(*binding, a_Function, a_Value, a_PassName);
        return true;
    }
    // Every failed lookup records exactly one error and returns false. The errors collect in the
    // shared list until NSThrowLinkErrors.
    NSAddLinkError(NSLERR_NOT_FOUND, "Item not found: " + a_Name, a_Name);
    return false;
}

bool CNSLinkTable::FindMember(int32_t a_Kind, const std::string& a_ClassName, const std::string& a_MemberName,
                              NSWord& a_Function, NSWord* a_Value, bool* a_PassName) const
{
    for (const auto& binding : m_Bindings)
    {
        // The class name and the member name must both match, ignoring case. The error messages
        // name the member as "Class.Member".
        if (!NSEqualNoCase(binding->GetClassName(), a_ClassName) || !NSEqualNoCase(binding->GetName(), a_MemberName))
            continue;
        if (binding->GetKind() != a_Kind)
        {
            NSAddMemberLinkError(NSLERR_WRONG_TYPE, "Item has wrong type: " + a_ClassName + "." + a_MemberName,
                                 a_ClassName, a_MemberName);
            return false;
        }
        Store(*binding, a_Function, a_Value, a_PassName);
        return true;
    }
    NSAddMemberLinkError(NSLERR_NOT_FOUND, "Item not found: " + a_ClassName + "." + a_MemberName, a_ClassName,
                         a_MemberName);
    return false;
}

CNSLinkTable& NSBuiltinTable()
{
    // One table is created on first use and shared by every caller in the process.
    static CNSLinkTable s_Table;
    return s_Table;
}

namespace
{
// The runtime nil is kept apart from each table's own nil handle and stays 0 until NSSetRuntimeNil
// is called.
NSHandle s_RuntimeNil{0};
}

void NSSetRuntimeNil(NSHandle a_Nil)
{
    s_RuntimeNil = a_Nil;
}

NSHandle NSGetRuntimeNil()
{
    return s_RuntimeNil;
}
