// What the sound system asks of the classes above it, which install these
// hooks when they exist:
//  - the low-quality decision: CKovoApplication::DecideUseLowQualitySound,
//    which may overrule the proposal. Default: the proposal stands.
//  - the listener: the current sub-level's engine world and the engine
//    wrapper's current camera transform. Default: no listener, so
//    positioned sounds play with their plain values.
// Problems go through NaloReportErrorAt, the application's error report.
#pragma once

#include <string>

struct geWorld;
struct Xform;

using KovoDecideUseLowQualitySoundFunc = bool (*)(bool a_Proposed);
// True with the engine world and the camera's world transform when there is
// a current sub-level with an engine world and a camera with its engine camera.
using KovoSoundListenerFunc = bool (*)(geWorld** a_World, Xform* a_CameraXform);

// Null puts the default back.
void SetKovoDecideUseLowQualitySoundHook(KovoDecideUseLowQualitySoundFunc a_Func);
void SetKovoSoundListenerHook(KovoSoundListenerFunc a_Func);

bool KovoDecideUseLowQualitySound(bool a_Proposed);
bool KovoGetSoundListener(geWorld** a_World, Xform* a_CameraXform);
