// The sound system's hooks and their defaults.
#include "KovoSoundHooks.h"

namespace
{
// Null until a hook is installed; each setter stores its argument as is, so passing null brings
// back the default behaviour.
KovoDecideUseLowQualitySoundFunc g_Decide = nullptr;
KovoSoundListenerFunc g_Listener = nullptr;
} // namespace

void SetKovoDecideUseLowQualitySoundHook(KovoDecideUseLowQualitySoundFunc a_Func)
{
    g_Decide = a_Func;
}

void SetKovoSoundListenerHook(KovoSoundListenerFunc a_Func)
{
    g_Listener = a_Func;
}

bool KovoDecideUseLowQualitySound(bool a_Proposed)
{
    return g_Decide != nullptr ? g_Decide(a_Proposed) : a_Proposed;
}

bool KovoGetSoundListener(geWorld** a_World, Xform* a_CameraXform)
{
    // Without a listener hook the answer is false and both out-parameters are left untouched.
    return g_Listener != nullptr && g_Listener(a_World, a_CameraXform);
}
