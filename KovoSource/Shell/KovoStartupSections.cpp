// Never freed: a section must stay valid until the very end of the run,
// whatever order the other statics go in.
#include "KovoStartupSections.h"

#include "NaloCriticalSection.h"
#include "NaloCriticalSectionManager.h"

CNaloCriticalSectionManager& GetStartupCriticalSectionManager()
{
    static auto* s_Manager = new CNaloCriticalSectionManager(".\\Settings\\Startup.INI");
    return *s_Manager;
}

CNaloCriticalSection& GetSoundCriticalSection()
{
    static auto* s_Section = new CNaloCriticalSection(&GetStartupCriticalSectionManager(), "Sound");
    return *s_Section;
}
