// An input front that overrides only what it must: every question keeps the
// base answer and the vectors are zero.
#pragma once

#include "KovoInput.h"

class BareInput : public CKovoInput
{
public:
    Vec3d GetMovement(bool& a_Moving) override
    {
        a_Moving = false;
        return Vec3d{0, 0, 0};
    }
    Vec3d GetExtraVector() override { return Vec3d{0, 0, 0}; }
};
