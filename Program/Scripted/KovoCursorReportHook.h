// The program's hook that reports the walkers of the way-point graph in the
// debug log: every 25 frames of play, where each cursor actor of the current
// sub-level is, the way point it stands on or walks to, and how far it is
// from the player; at the game's end, how near each came to the player.
#pragma once

#include "IKovoProgramHook.h"

#include <map>
#include <string>

class CKovoCursorReportHook : public IKovoProgramHook
{
public:
    const char* GetHookName() const override { return "cursor actors' walks"; }
    void OnCreateGame() override { m_Nearest.clear(); }
    void OnPlayFrameEnd(int a_FramesDone) override;
    void OnGameEnd() override;

    // Frames of play between two reports.
    static constexpr int REPORT_FRAMES = 25;

private:
    // The nearest each came to the player, by object name.
    std::map<std::string, float> m_Nearest;
};
