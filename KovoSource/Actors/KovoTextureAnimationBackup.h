// The saved picture of one world texture that a texture animator draws into:
// taken when the animator enters its sub-level, put back before each drawing
// that does not cover the whole texture and when the animator leaves.
#pragma once

#include "IKovoTextureAnimationBackup.h"

#include "NaloObject.h"
#include "NaloRCPointer.h"

#include <string>

class CKovoSubLevel;
struct geBitmap;

class CKovoTextureAnimationBackup : public CNaloObject, public IKovoTextureAnimationBackup
{
public:
    // Asserts "m_TextureName != \"\"".
    explicit CKovoTextureAnimationBackup(const std::string& a_TextureName);
    // Destroys the saved copy; the texture keeps what it shows.
    ~CKovoTextureAnimationBackup() override;

    CKovoTextureAnimationBackup(const CKovoTextureAnimationBackup&) = delete;
    CKovoTextureAnimationBackup& operator=(const CKovoTextureAnimationBackup&) = delete;

    // Finds the texture in the sub-level's world, turns it into 24-bit RGB
    // (colour key 255) with one mip level and saves a copy. Asserts that no
    // copy is held yet.
    void Backup(CNaloRCPointer<CKovoSubLevel> a_SubLevel);
    // Copies the saved picture back onto the texture; asserts that a copy is
    // held ("m_TextureBackup!=NULL").
    void Restore() override;
    // Restores the texture and lets the copy go, so that the texture of
    // another sub-level can be saved next.
    void RestoreAndRelease();

    bool HasBackup() const { return m_TextureBackup != nullptr; }
    // The world texture the copy was taken from (null without a copy).
    geBitmap* GetTextureBitmap() const { return m_TextureBitmap; }
    const std::string& GetTextureName() const { return m_TextureName; }

private:
    void DestroyBackup();

    geBitmap* m_TextureBackup = nullptr;
    geBitmap* m_TextureBitmap = nullptr;
    std::string m_TextureName;
};
