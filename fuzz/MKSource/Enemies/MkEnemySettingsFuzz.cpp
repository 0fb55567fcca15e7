// An enemy kind's settings file through every settings record and the
// view record: no failed check, every value finite and inside the range
// the enemies can live with (health 1 or more, times from 0 to a day, a
// draw part of 0 to 1, a salvo of at least one shot, a view distance not
// below the keep-away distance, a spider's fall speed).
#include "KovoBareGame.h"
#include "FuzzInputFile.h"
#include "FuzzQuietLinks.h"

#include "MKEnemyInfo.h"
#include "MkSpiderState.h"

#include "KovoGame.h"
#include "KovoGameState.h"
#include "KovoSubLevelSettings.h"

#include "NaloException.h"
#include "NaloFileSystem.h"
#include "NaloIniFileSystem.h"

#include "Runtime/PlatformProfile.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <memory>

namespace
{
// Only the difficulty level the records read.
using CDifficultyGame = CKovoBareGame;

void Check(bool a_Good)
{
    if (!a_Good)
        std::abort();
}

bool Finite(std::initializer_list<float> a_Values)
{
    for (float value : a_Values)
        if (!std::isfinite(value) || value < 0.0f)
            return false;
    return true;
}

bool Time(int a_Ms)
{
    return a_Ms >= 0 && a_Ms <= static_cast<int>(MK_ENEMY_MAX_SECONDS * 1000.0f);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_Data, size_t a_Size)
{
    // Open, as the program's run holds one: what the input makes the settings
    // write reaches the files once (at DeleteInstance), not a write a setting.
    CPlatformProfileBurst settingsBurst;
    static CDifficultyGame* s_Game = [] {
        EnterQuietFuzzFolder("enemies", "Settings");
        CNaloFileSystem::Instance()->SetBaseFolder(".");
        auto* game = new CDifficultyGame();
        game->SetDifficultyLevel(1);
        return game;
    }();
    (void)s_Game;
    WriteFuzzInputFile("Settings/fuzzkind.ini", a_Data, a_Size);
    CNaloIniFileSystem::DeleteInstance();
    try
    {
        const CMkEnemyInfo enemy("fuzzkind");
        Check(enemy.GetHealth() >= 1 && enemy.GetPlayerScore() >= 0 && Time(enemy.GetTimeToRememberVisual()));
        Check(Finite({enemy.GetAttackRange(), enemy.GetRotationPerSec(), enemy.GetHitMotionFactor()}));
        Check(enemy.GetHitMotionFactor() > 0.0f);
        const CMkStandInfo stand("fuzzkind");
        Check(Finite({stand.GetSenseRange(), stand.GetVisualRange(), stand.GetViewAngle()}));
        const CMkMoveInfo move("fuzzkind");
        Check(Finite({move.GetSpeed(), move.GetWalkMotionFactor()}) && move.GetWalkMotionFactor() > 0.0f);
        const CMkShootInfo shoot("fuzzkind");
        Check(shoot.GetDrawPart() >= 0.0f && shoot.GetDrawPart() <= 1.0f);
        Check(shoot.GetShotsPerSalvo() >= 1 && Time(shoot.GetWaitTimeAfterSalvo()) &&
              Time(shoot.GetWaitTimeBetweenShots()));
        Check(Finite({shoot.GetBulletDeviation(), shoot.GetChanceToMoveAfterSalvo()}));
        Check(Finite({CMkTouchInfo("fuzzkind").GetDamage()}));
        const CKovoCursorViewSettings view = ReadEnemyViewSettings("fuzzkind", 3);
        Check(Finite({view.m_NearDistance, view.m_ViewDistance, view.m_ViewAngle, view.m_KeepAwayDistance}));
        Check(view.m_ViewDistance >= view.m_KeepAwayDistance);
        // A spider's drop and climb speed.
        Check(Finite({MkSpider::ReadFallSpeed("fuzzkind")}));
    }
    catch (const CNaloException&)
    {
        std::abort();
    }
    CNaloIniFileSystem::DeleteInstance();
    return 0;
}
