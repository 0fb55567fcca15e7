// Binding descriptors: each binds one script-visible name (and, for members,
// its class) to a native function, accessor pair or object handle.
#pragma once

#include "NSVnt.h"

#include <cstdint>
#include <memory>
#include <string>

// Descriptor kinds; the link pass matches them besides the name.
enum : int32_t
{
    // Kind 0 is a global variable reached through a read and a write accessor. The pass-name flag
    // selects the Named shapes, which receive the variable's name first.
    NSBK_EXTERNAL = 0,
    NSBK_EXTERNAL_ARRAY = 1,
    NSBK_FUNCTION = 2,
    NSBK_MEMBER = 3,
    NSBK_MEMBER_ARRAY = 4,
    NSBK_METHOD = 5,
    // Kind 6 carries a fixed object handle in the function word instead of a function.
    NSBK_CONST_OBJECT = 6,
};

// One untyped word holds a native function of any shape below, or an object
// handle (kind 6); items turn it back with NSWordToFunction by kind and flag.
using NSWord = uintptr_t;

// The round trip is only defined when NSWordToFunction gets the same pointer type the word was
// made from. Calling through another shape is undefined behavior, so kind and flag must select the
// type.
template <class F>
NSWord NSFunctionToWord(F a_Function)
{
    return reinterpret_cast<NSWord>(a_Function);
}

template <class F>
F NSWordToFunction(NSWord a_Word)
{
    return reinterpret_cast<F>(a_Word);
}

// Native shapes.
using NSNativeFunction = CNSVnt (*)(const CNSArgList& a_Args);
using NSNativeMethod = CNSVnt (*)(NSHandle a_Object, const CNSArgList& a_Args);
// Kind 0 accessors, plain and with the variable's name first.
using NSReadAccessor = CNSVnt (*)();
using NSWriteAccessor = void (*)(const CNSVnt& a_Value);
using NSReadAccessorNamed = CNSVnt (*)(const std::string& a_Name);
using NSWriteAccessorNamed = void (*)(const std::string& a_Name, const CNSVnt& a_Value);
// Kind 1 accessors: the subscripts are already checked against the dimensions.
using NSArrayReadAccessor = CNSVnt (*)(const CNSIndexList& a_Indices);
using NSArrayWriteAccessor = void (*)(const CNSIndexList& a_Indices, const CNSVnt& a_Value);
using NSArrayReadAccessorNamed = CNSVnt (*)(const std::string& a_Name, const CNSIndexList& a_Indices);
using NSArrayWriteAccessorNamed = void (*)(const std::string& a_Name, const CNSIndexList& a_Indices,
                                           const CNSVnt& a_Value);
// Kinds 3 and 4: as kinds 0 and 1 with the object handle first.
using NSMemberReadAccessor = CNSVnt (*)(NSHandle a_Object);
using NSMemberWriteAccessor = void (*)(NSHandle a_Object, const CNSVnt& a_Value);
using NSMemberReadAccessorNamed = CNSVnt (*)(NSHandle a_Object, const std::string& a_Name);
using NSMemberWriteAccessorNamed = void (*)(NSHandle a_Object, const std::string& a_Name, const CNSVnt& a_Value);
using NSMemberArrayReadAccessor = CNSVnt (*)(NSHandle a_Object, const CNSIndexList& a_Indices);
using NSMemberArrayWriteAccessor = void (*)(NSHandle a_Object, const CNSIndexList& a_Indices,
                                            const CNSVnt& a_Value);
using NSMemberArrayReadAccessorNamed = CNSVnt (*)(NSHandle a_Object, const std::string& a_Name,
                                                  const CNSIndexList& a_Indices);
using NSMemberArrayWriteAccessorNamed = void (*)(NSHandle a_Object, const std::string& a_Name,
                                                 const CNSIndexList& a_Indices, const CNSVnt& a_Value);

// Abstract descriptor holding the name, kind and pass-name flag; subclasses supply one or two
// words through GetFunction and GetValue. Clone lets CNSLinkTable::CopyFrom copy the table deeply
// while each copy keeps its concrete type.
class CNSBinding
{
public:
    CNSBinding(const std::string& a_Name, int32_t a_Kind, bool a_PassName);
    virtual ~CNSBinding();
    // With assignment deleted, every subclass's implicit assignment is deleted too, so descriptors
    // can only be duplicated by construction.
    CNSBinding(const CNSBinding&) = default;
    CNSBinding& operator=(const CNSBinding&) = delete;

