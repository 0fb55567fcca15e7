// What the game states ask of a font (CKovoFont implements it): measuring a
// text and printing it at fractions of the screen inside an engine frame.
#pragma once

#include "NaloRC.h"

#include <string>

class IKovoStateFont : public CNaloRC
{
public:
    // Fractions of the screen width and height.
    virtual float GetTextWidth(const std::string& a_Text) = 0;
    virtual float GetTextHeight(const std::string& a_Text) = 0;
    // Colour and alpha 0..255.
    virtual bool PrintTextAt(const std::string& a_Text, float a_X, float a_Y, float a_R, float a_G, float a_B,
                             float a_A) = 0;
    virtual bool PrintOutlinedText(const std::string& a_Text, float a_X, float a_Y, float a_R, float a_G, float a_B,
                                   float a_A, bool a_Thick) = 0;
};
