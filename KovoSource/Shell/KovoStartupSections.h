// The guard sections of ".\Settings\Startup.INI" around the risky stretches
// of start-up: each is made on first use and lives for the whole run.
#pragma once

class CNaloCriticalSection;
class CNaloCriticalSectionManager;

// The manager on ".\Settings\Startup.INI".
CNaloCriticalSectionManager& GetStartupCriticalSectionManager();
// The section "Sound", around the start of the sound output.
CNaloCriticalSection& GetSoundCriticalSection();
