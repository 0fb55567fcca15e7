// Out-of-line members, so the class has one home for its virtual table.
#include "NaloException.h"

CNaloException::CNaloException(std::string a_Message) : m_Message(std::move(a_Message))
{
}

CNaloException::~CNaloException() = default;

const char* CNaloException::what() const noexcept
{
    return m_Message.c_str();
}
