// What ShowText and ShowMessage need of the current player's communicator,
// and the frame step its player gives it (CKovoCommunicator implements it).
#pragma once

#include <string>

class IKovoTextCommunicator
{
public:
    virtual ~IKovoTextCommunicator() = default;

    // Queues the text of an id (built with GetText); false when refused.
    virtual bool SayText(int a_TextId, const std::string& a_Argument, bool a_Definite) = 0;
    // Queues a loaded message by name with a portrait and a voice (empty: none).
    virtual bool SayMessage(const std::string& a_Name, const std::string& a_Portrait,
                            const std::string& a_Voice) = 0;
    virtual void Activate() = 0;
    // The pop-up's frame step, once a frame from the player.
    virtual void DoOnFrameCall(int a_Now, int a_Step) = 0;
};
