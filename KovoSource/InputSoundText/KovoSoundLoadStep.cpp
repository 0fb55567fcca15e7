// Begins and ends the step through the loading-step hook.
#include "KovoSoundLoadStep.h"

#include "KovoSoundHooks.h"

CKovoSoundLoadStep::CKovoSoundLoadStep(const std::string& a_Description) : m_Description(a_Description)
{
    KovoSoundLoadStep(m_Description, true);
}

CKovoSoundLoadStep::~CKovoSoundLoadStep()
{
    KovoSoundLoadStep(m_Description, false);
}
