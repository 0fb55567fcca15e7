// What the player reads of the person's commands each frame (movement
// direction, view angles, walk, jump, an action key), and through which it
// turns and freezes the view. The defaults report no input and do nothing;
// the game layer implements it over the application's input actions.
#pragma once

#include "NaloObject.h"

#include "Engine/Vec3d.h"

#include <memory>

class CKovoPlayerInput : public CNaloObject
{
public:
    CKovoPlayerInput() = default;
    CKovoPlayerInput(const CKovoPlayerInput&) = default;
    CKovoPlayerInput& operator=(const CKovoPlayerInput&) = default;
    ~CKovoPlayerInput() override = default;

    // The input of this frame as it stands, handed to HandleInput as the
    // previous frame's next frame.
    virtual std::unique_ptr<CKovoPlayerInput> Clone() const = 0;
    virtual void Reset() = 0;
    // Reads this frame's input; once per frame.
    virtual void Update() = 0;
    virtual void PostUpdate() {}
    // The heading of a level entity or a respawn, passed unchanged.
    virtual void SetHeading(float /*a_Heading*/) {}
    virtual void AddHeading(float /*a_Angle*/) {}
    virtual void SetViewAndFreeze(float /*a_Roll*/, float /*a_Pitch*/, float /*a_Yaw*/, float a_RollAngle)
    {
        Freeze(a_RollAngle);
    }
    // While dead: stop the movement input and roll the view by the angle.
    virtual void Freeze(float /*a_RollAngle*/) {}
    // Local direction of this frame's movement; negative z is forward.
    virtual Vec3d GetMoveDirection() { return Vec3d{0.0f, 0.0f, 0.0f}; }
    // Pitch, yaw and roll in radians.
    virtual Vec3d GetViewAngles() { return Vec3d{0.0f, 0.0f, 0.0f}; }
    virtual bool IsWalking() { return false; }
    virtual bool IsJumpPressed() { return false; }
    virtual bool IsActionPressed() { return false; }
    virtual void EndFreeze() {}
};
