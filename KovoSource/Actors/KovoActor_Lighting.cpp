// How the actor lights its engine actor: the static options from its
// settings when it enters a world, the fill light from the world's suns on
// request (throttled per actor), and the settings' colour animation as the
// ambient colour.
#include "KovoActor.h"

#include "FindSunResult.h"
#include "KovoCollision.h"

#include "NaloAssert.h"
#include "NaloFormat.h"

#include "Actor/Actor.h"

namespace
{
// Sun colours scale to the engine's fill light by 2/255.
constexpr float c_SunColorScale = 0.007843138f;
} // namespace

// Resets a_Options before the read, so any field the engine call leaves untouched holds the
// default value rather than whatever the caller passed in.
void CKovoActor::GetLightingOptions(CKovoActorLightingOptions& a_Options) const
{
    a_Options = CKovoActorLightingOptions();
    CKovoActorLightingOptions& o = a_Options;
    const bool result =
        geActor_GetLightingOptions(GetActor(), &o.m_UseFillLight, &o.m_FillLightNormal, &o.m_FillLightRed,
                                   &o.m_FillLightGreen, &o.m_FillLightBlue, &o.m_AmbientRed, &o.m_AmbientGreen,
                                   &o.m_AmbientBlue, &o.m_AmbientFromFloor, &o.m_MaxDynamicLights,
                                   &o.m_ReferenceBoneName, &o.m_PerBoneLighting) != 0;
    NALO_ASSERT_TEXT(result, "result", NaloFormat("geActor_GetLightingOptions() fails for %s", GetName().c_str()));
}

// Writes every field back in one engine call; the callers read the current options first, change
// some fields and write them all, so untouched fields keep their engine values.
void CKovoActor::SetLightingOptions(const CKovoActorLightingOptions& a_Options)
{
    const CKovoActorLightingOptions& o = a_Options;
    const bool result =
        geActor_SetLightingOptions(GetActor(), o.m_UseFillLight, &o.m_FillLightNormal, o.m_FillLightRed,
                                   o.m_FillLightGreen, o.m_FillLightBlue, o.m_AmbientRed, o.m_AmbientGreen,
                                   o.m_AmbientBlue, o.m_AmbientFromFloor, o.m_MaxDynamicLights, o.m_ReferenceBoneName,
                                   o.m_PerBoneLighting) != 0;
    NALO_ASSERT_TEXT(result, "result", NaloFormat("geActor_SetLightingOptions() fails for %s", GetName().c_str()));
}

// Sets only the fill-light colour and direction; m_UseFillLight and the ambient fields stay as the
// caller has them.
void CKovoActor::ApplyDefaultSun(CKovoActorLightingOptions& a_Options) const
{
    const CKovoActorSettingsValues& v = GetSettings()->GetValues();
    a_Options.m_FillLightRed = v.m_ActorLightingDefaultSunRed;
    a_Options.m_FillLightGreen = v.m_ActorLightingDefaultSunGreen;
    a_Options.m_FillLightBlue = v.m_ActorLightingDefaultSunBlue;
    a_Options.m_FillLightNormal = {v.m_ActorLightingDefaultSunNormalX, v.m_ActorLightingDefaultSunNormalY,
                                   v.m_ActorLightingDefaultSunNormalZ};
    // The settings give the direction as three free components, so it is scaled to unit length;
    // for example (0, 2, 0) becomes (0, 1, 0).
    Vec3d_Normalize(&a_Options.m_FillLightNormal);
}

// With the sun search on, only the fill light is switched on here, and its colour and direction
// come later from UpdateLighting; the ambient colour, floor flag and dynamic-light limit are set
// from the settings in every case.
void CKovoActor::ApplyLightingSettings()
{
    const CKovoActorSettingsValues& v = GetSettings()->GetValues();
    CKovoActorLightingOptions options;
    GetLightingOptions(options);
    if (v.m_ActorLightingUseSun)
        options.m_UseFillLight = 1;
    else
    {
        // After the next update, m_LightingTimer is built from this value, and StepLighting's
        // timer test never finds a timer whose life time is KOVOTIME_NONE due.
        m_LightingInterval = KOVOTIME_NONE;
        if (v.m_ActorLightingUseDefaultSunOnly || v.m_ActorLightingUseDefaultSun)
        {
            options.m_UseFillLight = 1;
            ApplyDefaultSun(options);
        }
        else
            options.m_UseFillLight = 0;
    }
    // Without the override the ambient colour is zeroed, so ambient from an earlier call does not
    // remain.
    if (v.m_ActorLightingOverrideAmbient)
    {
        options.m_AmbientRed = v.m_ActorLightingOverrideAmbientRed;
        options.m_AmbientGreen = v.m_ActorLightingOverrideAmbientGreen;
        options.m_AmbientBlue = v.m_ActorLightingOverrideAmbientBlue;
    }
    else
        options.m_AmbientRed = options.m_AmbientGreen = options.m_AmbientBlue = 0.0f;
    options.m_AmbientFromFloor = v.m_ActorLightingUseAmbient ? 1 : 0;
    options.m_MaxDynamicLights = v.m_ActorLightingMaxNrDynLights;
    SetLightingOptions(options);
}

