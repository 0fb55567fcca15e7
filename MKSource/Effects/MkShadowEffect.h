// The blob shadow: a square picture with a round alpha map lying on the
// surface straight below the object it is attached to, turned to that
// surface's slope, following the object every frame.
#pragma once

#include "MkEffectObject.h"

#include "KovoObjectReference.h"

class CMkShadowEffect : public CMkEffectObject
{
public:
    // "MkSdw.bmp" with "MkSdw_a.bmp"; inactive and unattached.
    explicit CMkShadowEffect(const std::string& a_Name);

    // False, changing nothing, without an object or when attached to this
    // one already; otherwise attached (moving from another object) and active.
    bool AttachTo(CKovoGO* a_Actor);
    // Unattached and inactive. The frame does it too once the object is gone.
    void Detach();
    bool IsAttached() const { return m_Attached; }
    // The attached object, null once it died.
    CKovoGO* GetActor() const;
    void Update();
    void Render();

    CNaloRCPointer<CKovoBitmap> m_Bitmap;
    geUserPolyVertex m_Quad[4] = {};
    float m_QuadSize = 25.0f;
    bool m_Attached = false;

protected:
    void DoOnFrameCall(int32_t, int32_t) override;
    void DoOnRender() override { Render(); }

private:
    // Held weakly: the shadow never keeps a dead object.
    CNaloRCPointer<CKovoObjectReference> m_Actor;
};
