/*
 * Draws the set player's communicator only when a player is set and its communicator is a
 * CKovoCommunicator; otherwise nothing is drawn.
 */
#include "MkStateCommunicator.h"

#include "KovoCommunicator.h"
#include "KovoPlayer.h"

void CMkStateCommunicator::Draw(CKovoEngine& a_Engine)
{
    if (m_Player == nullptr)
        return;
    if (auto* communicator = dynamic_cast<CKovoCommunicator*>(m_Player->GetCommunicator()))
        communicator->Draw(a_Engine);
}
