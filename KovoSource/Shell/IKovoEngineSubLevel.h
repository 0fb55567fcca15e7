// What the engine wrapper needs of a sub-level (CKovoSubLevel implements it):
// the engine world it attaches and the engine the sub-level was loaded for.
#pragma once

#include "NaloRC.h"

struct geWorld;
struct geEngine;

class IKovoEngineSubLevel : public CNaloRC
{
public:
    virtual geWorld* GetEngineWorld() const = 0;
    virtual geEngine* GetEngine() const = 0;
};
