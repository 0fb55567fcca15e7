// The game's link for the hero.
#include "MkGameForHero.h"

#include "MKApplication.h"
#include "MKGame.h"

// Returns null when no application exists yet or when it is not a CMKApplication; the dynamic_cast
// checks the application's real type.
CMkInput* CMkGameForHero::GetGameInput()
{
    if (!CKovoApplication::InstanceExists())
        return nullptr;
    auto* application = dynamic_cast<CMKApplication*>(&CKovoApplication::Instance());
    return application != nullptr ? &application->GetMKInput() : nullptr;
}

// Each getter passes on the value CMKGame holds at the time of the call.
float CMkGameForHero::GetDetectionRange() const
{
    return m_Game.GetDetectionRange();
}

float CMkGameForHero::GetSJumpMinTapTime() const
{
    return m_Game.GetSJumpMinTapTime();
}

float CMkGameForHero::GetSJumpMaxTapTime() const
{
    return m_Game.GetSJumpMaxTapTime();
}

float CMkGameForHero::GetSJumpHeightFactor() const
{
    return m_Game.GetSJumpHeightFactor();
}
