// One single line spark thrown from a point (CKovoSpark::CreateRandomSpark):
// what moving sprites make when they hit the world.
#pragma once

#include "NaloRCPointer.h"

#include "Engine/Vec3d.h"

class CKovoSpark;
class CKovoSubLevel;

// A spark at the position flying 60 to 100 units a second in a random
// direction (to the side of a_Direction when given), living 250 ms after a
// 90 ms head start, active and in the sub-level. Asserts "m_Pointer"
// without a sub-level.
CKovoSpark* KovoCreateRandomSpark(const Vec3d& a_Position, CNaloRCPointer<CKovoSubLevel> a_SubLevel,
                                  const Vec3d* a_Direction);
