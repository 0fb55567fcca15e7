// An animation cell that keeps a dynamic light on a moving world model: each
// time it acts it places the light at its origin carried (and, when the
// light says so, turned) by the model's current transform.
#pragma once

#include "KovoAnimationCell.h"

#include <string>

struct World_Model;

class CKovoChangeLightPositionCell : public CKovoAnimationCell
{
public:
    // The model is not owned; it lives with the world.
    CKovoChangeLightPositionCell(int32_t a_StartTime, const std::string& a_DynamicLightName, World_Model* a_Model);

    void SetModel(World_Model* a_Model) { m_Model = a_Model; }
    World_Model* GetModel() const { return m_Model; }

    // Asserts "light != NULL" ("Couldn't cast game object to light.") when
    // the context is no light.
    void DoOnFrameCall(int32_t a_Time, int32_t a_Step, bool a_FirstCall, CKovoGO* a_Context) override;
    const char* GetClassName() const override { return "CKovoChangeLightPositionCell"; }

private:
    std::string m_DynamicLightName;
    World_Model* m_Model;
};
