// The tuning every pick-up item shares, from section General of
// ".\Settings\Items.ini": read once when first asked for; missing keys are
// written with their defaults. The file is outside data: values that would
// break the items (not numbers, negative times, no bounce speed) are
// reported and replaced by the defaults.
#pragma once

#include <string>

class CKovoItemSettings
{
public:
    static constexpr const char* c_FileName = ".\\Settings\\Items.ini";

    // Read on the first call.
    static const CKovoItemSettings& Get();
    // Reads the file again (tests, and a changed file).
    static void Reload();
    // The values of a_FileName; reports go through NaloError.
    static CKovoItemSettings Read(const std::string& a_FileName);

    // ms between pick-up and return: RespawnTime · 1000 truncated.
    int m_RespawnTime = 20000;
    // Height above the floor point the item stands on.
    float m_ItemYOffset = 18.0f;
    bool m_Float = false;
    // Phase speed in radians per second: 2π / FloatSpeed.
    float m_FloatPhaseSpeed = 6.2831855f;
};
