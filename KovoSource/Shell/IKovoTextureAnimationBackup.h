// The saved pixels of a world texture that a text or bitmap animator draws
// into (CKovoTextureAnimationBackup implements it): a smaller copy first
// puts the whole texture back, so nothing of a larger one remains.
#pragma once

class IKovoTextureAnimationBackup
{
public:
    virtual ~IKovoTextureAnimationBackup() = default;
    virtual void Restore() = 0;
};