    virtual std::unique_ptr<CNSBinding> Clone() const = 0;
    virtual std::string GetClassName() const;  // empty for non-members
    // The first word is the read accessor for variables and arrays, the function or method pointer
    // for kinds 2 and 5, and the object handle for kind 6.
    virtual NSWord GetFunction() const = 0;
    // Overridden only by the external and member-variable descriptors, and so by their array
    // subclasses, which return their write accessor here.
    virtual NSWord GetValue() const;  // the second word; 0 where there is none

    const std::string& GetName() const { return m_Name; }
    int32_t GetKind() const { return m_Kind; }
    bool GetPassName() const { return m_PassName; }

private:
    std::string m_Name;
    int32_t m_Kind;
    bool m_PassName;
};

// Kinds 0, 1, 2 and 6.
class CNSGlobalBinding : public CNSBinding
{
public:
    using CNSBinding::CNSBinding;
};

// Kinds 3, 4 and 5: adds the class name.
class CNSMemberBinding : public CNSBinding
{
public:
    // Stores the class name that GetClassName returns; non-member descriptors get the empty name
    // from the base.
    CNSMemberBinding(const std::string& a_ClassName, const std::string& a_Name, int32_t a_Kind, bool a_PassName);
    std::string GetClassName() const override;

private:
    std::string m_ClassName;
};

// Concrete descriptors; the words are stored as given.
class CNSExternalBinding : public CNSGlobalBinding
{
public:
    // The defaulted kind covers plain externals, while a subclass reusing both words can pass
    // another kind.
    CNSExternalBinding(const std::string& a_Name, NSWord a_Read, NSWord a_Write, bool a_PassName,
                       int32_t a_Kind = NSBK_EXTERNAL);
    std::unique_ptr<CNSBinding> Clone() const override;
    NSWord GetFunction() const override { return m_Read; }
    NSWord GetValue() const override { return m_Write; }

private:
    NSWord m_Read;
    NSWord m_Write;
};

// Inherits both words and their getters; it overrides Clone because the inherited one belongs to
// the parent type.
class CNSExternalArrayBinding : public CNSExternalBinding
{
public:
    CNSExternalArrayBinding(const std::string& a_Name, NSWord a_Read, NSWord a_Write, bool a_PassName);
    std::unique_ptr<CNSBinding> Clone() const override;
};

class CNSFunctionBinding : public CNSGlobalBinding
{
public:
    // Takes no pass-name choice or second word; a function receives only the argument list, and
    // GetValue keeps the base behavior.
    CNSFunctionBinding(const std::string& a_Name, NSNativeFunction a_Function);
    std::unique_ptr<CNSBinding> Clone() const override;
    NSWord GetFunction() const override { return NSFunctionToWord(m_Function); }

private:
    NSNativeFunction m_Function;
};

class CNSConstObjectBinding : public CNSGlobalBinding
{
public:
    // The handle is given at registration and returned as the function word; it has no second
    // word.
    CNSConstObjectBinding(const std::string& a_Name, NSHandle a_Object);
    std::unique_ptr<CNSBinding> Clone() const override;
    NSWord GetFunction() const override { return static_cast<NSWord>(m_Object); }

private:
    NSHandle m_Object;
};

class CNSMemberVarBinding : public CNSMemberBinding
{
public:
    // The default kind is a plain member. The pass-name flag selects the Named member shapes,
    // which receive the member's name after the object handle.
    CNSMemberVarBinding(const std::string& a_ClassName, const std::string& a_Name, NSWord a_Read, NSWord a_Write,
                        bool a_PassName, int32_t a_Kind = NSBK_MEMBER);
    std::unique_ptr<CNSBinding> Clone() const override;
    NSWord GetFunction() const override { return m_Read; }
    NSWord GetValue() const override { return m_Write; }

private:
    NSWord m_Read;
    NSWord m_Write;
};

// Only the constructor and Clone differ from the parent; both accessor words are inherited.
class CNSMemberArrayBinding : public CNSMemberVarBinding
{
public:
    CNSMemberArrayBinding(const std::string& a_ClassName, const std::string& a_Name, NSWord a_Read,
                          NSWord a_Write, bool a_PassName);
    std::unique_ptr<CNSBinding> Clone() const override;
};

class CNSMethodBinding : public CNSMemberBinding
{
public:
    // The method receives the object handle before the argument list.
    CNSMethodBinding(const std::string& a_ClassName, const std::string& a_Name, NSNativeMethod a_Method);
    std::unique_ptr<CNSBinding> Clone() const override;
    NSWord GetFunction() const override { return NSFunctionToWord(m_Method); }

private:
    NSNativeMethod m_Method;
};
