// What the engine wrapper needs of a bitmap (CKovoBitmap implements it): its
// name, the engine bitmap and the flag that says it is attached to the engine.
#pragma once

#include "NaloRC.h"

#include <string>

struct geBitmap;

class IKovoEngineBitmap : public CNaloRC
{
public:
    virtual const std::string& GetName() const = 0;
    virtual geBitmap* GetGeBitmap() const = 0;
    virtual bool GetIsAddedToEngine() const = 0;
    virtual void SetIsAddedToEngine(bool a_Added) = 0;
};
