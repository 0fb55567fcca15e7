// The values of the game's pick-up kinds, from the items' settings file
// (the framework item's file, its General section aside): respawn flags,
// scores and the medikits' health. Read once, on the first call; a value
// that is no number is reported and gives its default.
#pragma once

#include <string>

class CMkItemSettings
{
public:
    static const CMkItemSettings& Get();
    // Reads the file again (tests).
    static void Reload();
    static CMkItemSettings Read(const std::string& a_FileName);

    // Section "Coin"; scores by size, small to large.
    bool m_CoinRespawn = false;
    int m_CoinScore[3] = {0, 0, 0};
    // Section "HartContainer".
    bool m_HartRespawn = false;
    // Section "Medikit": health by size.
    int m_MedikitHealth[3] = {10, 25, 50};
    // Section "MediKit" (so spelled in the file).
    bool m_MedikitRespawn = false;
    int m_MedikitScore[3] = {0, 0, 0};
    bool m_LifeRespawn = false;
    int m_LifeScore = 0;
    bool m_MirrorRespawn = false;
    int m_MirrorScore = 0;
    bool m_PotionRespawn = false;
    int m_PotionScore = 0;
};
