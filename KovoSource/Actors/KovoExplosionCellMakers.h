// The makers behind the level effects' seams to the cells that act on the
// world around an explosion (shockwave, damage, flash of light, rubble,
// spark paths) and to the dynamic light: each turns the effects'
// description into the real cell or light. The start-up installs them once.
#pragma once

#include "IKovoExplosionCells.h"

class CKovoExplosionCellMakers
{
public:
    static void Install();
    // Takes them out again: the explosions then make none of these.
    static void Remove();

    static CKovoAnimationCell* MakeShockwaveCell(const KovoShockwaveCellDescription& a_Description);
    // Takes the filter out of the description.
    static CKovoAnimationCell* MakeDamageCell(KovoDamageCellDescription& a_Description);
    static CKovoAnimationCell* MakeCreateLightCell(const KovoCreateLightCellDescription& a_Description);
    static CKovoAnimationCell* MakeRubbleCell(const KovoRubbleCellDescription& a_Description);
    static CKovoAnimationCell* MakeSparkGeneratorGeneratorCell(
        const KovoSparkGeneratorGeneratorCellDescription& a_Description);
};
