// Saving and restoring the picture of a world texture.
#include "KovoTextureAnimationBackup.h"

#include "KovoSubLevel.h"

#include "NaloAssert.h"
#include "NaloFormat.h"
#include "NaloReportError.h"

#include "Bitmap/Bitmap.h"
#include "World/World.h"

CKovoTextureAnimationBackup::CKovoTextureAnimationBackup(const std::string& a_TextureName)
    : m_TextureName(a_TextureName)
{
    // The name must not be empty because Backup later finds the texture in the world by this name.
    NALO_ASSERT_TEXT(!m_TextureName.empty(), "m_TextureName != \"\"", std::string());
}

CKovoTextureAnimationBackup::~CKovoTextureAnimationBackup()
{
    DestroyBackup();
}

void CKovoTextureAnimationBackup::DestroyBackup()
{
    // A second call does nothing, so the destructor is harmless after RestoreAndRelease has
    // already let the copy go.
    if (m_TextureBackup == nullptr)
        return;
    const int result = geBitmap_Destroy(&m_TextureBackup);
    // The pointer is cleared before the result is checked, so HasBackup reads false even when the
    // engine could not destroy the bitmap.
    m_TextureBackup = nullptr;
    // Reported, not asserted: this runs in the destructor.
    if (!result)
        NaloReportErrorAt(__FILE__, __LINE__, "Could not destroy backup texture bitmap.");
}

void CKovoTextureAnimationBackup::Backup(CNaloRCPointer<CKovoSubLevel> a_SubLevel)
{
    NALO_ASSERT_TEXT(m_TextureBackup == nullptr, "m_TextureBackup==NULL",
                     "Backup failed! Already have a backuped texture.");
    NALO_ASSERT_TEXT(a_SubLevel.IsNotNull(), "m_Pointer", std::string());
    m_TextureBitmap = geWorld_GetBitmapByName(a_SubLevel->GetEngineWorld(), m_TextureName.c_str());
    NALO_ASSERT_TEXT(m_TextureBitmap != nullptr, "m_TextureBitmap",
                     NaloFormat("Could not get Texture '%s'", m_TextureName.c_str()));

    // Clearing the mips and converting the texture to one-level 24-bit RGB happen before the copy
    // is taken, so the copy shows the texture as it will be drawn into.
    geBitmap_ClearMips(m_TextureBitmap);
    int result = geBitmap_SetFormat(m_TextureBitmap, GE_PIXELFORMAT_24BIT_RGB, 1, 255, nullptr);
    NALO_ASSERT(result);

    geBitmap_Info info{};
    result = geBitmap_GetInfo(m_TextureBitmap, &info, nullptr);
    NALO_ASSERT_MSG(result, "Could not get bitmap info.");
    // The copy is built from the info read after the conversion, so it gets the converted
    // texture's size and format.
    m_TextureBackup = geBitmap_CreateFromBitmapInfo(&info);
    NALO_ASSERT_MSG(m_TextureBackup, "Could not create the backup bitmap.");
    result = geBitmap_BlitBitmap(m_TextureBitmap, m_TextureBackup);
    NALO_ASSERT_MSG(result, "Could not make backup copy of texture bitmap.");
}

void CKovoTextureAnimationBackup::Restore()
{
    NALO_ASSERT_TEXT(m_TextureBackup != nullptr, "m_TextureBackup!=NULL", "No Backup texture.");
    const int result = geBitmap_BlitBitmap(m_TextureBackup, m_TextureBitmap);
    NALO_ASSERT_MSG(result, "Could not blit backup copy to texture bitmap.");
}

void CKovoTextureAnimationBackup::RestoreAndRelease()
{
    Restore();
    DestroyBackup();
    // Clearing the texture pointer lets GetTextureBitmap read null, and Backup may now look up a
    // texture in another sub-level.
    m_TextureBitmap = nullptr;
}
