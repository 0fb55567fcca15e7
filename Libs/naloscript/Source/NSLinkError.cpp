// Link errors: the records, the process-wide list and the functions that fill and throw it.
#include "NSLinkError.h"

#include "NSLog.h"

CNSLinkError::CNSLinkError(const std::string& a_Message, const std::string& a_ClassName,
                           const std::string& a_ItemName, int32_t a_Code)
    : m_Message(a_Message), m_ClassName(a_ClassName), m_ItemName(a_ItemName), m_Code(a_Code)
{
}

CNSLinkErrorList& NSLinkErrors()
{
    // The list is created on first use and shared by both adders and NSThrowLinkErrors for the
    // life of the process.
    static CNSLinkErrorList s_List;
    return s_List;
}

void NSAddLinkError(int32_t a_Code, const std::string& a_Message, const std::string& a_Name)
{
    // A non-member error leaves the class name empty.
    NSLinkErrors().Add(CNSLinkError(a_Message, std::string(), a_Name, a_Code));
    NSLogText("Link error : " + a_Message);
}

void NSAddMemberLinkError(int32_t a_Code, const std::string& a_Message, const std::string& a_ClassName,
                          const std::string& a_MemberName)
{
    NSLinkErrors().Add(CNSLinkError(a_Message, a_ClassName, a_MemberName, a_Code));
    NSLog("Link Error LE%d: %s\n", a_Code, a_Message.c_str());
}

void NSThrowLinkErrors()
{
    CNSLinkErrorList& list = NSLinkErrors();
    NSLog("%d link errors", list.Count());
    // This throws a pointer to the shared list itself and does not clear it, so the errors remain
    // for later calls. Nothing is thrown when the list is empty.
    if (list.Count() > 0)
        throw &list;
}
