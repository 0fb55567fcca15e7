// The base of every projectile, the hero's shots and the enemies' alike: an
// animated 3D sprite that flies by its own rules (speed-up, speed limit,
// gravity), sweeps the stretch of each frame against the world, the world
// models and the actors of its side, damages a destroyable actor it hits,
// and bursts when it hits anything or its life time runs out. A kind
// supplies its frames and settings and may supply an explosion and trail
// objects. The factory (DoCreateInstance, CreateInstance, Fire) makes and
// launches the kinds by type number.
#pragma once

#include "Kovo3DSpriteX.h"

#include "KovoBitmap.h"
#include "KovoLifeTime.h"
#include "KovoObjectReference.h"

#include "NaloRCPointer.h"

#include "Engine/Vec3d.h"

#include <cstdint>
#include <string>
#include <vector>

class CKovoSound;
class CKovoSoundFileName;
class CKovoSubLevel;
class CMkShotProperties;
class CMkSpeedShotProperties;
struct CKovoBitmapWithAlpha;

class CMkWeaponProjectile : public CKovo3DSpriteX
{
public:
    // World units: the collision box is a tenth of it on each side of the
    // path, the impact point half of it back along the path.
    static constexpr float RADIUS = 0.32f;
    // How far behind the burst point the explosion is placed.
    static constexpr float EXPLOSION_BACK_OFF = 5.0f;
    // Sprite scale set at the launch.
    static constexpr float LAUNCH_SCALE = 0.8f;

    explicit CMkWeaponProjectile(const std::string& a_Name);
    ~CMkWeaponProjectile() override;

    // ----- The factory
    // The object of the type's class, named after the type's object name
    // ("MkProjectile#n" for type 9), not yet prepared; null (asserting
    // "result != NULL") for an unknown type.
    static CMkWeaponProjectile* DoCreateInstance(int a_Type);
    // Creates, prepares and launches one projectile into a_SubLevel and
    // hands it back (null when none was made). The direction is used as
    // given: its length scales the launch speed.
    static void CreateInstance(CNaloRCPointer<CKovoSubLevel> a_SubLevel, int a_Type, const Vec3d& a_Position,
                               const Vec3d& a_Direction, bool a_FiredByPlayer, CMkWeaponProjectile*& a_Projectile);
    static void Fire(CNaloRCPointer<CKovoSubLevel> a_SubLevel, int a_Type, const Vec3d& a_Position,
                     const Vec3d& a_Direction, bool a_FiredByPlayer);

    // ----- Preparing
    std::vector<std::string>& GetFrameNames() { return m_FrameNames; }
    // Pairs of bitmap and alpha map names; a trailing odd name is ignored. A
    // pair whose bitmap or alpha map cannot be had gets no alpha map; a
    // missing bitmap leaves its frame empty.
    void LoadFrameBitmaps(const std::vector<std::string>& a_Names);
    const std::vector<CNaloRCPointer<CKovoBitmap>>& GetFrames() const { return m_Frames; }
    int GetFrameIndex() const { return m_FrameIndex; }
    void SetFiredByPlayer(bool a_FiredByPlayer) { m_FiredByPlayer = a_FiredByPlayer; }
    bool GetFiredByPlayer() const { return m_FiredByPlayer; }
    // The body that fired it: the shot leaves from inside that body's box and
    // passes it. Held weakly: the body may go while the shot flies.
    void SetShooter(CKovoGO* a_Body);
    CKovoGO* GetShooter() const;

    // ----- Sounds (no kind of the game names one)
    void PlayFireSound();
    void StartFlightSound();
    void StopFlightSound();

    // ----- Flight
    // The sweep from a_From to a_To; true when something was hit and the
    // projectile burst.
    bool CheckCollision(const Vec3d& a_From, const Vec3d& a_To);
    // Bursts: the explosion (when the kind has one) 5 units back against the
    // flight, then the projectile destroys itself.
    void Explode();
    const Vec3d& GetHitPosition() const { return m_HitPosition; }
    bool HasExploded() const { return m_Exploded; }
    // Whether it burst on a destroyable actor, which it damaged.
    bool HasHitActor() const { return m_HitActor; }

