// Out-of-line members, so the class has one home for its virtual table.
#include "NaloDataError.h"

#include <utility>

CNaloDataError::CNaloDataError(std::string a_Message) : CNaloException(std::move(a_Message))
{
}

CNaloDataError::~CNaloDataError() = default;
