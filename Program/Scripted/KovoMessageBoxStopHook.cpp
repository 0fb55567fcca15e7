// The stop signals installed as the window layer's stop for message boxes.
#include "KovoMessageBoxStopHook.h"

#include "KovoStopSignals.h"

#include "Window/PlatformMessageBoxStop.h"

CKovoMessageBoxStopHook::CKovoMessageBoxStopHook()
{
    PlatformSetMessageBoxStop(&KovoStopSignalCame);
}

CKovoMessageBoxStopHook::~CKovoMessageBoxStopHook()
{
    PlatformSetMessageBoxStop(nullptr);
}
