// What the engine wrapper needs of the sound system (CKovoSoundSystem
// implements it): made and owned by the wrapper, started with the window.
#pragma once

#include "NaloObject.h"

#include "Runtime/PlatformTypes.h"

class IKovoEngineSoundSystem : public CNaloObject
{
public:
    // False: the game runs without sound.
    virtual bool Init(HWND a_Window) = 0;
};
