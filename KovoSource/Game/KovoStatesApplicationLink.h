// What the game states ask of the application (CKovoApplication): whether
// its main window is active, its message processing, its frame-calling
// switch, its developer console, its main window's own message taking and
// its input's pause question, the passes of the states over the frozen game
// and the waits for input. The application installs itself when it is made;
// until then the window counts as active and nothing else happens.
#pragma once

#include "Window/PlatformWindow.h"

class CKovoStatesApplicationLink
{
public:
    virtual ~CKovoStatesApplicationLink() = default;

    // The flag the run loop also tests.
    virtual bool IsMainWindowActive() { return true; }
    // The application's message processing; the states pass false (no key
    // collection), so a quit throws CKovoQuitException out of their loops.
    virtual void ProcessMessages(bool /*a_CollectKeys*/) {}
    // The switch the debug command "Frame calling" toggles; on at start.
    virtual bool GetFrameCalling() { return true; }
    // The switch the debug command "Render calling" toggles: the objects'
    // render step runs only while it is on; on at start.
    virtual bool GetAddPolyCalls() { return true; }

    // The developer console (CKovoConsole).
    virtual bool IsConsoleActive() { return false; }
    virtual void RenderConsole() {}
    // Shows the console when hidden and hides it when shown (the console's
    // toggle command); the sub-level change hides it while it loads.
    virtual void ToggleConsole() {}

    // The main window (CNaloMainWindow): the mouse update, and taking one
    // message (translated and dispatched); false when none waits.
    virtual void UpdateMouse() {}
    virtual bool ProcessMessage(MSG& /*a_Message*/) { return false; }

    // The application's input (CKovoInput::IsPausePressed); asserts
    // "m_Input != 0" in the application.
    virtual bool IsPausePressed(int /*a_ExtraKey*/) { return false; }

    // One pass of a state shown over the frozen game that takes the window's
    // messages itself (menu, pause, restart): the mouse and keys are read,
    // the program's hooks see it as a pass of message processing, the
    // messages sent to the window (its close) are delivered, and when a
    // hook, the quit action or the window's close asks to quit, the
    // application's quit flag is set and the answer is true: the state then
    // ends, so that the run loop ends the run in order.
    virtual bool TakeModalPass() { return false; }
    // In a window, sleeps until a message waits, a fifth of a second at most
    // (so that a stop signal is seen soon): false when that time ran out
    // without one, so a picture that only a key changes need not be drawn
    // again. True at once headless, while a program hook has input to come
    // (a key script's keys arrive at the passes, not as messages) and once
    // a quit was asked for, so such runs go on pass after pass as before.
    virtual bool WaitForMessage() { return true; }

    // The installed application, or the default above. Install returns the
    // previous one; null puts the default back.
    static CKovoStatesApplicationLink* Install(CKovoStatesApplicationLink* a_Application);
    static CKovoStatesApplicationLink& Get();
};
