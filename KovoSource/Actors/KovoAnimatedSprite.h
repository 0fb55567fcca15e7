// A 3D sprite that carries an animation and lays out its timeline from a
// recipe when it enters a sub-level: the base of the explosions, whose
// recipes place sounds, pictures, lights, damage, rubble, shockwaves and
// sparks as cells. It runs the timeline every frame with itself as the
// context and destroys itself in the frame in which every cell is finished;
// its own life time never ends it.
#pragma once

#include "Kovo3DSprite.h"
#include "KovoAnimation.h"

class CKovoAnimatedSprite : public CKovo3DSprite
{
public:
    explicit CKovoAnimatedSprite(const std::string& a_Name);
    ~CKovoAnimatedSprite() override;

    CKovoAnimation& GetAnimation() { return m_Animation; }

protected:
    void DoOnFrameCall(int32_t a_Now, int32_t a_Step) override;
    void DoOnRender() override;
    // Builds the recipe on entering a sub-level; cells already on the
    // timeline stay.
    void DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New) override;

    // The recipe: creates the cells and adds them to GetAnimation().
    virtual void BuildExplosion() = 0;

private:
    CKovoAnimation m_Animation;
};
