// The change-light-position cell: the light's position from its model.
#include "KovoChangeLightPositionCell.h"

#include "KovoLight.h"

#include "KovoSubLevel.h"

#include "NaloAssert.h"

#include "Engine/Xform.h"
#include "World/World.h"

CKovoChangeLightPositionCell::CKovoChangeLightPositionCell(int32_t a_StartTime, const std::string& a_DynamicLightName,
                                                           World_Model* a_Model)
    : CKovoAnimationCell(a_StartTime), m_DynamicLightName(a_DynamicLightName), m_Model(a_Model)
{
}

void CKovoChangeLightPositionCell::DoOnFrameCall(int32_t, int32_t, bool, CKovoGO* a_Context)
{
    // Nothing happens unless the context passes the name check against m_DynamicLightName, and
    // without a model there is no transform to follow.
    if (!CheckTarget(a_Context, m_DynamicLightName, "go != 0 && go->GetName()==m_DynamicLightName"))
        return;
    if (m_Model == nullptr)
        return;
    auto* light = dynamic_cast<CKovoLight*>(a_Context);
    NALO_ASSERT_TEXT(light != NULL, "light != NULL", "Couldn't cast game object to light.");
    if (light == nullptr)
        return;
    geWorld* world = light->GetSubLevel()->GetEngineWorld();
    Xform transform;
    geWorld_GetModelXForm(world, m_Model, &transform);
    // The light's origin is the base, not its current position, so each frame places it from
    // scratch and nothing adds up over frames.
    Vec3d position = light->GetOrigin();
    if (light->GetRotateWithModel())
    {
        // With rotation, the origin is turned about the model's pivot: subtract the pivot, apply
        // the model's transform, then add the pivot back. For example, origin (2,0,0), pivot
        // (1,0,0) and a pure half turn about the vertical give (0,0,0). Without rotation, only the
        // transform's translation is added.
        Vec3d pivot;
        geWorld_GetModelPivot(world, m_Model, &pivot);
        Vec3d relative;
        Vec3d_Subtract(&position, &pivot, &relative);
        Xform_Transform(&transform, &relative, &position);
        Vec3d_Add(&position, &pivot, &position);
    }
    else
        Vec3d_Add(&position, &transform.Translation, &position);
    light->SetPosition(position);
}
