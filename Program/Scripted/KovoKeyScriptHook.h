// The program's hook that plays a key script: at each pass of message
// processing the script's keys go down and up through the main window's
// input, as a player's would; the hook also steps a fixed game clock, turns
// SIGINT and SIGTERM into an ordered quit (KovoStopSignals.h), says once how
// a run without a display ends, and logs when the menu and the pause begin
// and end.
#pragma once

#include "IKovoProgramHook.h"
#include "KovoKeyScript.h"

#include <cstdint>
#include <vector>

class CKovoKeyScriptHook : public IKovoProgramHook
{
public:
    explicit CKovoKeyScriptHook(std::vector<KovoScriptedKey> a_Keys = {});
    ~CKovoKeyScriptHook() override;

    const char* GetHookName() const override { return "key script, clock step and stop signals"; }
    // Plays the script, steps the fixed clock; true after a stop signal:
    // the run ends in order (the shut-down writes the settings and "End
    // run"), also while loading.
    bool OnMessagePass() override;
    // While keys are still to be pressed or let go: they come only at
    // passes, so no state waits for the window's messages meanwhile.
    bool HasInputToCome() const override;
    // With a fixed clock step the random draws start over at each sub-level's
    // load, so a sub-level plays the same whatever came before it in the run.
    // Also where the frames of a sub-level script start counting.
    void OnSubLevelLoad(const std::string& a_Name, int a_Loads) override;
    // A new game counts its sub-level loads, results pages and retry
    // questions from the start.
    void OnCreateGame() override;

    void SetKeys(std::vector<KovoScriptedKey> a_Keys) { m_Keys = std::move(a_Keys); }
    // Makes the game clock a counter from 1000 ms that advances a_Step ms at
    // every pass of message processing, so a run with the same key script
    // plays the same frames; 0 gives the clock back to the system time.
    static void SetFixedStep(int a_Step);
    // Printed on stdout at the first pass of message processing when the
    // program runs without a display, so that a person knows how it ends;
    // null (the default) prints nothing.
    void SetHeadlessNotice(const char* a_Text) { m_HeadlessNotice = a_Text; }

private:
    void PlayScript();
    // The count a key's m_At is measured in now; false while what it counts
    // from has not come yet.
    bool CountOf(const KovoScriptedKey& a_Key, int a_Frames, int& a_Count) const;
    // Notes the first pass of each results page (the sub-level scripts end
    // there) and of each retry question.
    void WatchPages();
    // Says in the debug log when the menu or the pause over play begins
    // and ends (the pass), so that whoever watches the run knows.
    void WatchStatesOverPlay();
    // Lets go of the keys of the sub-level scripts of the loads before
    // a_Before that are still down and drops those not yet pressed: a
    // sub-level's script ends with its play, so none of its keys reaches a
    // results page or the next sub-level.
    void EndSubLevelScripts(int a_Before);

    std::vector<KovoScriptedKey> m_Keys;
    int m_Passes = 0;
    const char* m_HeadlessNotice = nullptr;
    bool m_NoticeShown = false;
    bool m_StopTraced = false;
    uint32_t m_FirstLoadRandState = 1;
    // The frames of play done at each sub-level load of the game, and the
    // pass each results page and each retry question began at.
    std::vector<int> m_LoadFrames;
    std::vector<int> m_ResultsPasses;
    bool m_InResults = false;
    bool m_InMenu = false;
    bool m_InPause = false;
    std::vector<int> m_RetryPasses;
    bool m_InRetry = false;
};
