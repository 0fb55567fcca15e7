// A game object that shows one bitmap at a point of the 3D world: every
// frame it hands the engine one textured point that lives for that frame
// only, and it destroys itself when its life time has run out. The base of
// every bitmap-based short-lived thing (moving sprites, particles,
// projectiles, animated sprites).
#pragma once

#include "KovoLifeTime.h"

#include "KovoGameObject.h"

#include "KovoBitmap.h"
#include "KovoBitmapFileName.h"

#include "NaloRCPointer.h"

#include "World/User.h"

#include <string>

class CKovo3DSprite : public CKovoGO
{
public:
    // a_BitmapFileName may be null; it is not owned and must outlive the sprite.
    CKovo3DSprite(const std::string& a_Name, const CKovoBitmapFileName* a_BitmapFileName);
    ~CKovo3DSprite() override;

    // Loaded at once when the sprite is in a sub-level, else when it enters one.
    void SetBitmapFileName(const CKovoBitmapFileName* a_BitmapFileName);
    // A bitmap already in the sub-level's world (or set before the sprite
    // enters one); clears the file name.
    void SetBitmap(const CNaloRCPointer<CKovoBitmap>& a_Bitmap);
    void LoadBitmap(CNaloRCPointer<CKovoSubLevel> a_SubLevel, const CKovoBitmapFileName* a_BitmapFileName);
    // KOVOTIME_NONE: lives until destroyed.
    void SetLifeTime(int a_LifeTime) { m_LifeTime = CKovoLifeTime(a_LifeTime); }

    Vec3d GetPosition() override;
    bool SetPosition(const Vec3d& a_Position) override;
    virtual void SetPositionXYZ(float a_X, float a_Y, float a_Z);

    const CKovoLifeTime& GetLifeTime() const { return m_LifeTime; }
    const CNaloRCPointer<CKovoBitmap>& GetBitmap() const { return m_Bitmap; }
    const CKovoBitmapFileName* GetBitmapFileName() const { return m_BitmapFileName; }
    // Live sprites in the process (the "Spr" figure of the status line).
    static int GetCount() { return s_Count; }

    geUserPolyVertex m_Vertex;
    float m_Scale = 20.0f;

protected:
    void DoOnFrameCall(int32_t a_Now, int32_t a_Step) override;
    void DoOnRender() override;
    void DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New) override;

private:
    CKovoLifeTime m_LifeTime{0};
    const CKovoBitmapFileName* m_BitmapFileName;
    CNaloRCPointer<CKovoBitmap> m_Bitmap;

    static int s_Count;
};
