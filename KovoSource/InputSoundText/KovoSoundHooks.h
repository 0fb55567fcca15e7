// What the sound system asks of the classes above it, which install these
// hooks when they exist:
//  - the low-quality decision: CKovoApplication::DecideUseLowQualitySound,
//    which may overrule the proposal. Default: the proposal stands.
//  - the listener: the current sub-level's engine world and the engine
//    wrapper's current camera transform. Default: no listener, so
//    positioned sounds play with their plain values.
//  - the timed loading step around a sound load (CKovoLoadUpdater), which
//    keeps the loading screen moving. Default: nothing.
// Problems go through NaloReportErrorAt, the application's error report.
#pragma once

#include <string>

struct geWorld;
struct Xform;

using KovoDecideUseLowQualitySoundFunc = bool (*)(bool a_Proposed);
// True with the engine world and the camera's world transform when there is
// a current sub-level with an engine world and a camera with its engine camera.
using KovoSoundListenerFunc = bool (*)(geWorld** a_World, Xform* a_CameraXform);
using KovoSoundLoadStepFunc = void (*)(const std::string& a_Description, bool a_Begin);

// Null puts the default back.
void SetKovoDecideUseLowQualitySoundHook(KovoDecideUseLowQualitySoundFunc a_Func);
void SetKovoSoundListenerHook(KovoSoundListenerFunc a_Func);
void SetKovoSoundLoadStepHook(KovoSoundLoadStepFunc a_Func);

bool KovoDecideUseLowQualitySound(bool a_Proposed);
bool KovoGetSoundListener(geWorld** a_World, Xform* a_CameraXform);
void KovoSoundLoadStep(const std::string& a_Description, bool a_Begin);
