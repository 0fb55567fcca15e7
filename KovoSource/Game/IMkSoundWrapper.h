// What the level script's natives ask of the hero's sound wrapper
// (CMkSoundWrapper of the game layer implements it).
#pragma once

#include <string>

class IMkSoundWrapper
{
public:
    virtual ~IMkSoundWrapper() = default;

    // Drops the sound it held, then plays the named one once at full volume.
    // The name is a bare file name of the voices folder; false when it could
    // not be loaded.
    virtual bool PlaySound(const std::string& a_SoundFileName) = 0;
};
