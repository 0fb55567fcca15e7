// A file the run cannot do without is missing or damaged: the message names
// the file and the reason. Thrown where play cannot go on; the start-up ends
// the run in order with that message, not as an unexpected failure.
#pragma once

#include "NaloException.h"

class CNaloDataError : public CNaloException
{
public:
    explicit CNaloDataError(std::string a_Message);
    ~CNaloDataError() override;
};
