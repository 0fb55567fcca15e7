// What the engine wrapper needs of a camera (CKovoCamera implements it).
#pragma once

#include "NaloRC.h"

#include <string>

struct geCamera;

class IKovoEngineCamera : public CNaloRC
{
public:
    virtual const std::string& GetName() const = 0;
    virtual geCamera* GetGeCamera() const = 0;
};
