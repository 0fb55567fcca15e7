// The start-up step that makes the sound definition or bitmap of every
// resource file the game registered, so that a missing file stops the start
// instead of showing up in the middle of play.
#pragma once

#include "KovoBitmap.h"

#include "NaloRCPointer.h"

#include <functional>
#include <string>
#include <vector>

class CKovoBitmapMgr;
class CKovoEngine;
class CKovoSoundSystem;
class CNaloFileName;

class CKovoMultimediaFiles
{
public:
    using AddToEngineFunc = std::function<bool(const CNaloRCPointer<CKovoBitmap>&)>;

    // Every file name registered with the file system, with the engine
    // wrapper's sound system and bitmap manager.
    static void Initialize(CKovoEngine& a_Engine);
    // The file system's registered names in registration order.
    static std::vector<const CNaloFileName*> GetRegisteredFiles();

    // Sound definitions through a_Sound (null, not initialised or sound not
    // allowed: skipped); bitmaps through a_Bitmaps, the screen (2D) ones not
    // yet in the engine handed to a_AddToEngine. Every missing bitmap file is
    // reported ("Error loading bitmapfile %s"); then, when any was missing,
    // fails "errors==0" with their count.
    static void Initialize(CKovoSoundSystem* a_Sound, CKovoBitmapMgr& a_Bitmaps, const AddToEngineFunc& a_AddToEngine,
                           const std::vector<const CNaloFileName*>& a_Files);
};
