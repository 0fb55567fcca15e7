// Circle the target anticlockwise at about the radius for a while.
#pragma once

#include "KovoGMS_MoveClockWise.h"

class CKovoGMS_MoveAntiClockWise : public CKovoGMS_MoveClockWise
{
public:
    CKovoGMS_MoveAntiClockWise(CKovoCursorActor* a_CursorActor, float a_Radius, int32_t a_LifeTime)
        : CKovoGMS_MoveClockWise(a_CursorActor, a_Radius, a_LifeTime, false)
    {
    }
};
