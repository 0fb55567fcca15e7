// The binding descriptor classes: one small class per descriptor kind.
#include "NSBinding.h"

// The kind is stored exactly as given. Subclasses either fix it in their own constructor or pass
// through the value their caller chose.
CNSBinding::CNSBinding(const std::string& a_Name, int32_t a_Kind, bool a_PassName)
    : m_Name(a_Name), m_Kind(a_Kind), m_PassName(a_PassName)
{
}

CNSBinding::~CNSBinding() = default;

// A binding with no class answers with an empty string. CNSMemberBinding replaces this with the
// class name it was built with.
std::string CNSBinding::GetClassName() const
{
    return std::string();
}

// Returns 0 here; nothing in this base class holds a value to return.
NSWord CNSBinding::GetValue() const
{
    return 0;
}

CNSMemberBinding::CNSMemberBinding(const std::string& a_ClassName, const std::string& a_Name, int32_t a_Kind,
                                   bool a_PassName)
    : CNSBinding(a_Name, a_Kind, a_PassName), m_ClassName(a_ClassName)
{
}

std::string CNSMemberBinding::GetClassName() const
{
    return m_ClassName;
}

// The read and write words are stored unchanged. The kind comes from the caller, which is how
// CNSExternalArrayBinding reuses this constructor with NSBK_EXTERNAL_ARRAY.
CNSExternalBinding::CNSExternalBinding(const std::string& a_Name, NSWord a_Read, NSWord a_Write, bool a_PassName,
                                       int32_t a_Kind)
    : CNSGlobalBinding(a_Name, a_Kind, a_PassName), m_Read(a_Read), m_Write(a_Write)
{
}

// make_unique of the concrete class copy-constructs from *this, so the clone keeps its dynamic
// type and every field (name, kind, pass-name flag, read and write words). Each Clone below
// follows the same pattern for its own class.
std::unique_ptr<CNSBinding> CNSExternalBinding::Clone() const
{
    return std::make_unique<CNSExternalBinding>(*this);
}

CNSExternalArrayBinding::CNSExternalArrayBinding(const std::string& a_Name, NSWord a_Read, NSWord a_Write,
                                                 bool a_PassName)
    : CNSExternalBinding(a_Name, a_Read, a_Write, a_PassName, NSBK_EXTERNAL_ARRAY)
{
}

std::unique_ptr<CNSBinding> CNSExternalArrayBinding::Clone() const
{
    return std::make_unique<CNSExternalArrayBinding>(*this);
}

// The kind is fixed to NSBK_FUNCTION and pass-name to false, so a caller only supplies the name
// and the function pointer.
CNSFunctionBinding::CNSFunctionBinding(const std::string& a_Name, NSNativeFunction a_Function)
    : CNSGlobalBinding(a_Name, NSBK_FUNCTION, false), m_Function(a_Function)
{
}

std::unique_ptr<CNSBinding> CNSFunctionBinding::Clone() const
{
    return std::make_unique<CNSFunctionBinding>(*this);
}

CNSConstObjectBinding::CNSConstObjectBinding(const std::string& a_Name, NSHandle a_Object)
    : CNSGlobalBinding(a_Name, NSBK_CONST_OBJECT, false), m_Object(a_Object)
{
}

std::unique_ptr<CNSBinding> CNSConstObjectBinding::Clone() const
{
    return std::make_unique<CNSConstObjectBinding>(*this);
}

// The kind is a parameter so that CNSMemberArrayBinding can reuse this constructor with
// NSBK_MEMBER_ARRAY. The class name goes to CNSMemberBinding.
CNSMemberVarBinding::CNSMemberVarBinding(const std::string& a_ClassName, const std::string& a_Name, NSWord a_Read,
                                         NSWord a_Write, bool a_PassName, int32_t a_Kind)
    : CNSMemberBinding(a_ClassName, a_Name, a_Kind, a_PassName), m_Read(a_Read), m_Write(a_Write)
{
}

std::unique_ptr<CNSBinding> CNSMemberVarBinding::Clone() const
{
    return std::make_unique<CNSMemberVarBinding>(*this);
}

CNSMemberArrayBinding::CNSMemberArrayBinding(const std::string& a_ClassName, const std::string& a_Name,
                                             NSWord a_Read, NSWord a_Write, bool a_PassName)
    : CNSMemberVarBinding(a_ClassName, a_Name, a_Read, a_Write, a_PassName, NSBK_MEMBER_ARRAY)
{
}

std::unique_ptr<CNSBinding> CNSMemberArrayBinding::Clone() const
{
    return std::make_unique<CNSMemberArrayBinding>(*this);
}

// The kind is fixed to NSBK_METHOD and pass-name to false. The class name and method name go to
// CNSMemberBinding.
CNSMethodBinding::CNSMethodBinding(const std::string& a_ClassName, const std::string& a_Name,
                                   NSNativeMethod a_Method)
    : CNSMemberBinding(a_ClassName, a_Name, NSBK_METHOD, false), m_Method(a_Method)
{
}

std::unique_ptr<CNSBinding> CNSMethodBinding::Clone() const
{
    return std::make_unique<CNSMethodBinding>(*this);
}
