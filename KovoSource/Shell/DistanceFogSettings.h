// The distance fog of the next frame: game objects write it and set the
// changed flag, and the engine wrapper hands it to the engine when it is set.
#pragma once

#include "NaloObject.h"

class CDistanceFogSettings : public CNaloObject
{
public:
    ~CDistanceFogSettings() override = default;

    // m_End follows m_Start; the colour fields follow each other.
    float& GetStart() { return m_Start; }
    float& GetColor() { return m_Red; }

    bool m_Changed = true;
    bool m_Enabled = false;
    float m_Red = 255.0f;
    float m_Green = 255.0f;
    float m_Blue = 255.0f;
    float m_Alpha = 255.0f; // not handed to the engine
    float m_Start = 320.0f;
    float m_End = 1600.0f;
};
