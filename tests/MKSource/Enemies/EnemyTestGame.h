// A framework game that carries only the difficulty level the enemies'
// settings read, and an application that records what is reported.
#pragma once

#include "KovoBareGame.h"
#include "GameTestSupport.h"

#include "KovoApplicationLink.h"
#include "KovoGame.h"
#include "KovoGameState.h"
#include "KovoSubLevelSettings.h"

#include <memory>
#include <string>
#include <vector>

namespace enemytest
{
using CDifficultyGame = CKovoBareGame;

// Installs itself for its lifetime.
class CReports : public gametest::CRecordingApplication
{
public:
    CReports() : m_Previous(CKovoApplicationLink::Install(this)) {}
    ~CReports() override { CKovoApplicationLink::Install(m_Previous); }
    bool Has(const std::string& a_Part) const
    {
        for (const std::string& error : m_Errors)
            if (error.find(a_Part) != std::string::npos)
                return true;
        return false;
    }

private:
    CKovoApplicationLink* m_Previous;
};
} // namespace enemytest
