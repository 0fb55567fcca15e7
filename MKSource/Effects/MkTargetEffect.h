// The crosshair on the hero's current target: a spinning, pulsing,
// colour-cycling square placed on the target and turned to the camera. The
// hero drives it: it calls the marker's frame and render from its own and
// sets or clears the target as its aim finds one.
#pragma once

#include "MkCycleColor.h"
#include "MkEffectObject.h"

#include "KovoObjectReference.h"

class CMkTargetEffect : public CMkEffectObject
{
public:
    // "crosshair.bmp" with "crosshair_a.bmp"; hidden, no target.
    explicit CMkTargetEffect(const std::string& a_Name);

    // Shows the marker on the object (an actor is marked at the centre of
    // its box, another object at its position); a new target restarts the
    // pulse and the spin. Without an object: hidden, false. The second
    // argument (whether the object is an actor) is not needed: the marker
    // sees that itself.
    bool SetTarget(CKovoGO* a_Object, bool a_IsActor = false);
    // Hidden; the target is let go at once.
    void ClearTarget();
    bool IsShown() const { return m_Shown; }
    // The marked object, null when none or once it died or was destroyed.
    CKovoGO* GetTarget() const;

    // The hero's calls: the frame (true while a target is marked after it)
    // and the drawing of the marker.
    bool Frame(int32_t a_Now, int32_t a_Step);
    void Render();

    CNaloRCPointer<CKovoBitmap> m_Bitmap;
    CMkCycleColor m_Color;
    geUserPolyVertex m_Quad[4] = {};
    float m_SpinAngle = 0.0f;
    float m_QuadSize = 25.0f;
    bool m_SizeGrowing = true;
    bool m_Shown = false;

protected:
    void DoOnFrameCall(int32_t a_Now, int32_t a_Step) override { Frame(a_Now, a_Step); }
    void DoOnRender() override { Render(); }
    // The marker takes the game object's commands as they are.
    bool DoOnCommand(const std::string& a_Command, CKovoGO* a_Sender, const CNSArgList& a_Arguments) override
    {
        return CKovoGO::DoOnCommand(a_Command, a_Sender, a_Arguments);
    }

private:
    void Update(int32_t a_Step);

    // Held weakly: a target that dies while marked is simply dropped.
    CNaloRCPointer<CKovoObjectReference> m_Target;
};