void CKovoActor::UpdateLighting()
{
    // m_Settings is read directly here, so it must be set before any lighting update runs.
    NALO_ASSERT_TEXT(m_Settings != nullptr, "m_Settings != 0", std::string());
    const CKovoActorSettingsValues& v = m_Settings->GetValues();
    CKovoActorLightingOptions options;
    GetLightingOptions(options);
    if (v.m_ActorLightingUseDefaultSunOnly)
        ApplyDefaultSun(options);
    else
    {
        // With an intensity factor of 1.0, factor is about 0.00784; a sun with red 255, brightness
        // 1 and a search factor of 1 then gives a fill red of 255 × 0.00784 = 2.0.
        const float factor = v.m_ActorLightingSunIntensityFactor * c_SunColorScale;
        const Vec3d position = GetPosition();
        // The point is above the actor's position by three quarters of the box height; for a box
        // from y -10 to 30, it is 0.75 × 40 = 30 above position.y.
        m_LightPoint = {position.x, position.y + 0.75f * (m_BoundingBox.Max.y - m_BoundingBox.Min.y), position.z};
        CFindSunResult search;
        // A local copy that the visibility test below captures by reference.
        CNaloRCPointer<CKovoSubLevel> subLevel = m_WorldSubLevel;
        // The line to a sun meets the world and its models; actors do not
        // shade one another's fill light.
        const bool found = search.Find(m_LightPoint, subLevel, [&subLevel](const Vec3d& a_From, const Vec3d& a_To) {
            CKovoCollision line(subLevel);
            // Returns true, meaning visible, when the collision check finds nothing between the
            // two points.
            return !line.Check(a_From, a_To);
        });
        // Counts every search, whether or not it finds a sun.
        ++m_FindSunCalls;
        // Cleared when nothing is found, so the sun from an earlier update is not kept.
        m_Sun = found ? search.m_Sun : nullptr;
        if (m_Sun != nullptr)
        {
            Vec3d direction;
            // The normal points from the light point toward the sun's origin.
            Vec3d_Subtract(&m_Sun->Origin, &m_LightPoint, &direction);
            Vec3d_Normalize(&direction);
            options.m_FillLightNormal = direction;
            const float scale = static_cast<float>(m_Sun->Brightness) * search.m_Factor * factor;
            options.m_FillLightRed = m_Sun->Color.r * scale;
            options.m_FillLightGreen = m_Sun->Color.g * scale;
            options.m_FillLightBlue = m_Sun->Color.b * scale;
        }
        else if (v.m_ActorLightingUseDefaultSun)
            ApplyDefaultSun(options);
        else
            options.m_FillLightRed = options.m_FillLightGreen = options.m_FillLightBlue = 0.0f;
    }
    // Written back in all three cases, including when the colour was zeroed.
    SetLightingOptions(options);
}

void CKovoActor::StepLighting(int a_Now)
{
    if (!m_UpdateLighting || !m_AddedToWorld)
        return;
    // An interval of 0 makes every request due at once; otherwise the timer decides.
    bool due = m_LightingInterval == 0;
    if (!due)
    {
        CKovoLifeTime& timer = m_LightingTimer;
        // A timer is armed on the first call that sees it, and that call does not update; with a
        // life time of 500, a call at 1000 sets the end to 1500, and the first call after 1500 is
        // due.
        if (timer.m_LifeTime != KOVOTIME_NONE)
        {
            // A timer not started yet starts now and runs on.
            if (timer.m_EndTime == KOVOTIME_NONE)
                timer.m_EndTime = a_Now + timer.m_LifeTime;
            else
                due = timer.m_EndTime < a_Now || timer.m_LifeTime <= 0;
        }
    }
    if (!due)
        return;
    UpdateLighting();
    // The timer is rebuilt unarmed after each update, so the next request first arms it and then
    // waits out the interval.
    m_LightingTimer = CKovoLifeTime(m_LightingInterval);
    // The request is consumed only when the update ran; a throttled request stays set and is tried
    // again on later calls.
    m_UpdateLighting = false;
}

// Only the ambient colour changes here; the fill light keeps the values from the last update.
void CKovoActor::AnimateLightColor(int a_Now, int a_Elapsed)
{
    CKovoActorSettings* settings = GetSettings();
    if (!settings->GetValues().m_AnimateColorEnabled || !m_AddedToWorld)
        return;
    // The colour is advanced before the values are read below, so this step is included.
    settings->AnimateColor(a_Now, a_Elapsed);
    const CKovoActorSettingsValues& v = settings->GetValues();
    CKovoActorLightingOptions options;
    GetLightingOptions(options);
    // The ambient colour is set whether or not m_ActorLightingOverrideAmbient is on.
    options.m_AmbientRed = v.m_ActorLightingOverrideAmbientRed;
    options.m_AmbientGreen = v.m_ActorLightingOverrideAmbientGreen;
    options.m_AmbientBlue = v.m_ActorLightingOverrideAmbientBlue;
    SetLightingOptions(options);
}