    // ----- The flight values, which the kinds' LoadSettings write.
    CKovoLifeTime m_FrameTimer{50};
    CKovoLifeTime m_FrameTime{50};
    CKovoLifeTime m_LifeTime{5000};
    CKovoLifeTime m_TrailTimer{100};
    float m_Damage = 0.0f;
    float m_ExplosionRadius = 5.0f;
    float m_Gravity = 0.0f;
    float m_MaxSpeed = 1000.0f;
    float m_Acceleration = 0.0f;
    // Whole seconds; kept for the shooter, the flight does not use it.
    int32_t m_RechargeTime = 0;
    // World units per second.
    Vec3d m_Velocity = {0.0f, 0.0f, 0.0f};

protected:
    void DoOnFrameCall(int32_t a_Now, int32_t a_Step) override;
    void DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New) override;

    // ----- What the kinds supply
    // Run first at the burst, with the projectile itself.
    virtual void DoOnExplode(CMkWeaponProjectile* a_Projectile);
    // A new game object to place where the projectile burst, or null.
    virtual CKovoGO* CreateExplosion();
    // A new game object to drop along the flight, or null.
    virtual CKovoGO* CreateTrailObject();
    // Sound files at the launch and the burst, at the impact (never asked),
    // and the loaded sound of the flight; null for none.
    virtual const CKovoSoundFileName* GetFireSoundName();
    virtual const CKovoSoundFileName* GetImpactSoundName();
    virtual const CKovoSoundFileName* GetFlightSoundName();
public:
    // Appends the frame names, bitmap and alpha map in turn.
    virtual void AddFrameNames(std::vector<std::string>& a_Names) = 0;
    // Reads the kind's settings and sets the flight values, the velocity
    // being a_Direction (not normalised) times the launch speed.
    virtual void LoadSettings(const std::string& a_File, const std::string& a_Section, const Vec3d& a_Direction) = 0;

protected:
    // The 50 ms frame time of every kind.
    void SetFrameTime50() { m_FrameTime = CKovoLifeTime(50); }
    // Frame names of a list of (bitmap, alpha map) pairs.
    static void AppendPairs(std::vector<std::string>& a_Names, const char* const* a_Pairs, int a_Count);
    // Frame names of file-scope names, bitmap and alpha map in turn.
    static void AppendFrames(std::vector<std::string>& a_Names, const CKovoBitmapWithAlpha* a_Frames, int a_Count);
    // The launch of the kinds with the common record: it reads its section
    // once; velocity, gravity, a life time drawn between the two bounds,
    // damage, and (a_UseSize) the sprite scale from Size.
    void ApplyShotProperties(CMkShotProperties& a_Properties, const std::string& a_File, const std::string& a_Section,
                             const Vec3d& a_Direction, bool a_UseSize);
    // The launch of the hero's speeding shots.
    void ApplySpeedShotProperties(CMkSpeedShotProperties& a_Properties, const std::string& a_File,
                                  const std::string& a_Section, const Vec3d& a_Direction);

private:
    void AddFramesToWorld(const CNaloRCPointer<CKovoSubLevel>& a_SubLevel);

    CNaloRCPointer<CKovoSound> m_FlightSound;
    std::vector<std::string> m_FrameNames;
    std::vector<CNaloRCPointer<CKovoBitmap>> m_Frames;
    int32_t m_FrameIndex = 0;
    bool m_FiredByPlayer = true;
    CNaloRCPointer<CKovoObjectReference> m_Shooter;
    bool m_Exploded = false;
    bool m_HitActor = false;
    Vec3d m_HitPosition = {0.0f, 0.0f, 0.0f};
};
