// What the level script's natives ask of the hero's cut scene (CMkCutScene
// of the game layer implements it).
#pragma once

#include <string>

class IMkCutScene
{
public:
    virtual ~IMkCutScene() = default;

    // Fade times in seconds.
    virtual void Start(float a_FadeTime) = 0;
    virtual void Stop(float a_FadeTime) = 0;
    // One line: the text of that key from the language file, with its voice.
    virtual void Say(const std::string& a_TextKey) = 0;
};
