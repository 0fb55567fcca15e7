// What the communicator's animator and its cells use of the communicator
// (CKovoCommunicator implements it): its state, its lock ids, the current
// message, portrait and voice, and the request to close.
#pragma once

#include <string>

class IKovoCommunicator
{
public:
    // The pop-up state that means fully open and showing (CCS_OPEN).
    static constexpr int STATE_OPEN = 4;

    virtual ~IKovoCommunicator() = default;

    virtual int GetState() const = 0;
    virtual int GetCurrentLockID() const = 0;
    virtual int GetOpenTime() const = 0;
    virtual float GetTimeScale() const = 0;

    virtual int RequestLock() = 0;
    virtual void ReleaseLock(int a_LockID) = 0;
    virtual void RequestClose() = 0;
    virtual std::string SetCurrentMessage(int a_LockID, const std::string& a_Name) = 0;
    virtual std::string SetCurrentPortrait(int a_LockID, const std::string& a_Name) = 0;
    virtual void PlayVoice(int a_LockID, const std::string& a_SoundName) = 0;
    virtual bool IsVoiceFinished() = 0;
};
