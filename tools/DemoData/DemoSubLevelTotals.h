// What a sub-level of the demo holds for the results page and the HUD to
// count against: the level structure's NrEnemies, NrPotions, NrMoneyBags and
// NrSecrets of the sub-level that plays it.
#pragma once

struct DemoSubLevelTotals
{
    int m_Enemies = 0;
    int m_Potions = 0;
    int m_MoneyBags = 0;
    int m_Secrets = 0;
};
