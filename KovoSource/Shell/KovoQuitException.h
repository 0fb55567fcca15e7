// Thrown by the application's message processing when a quit is seen while
// a game state, fade or loading screen runs its own loop (key handling off);
// only CKovoApplication::Start catches it.
#pragma once

#include "NaloException.h"

class CKovoQuitException : public CNaloException
{
public:
    CKovoQuitException();
};
