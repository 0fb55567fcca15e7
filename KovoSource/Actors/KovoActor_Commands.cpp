// The actor's script commands: shadow switch, motion speed and rotations.
#include "KovoActor.h"

#include "KovoCommandArguments.h"
#include "NaloCompare.h"
#include "NaloFormat.h"
#include "NaloScriptText.h"

namespace
{
constexpr float c_DegreesToRadians = 0.017453292f;
} // namespace

// Reads exactly one number between -720 and 720 degrees and turns it about the named axis in
// radians: 90 becomes about 1.5708. Any command other than RotateX or RotateY turns about Z, so
// only those three names should reach here.
bool CKovoActor::Rotation(const std::string& a_Command, const CNSArgList& a_Arguments)
{
    double degrees = 0.0;
    if (!CKovoCommandArguments::OneNumber(a_Arguments, -720.0, 720.0, degrees))
    {
        Error(NaloFormat("%s( '%s' ): invalid, missing or multiple angle-value", a_Command.c_str(),
                         NSArgumentsToString(a_Arguments).c_str()));
        return false;
    }
    const float angle = static_cast<float>(degrees) * c_DegreesToRadians;
    if (NaloSameNoCase(a_Command, "RotateX"))
        RotateX(angle);
    else if (NaloSameNoCase(a_Command, "RotateY"))
        RotateY(angle);
    else
        RotateZ(angle);
    // The extended box is recomputed only while it is not kept; the bounding box always follows
    // the rotation.
    if (!m_ExtBoxKept)
        m_ExtBox = ComputeLocalBoundingBox();
    m_BoundingBox = ComputeLocalBoundingBox();
    return true;
}

// Each command handled here returns true when done and false after reporting bad arguments; all
// other commands go to the base object.
bool CKovoActor::DoOnCommand(const std::string& a_Command, CKovoGO* a_Sender, const CNSArgList& a_Arguments)
{
    if (NaloSameNoCase(a_Command, "EnableShadow") || NaloSameNoCase(a_Command, "DisableShadow"))
    {
        const bool shadow = NaloSameNoCase(a_Command, "EnableShadow");
        const bool changed = shadow != m_Shadow;
        m_Shadow = shadow;
        // Lighting is reapplied only when the switch actually changes and the actor is in the
        // world.
        if (changed && m_AddedToWorld)
            ApplyLightingSettings();
        return true;
    }
    if (NaloSameNoCase(a_Command, "SetMotionSpeed") || NaloSameNoCase(a_Command, "MultiplyMotionSpeed"))
    {
        const bool set = NaloSameNoCase(a_Command, "SetMotionSpeed");
        double value = 0.0;
        // Beyond what a float holds the factor would turn infinite.
        if (!CKovoCommandArguments::OneNumber(a_Arguments, 0.0, 1.0e30, value))
        {
            Error(NaloFormat(set ? "SetMotionSpeed( %s ): invalid value for 'motionspeed'"
                                 : "MultiplyMotionSpeed( %s ): invalid value for 'multiply'",
                             NSArgumentsToString(a_Arguments).c_str()));
            return false;
        }
        // A speed of 0 is accepted. Multiplying a factor of 2 by 0.5 gives 1.
        m_Motion.SetTimeFactor(set ? static_cast<float>(value) : m_Motion.GetTimeFactor() * static_cast<float>(value));
        return true;
    }
    if (NaloSameNoCase(a_Command, "RotateX") || NaloSameNoCase(a_Command, "RotateY") ||
        NaloSameNoCase(a_Command, "RotateZ"))
        return Rotation(a_Command, a_Arguments);
    return CKovoGO::DoOnCommand(a_Command, a_Sender, a_Arguments);
}
