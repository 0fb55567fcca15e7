// Link errors: every name the link pass could not bind is recorded, and the
// pass throws the whole list at its end so the host sees all of them at once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum : int32_t
{
    NSLERR_NOT_FOUND = 5001,   // "Item not found: %s"
    NSLERR_WRONG_TYPE = 5002,  // "Item has wrong type: %s"
};

class CNSLinkError
{
public:
    CNSLinkError(const std::string& a_Message, const std::string& a_ClassName,
                 const std::string& a_ItemName, int32_t a_Code);

    const std::string& GetMessage() const { return m_Message; }
    const std::string& GetClassName() const { return m_ClassName; }  // empty for non-members
    const std::string& GetItemName() const { return m_ItemName; }
    int32_t GetCode() const { return m_Code; }

private:
    std::string m_Message;
    std::string m_ClassName;
    std::string m_ItemName;
    int32_t m_Code;
};

// The process-wide list; the link pass throws a pointer to it (CNSLinkErrorList*).
class CNSLinkErrorList
{
public:
    int32_t Count() const { return static_cast<int32_t>(m_Errors.size()); }
    const CNSLinkError& operator[](int32_t a_Index) const { return m_Errors.at(static_cast<size_t>(a_Index)); }
    void Add(const CNSLinkError& a_Error) { m_Errors.push_back(a_Error); }
    void Clear() { m_Errors.clear(); }

private:
    std::vector<CNSLinkError> m_Errors;
};

CNSLinkErrorList& NSLinkErrors();

// Record a link error and write its trace line into the script log.
void NSAddLinkError(int32_t a_Code, const std::string& a_Message, const std::string& a_Name);
void NSAddMemberLinkError(int32_t a_Code, const std::string& a_Message, const std::string& a_ClassName,
                          const std::string& a_MemberName);

// End of a link pass: logs "%d link errors" and throws &NSLinkErrors() when it is not empty.
void NSThrowLinkErrors();
