// The program's hook that lets SIGINT and SIGTERM end a message box: a box
// in a window waits for a person's answer on the thread that shows it, where
// the run loop's passes that take the signals do not come. While the hook
// lives, a stop signal that came (KovoStopSignals.h) keeps a box from
// showing and ends one that shows, as if dismissed; the program goes on to
// its end, which tells the signal as at any moment (a failure's own status
// and line first: a signal never hides a failure). Made as the program
// starts, before any box can show, and listed in the start-up's census.
#pragma once

#include "IKovoProgramHook.h"

class CKovoMessageBoxStopHook : public IKovoProgramHook
{
public:
    CKovoMessageBoxStopHook();
    ~CKovoMessageBoxStopHook() override;

    CKovoMessageBoxStopHook(const CKovoMessageBoxStopHook&) = delete;
    CKovoMessageBoxStopHook& operator=(const CKovoMessageBoxStopHook&) = delete;

    const char* GetHookName() const override { return "stop signals end a message box"; }
};
