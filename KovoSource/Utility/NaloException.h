// The utility library's exception: a standard exception carrying a message,
// thrown by failed assertions in assertion mode 1 and caught at the top.
#pragma once

#include <exception>
#include <string>

class CNaloException : public std::exception
{
public:
    explicit CNaloException(std::string a_Message = std::string());
    ~CNaloException() override;

    const char* what() const noexcept override;

    std::string m_Message;
};
