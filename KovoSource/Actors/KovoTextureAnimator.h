// The base of the texture animators: invisible game objects that change one
// named texture of the level's world while the level runs. The animator
// claims the texture in its sub-level (one animator per texture), saves its
// picture when it arrives and puts it back when it leaves, and runs an
// animation whose cell does the drawing. The kinds add that cell.
#pragma once

#include "KovoAnimation.h"
#include "KovoTextureAnimationBackup.h"

#include "KovoGameObject.h"

#include "Engine/Vec3d.h"

#include <cstdint>
#include <string>

struct geBitmap;

class CKovoTextureAnimator : public CKovoGO
{
public:
    // Asserts "m_TextureName != \"\"".
    CKovoTextureAnimator(const std::string& a_Name, const std::string& a_TextureName, int32_t a_TargetX,
                         int32_t a_TargetY);
    ~CKovoTextureAnimator() override;

    CKovoAnimation& GetAnimation() { return m_Animation; }
    geBitmap* GetTextureBitmap() const { return m_TextureBitmap; }
    const std::string& GetTextureName() const { return m_TextureName; }
    CKovoTextureAnimationBackup& GetBackup() { return m_Backup; }
    bool GetUseBackup() const { return m_UseBackup; }
    void SetUseBackup(bool a_UseBackup) { m_UseBackup = a_UseBackup; }
    void GetTargetPosition(int32_t& a_X, int32_t& a_Y) const
    {
        a_X = m_TargetX;
        a_Y = m_TargetY;
    }

    // Looks the texture up in the sub-level's world and keeps only its
    // first mip level; asserts "m_TextureBitmap" when the world has none.
    void FindTextureBitmap();
    // Copies the named bitmap (loaded by the bitmap manager when needed)
    // from the source position into the texture at the destination, as much
    // as fits (and the maxima when not 0); with a backup in use or forced,
    // a copy that does not cover the whole texture first restores it.
    void BlitBitmapToTexture(const std::string& a_BitmapName, int32_t a_DestX, int32_t a_DestY, int32_t a_SourceX,
                             int32_t a_SourceY, int32_t a_MaxWidth, int32_t a_MaxHeight, bool a_ForceBackup);

    Vec3d GetPosition() override { return m_Position; }
    bool SetPosition(const Vec3d& a_Position) override;

protected:
    void DoOnFrameCall(int32_t a_Now, int32_t a_Step) override;
    // Entering: claim the texture ("result" when another animator holds it),
    // save it when the backup is in use, find it, build the animation.
    // Leaving: free the name and put the saved picture back.
    void DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New) override;
    // Fills the animation with the kind's cell; the texture is known.
    virtual void CreateAnimation() = 0;

    // A text of an entity record: null reads as empty.
    static std::string EntityText(const char* a_Text)
    {
        return a_Text != nullptr ? std::string(a_Text) : std::string();
    }
    // The texture's size; asserts "result" ("geBitmap_GetInfo() fails .").
    void GetTextureSize(int32_t& a_Width, int32_t& a_Height) const;

private:
    CKovoAnimation m_Animation;
    Vec3d m_Position = {0.0f, 0.0f, 0.0f};
    geBitmap* m_TextureBitmap = nullptr;
    std::string m_TextureName;
    CKovoTextureAnimationBackup m_Backup;
    bool m_UseBackup = false;
    int32_t m_TargetX;
    int32_t m_TargetY;
    // Whether this animator holds the texture's name in its sub-level.
    bool m_TextureLocked = false;
};
