// Who holds the hero's follow camera: the hero implements it, and level
// objects that steer the camera (the camera triggers) find the camera
// through the sub-level's player.
#pragma once

class CMkDop;

class IMkFollowCameraOwner
{
public:
    virtual ~IMkFollowCameraOwner() = default;
    // Null while the hero has no camera.
    virtual CMkDop* GetFollowCamera() const = 0;
};
