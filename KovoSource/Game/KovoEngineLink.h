// What game objects ask of the engine wrapper (CKovoEngine): the position of
// its current camera, and its sound system for one-shot sounds.
// CKovoEngineWrapperLink is the one over the wrapper, used whenever the
// wrapper exists and no other link is installed (tests install their own).
#pragma once

#include "Engine/Vec3d.h"

#include <string>

class CKovoSoundFileName;

class CKovoEngineLink
{
public:
    virtual ~CKovoEngineLink() = default;

    // The current camera's position; false when there is no current camera.
    virtual bool GetCurrentCameraPosition(Vec3d* a_Position) = 0;

    // Plays a sound file once (no loop, volume 1.0, no frequency change, no
    // pan) and drops the sound; false when the sound system has none.
    virtual bool HasSoundSystem() = 0;
    virtual void PlaySoundFile(const CKovoSoundFileName& a_File) = 0;
    // Drops the sounds nobody uses any more (a sub-level was left).
    virtual void RemoveUnusedSounds() {}
    // The 3D-sound settings of the start sub-level.
    virtual void Load3DSoundSettings(const std::string&) {}

    // Returns the previous wrapper; null when the wrapper goes.
    static CKovoEngineLink* Install(CKovoEngineLink* a_Engine);
    // The installed link, else the engine wrapper's while it exists, or null.
    static CKovoEngineLink* Find();
};
