// The demo's player: the framework player with the demo's companions (its
// input read from the program's input front and key script, a health
// figure, a heads-up display that draws nothing) and the framework's
// communicator. It counts the frames it moved and the items it took, for the
// run's end report.
#pragma once

#include "KovoPlayer.h"

class CKovoDemoPlayer : public CKovoPlayer
{
public:
    std::unique_ptr<CKovoPlayerInput> CreatePlayerInput() override;
    std::unique_ptr<CKovoPlayerGameProperties> CreatePlayerProperties() override;
    std::unique_ptr<IKovoHUD> CreateHUD(CKovoPlayer* a_Player) override;

    // Frames in which the player's position changed.
    int GetMovedFrames() const { return m_MovedFrames; }
    // Pick-up items taken (the demo's items count themselves here).
    void CountItemTaken() { ++m_ItemsTaken; }
    int GetItemsTaken() const { return m_ItemsTaken; }

protected:
    void DoOnFrameCall(int32_t a_Now, int32_t a_Step) override;

private:
    int m_MovedFrames = 0;
    int m_ItemsTaken = 0;
};
