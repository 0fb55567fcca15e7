// The mushroom projectile's settings: the common record and the colour and
// fade time of the trail it drags.
#pragma once

#include "MkShotProperties.h"

class CMkMushroomProperties : public CMkShotProperties
{
public:
    // The common keys, then TrailRed, TrailGreen, TrailBlue, TrailAlpha and
    // TrailFadeTime, once.
    void Load(const std::string& a_File, const std::string& a_Section) override;

    float m_TrailRed = 255.0f;
    float m_TrailGreen = 255.0f;
    float m_TrailBlue = 255.0f;
    float m_TrailAlpha = 255.0f;
    float m_TrailFadeTime = 0.35f;
};
