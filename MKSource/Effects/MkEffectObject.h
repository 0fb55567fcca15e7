// The frame every effect object of the game shares: its bitmap pairs from
// the engine wrapper's bitmap manager (a missing or broken picture is
// reported once per run and the effect then draws nothing), the bitmaps it
// keeps added to each sub-level it enters, the commands "enable" and
// "disable", its position, the camera it faces and its one-frame polygons.
#pragma once

#include "KovoBitmap.h"
#include "KovoGameObject.h"

#include "NaloRCPointer.h"

#include "Engine/Vec3d.h"
#include "World/User.h"

#include <string>
#include <vector>

class CMkEffectObject : public CKovoGO
{
public:
    explicit CMkEffectObject(const std::string& a_Name);
    ~CMkEffectObject() override;

    Vec3d GetPosition() override { return m_Position; }
    bool SetPosition(const Vec3d& a_Position) override;

    // The picture with its alpha map (none when the alpha name is empty),
    // null when either cannot be read: the first failure of a name is
    // reported, later requests for it are not tried again. Asserts
    // "m_BitmapMgr" without the engine wrapper's bitmap manager.
    static CNaloRCPointer<CKovoBitmap> LoadBitmapPair(const std::string& a_File, const std::string& a_AlphaFile);
    // Adds the bitmap to the sub-level unless it is there already (or null).
    static void AddBitmapToSubLevel(const CNaloRCPointer<CKovoSubLevel>& a_SubLevel,
                                    const CNaloRCPointer<CKovoBitmap>& a_Bitmap);
    // The current camera's position; asserts "m_Pointer" without one.
    static Vec3d GetCameraPosition();
    // One polygon (3 or 4 vertices) in the object's world for this frame,
    // textured; by default it does not hide what lies behind it, with
    // GE_RENDER_DEPTH_SORT_BF it is drawn after the others, farthest first.
    // Nothing without the bitmap or outside a sub-level.
    void DrawPolygon(const geUserPolyVertex* a_Vertices, int a_Count, const CNaloRCPointer<CKovoBitmap>& a_Bitmap,
                     uint32_t a_RenderFlags = GE_RENDER_DO_NOT_OCCLUDE_OTHERS);
    // Forgets which pictures failed, so a test can report them anew.
    static void ForgetMissingPictures();

protected:
    // Loads a bitmap pair and keeps it: it joins every sub-level the effect
    // enters and is released with the effect.
    CNaloRCPointer<CKovoBitmap> KeepBitmapPair(const std::string& a_File, const std::string& a_AlphaFile);

    // "enable" runs OnEnable, "disable" OnDisable (any case); both answer
    // true. Other commands go to the game object's handler.
    bool DoOnCommand(const std::string& a_Command, CKovoGO* a_Sender, const CNSArgList& a_Arguments) override;
    virtual void OnEnable() { SetActive(true); }
    virtual void OnDisable() { SetActive(false); }
    void DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New) override;

    Vec3d m_Position = {0.0f, 0.0f, 0.0f};

private:
    std::vector<CNaloRCPointer<CKovoBitmap>> m_KeptBitmaps;
};
