// A world model of the level (door leaf, lift platform, switch, trigger
// volume) as a game object. It moves its engine model along the motion path
// the world gives that model: the time on the path is its state. It does not
// move by itself; the kinds built on it (buttons, doors, elevators, model
// controllers, triggers) choose each frame the time to go to. This class
// holds what they share: binding to the model and its path, the collision
// rule against the player (push, carry, block, crush), nearness, the path's
// events, hits and the area the model closes off.
#pragma once

#include "IKovoModel.h"

#include "KovoGameObject.h"
#include "KovoSound.h"

#include "NaloAssert.h"
#include "NaloRCPointer.h"

#include "Engine/Vec3d.h"
#include "Engine/Xform.h"

#include <cstdint>
#include <string>

class CKovoPlayer;
struct geMotion;
struct gePath;
struct World_Model;

class CKovoModel : public CKovoGO, public IKovoModel
{
public:
    explicit CKovoModel(const std::string& a_Name);
    ~CKovoModel() override;

    // Binds the object to the world model (it becomes the model's user
    // data) and reads the path's time extents; false, reported, when the
    // model is missing or its path is unusable. Asserts "a_Position != NULL".
    bool InitModel(World_Model* a_Model, const Vec3d* a_Position);

    World_Model* GetEngineModel() const { return m_EngineModel; }
    // The user data of the world model. Asserts "a_Model != 0".
    static CKovoModel* FromEngineModel(World_Model* a_Model);

    float GetTime() const { return m_Time; }
    float GetStartTime() const { return m_StartTime; }
    float GetEndTime() const { return m_EndTime; }
    bool IsInitialised() const { return m_IsInitialised; }
    // The path at the time; the identity without a path.
    Xform GetPathXForm(float a_Time) const;
    // Puts the model at the time without asking the player.
    void MoveToTime(float a_Time);
    // Moves to the time when the player lets it, pushing or carrying the
    // player; a_Step (ms) gives the velocity. False when refused.
    bool TryMoveToTime(float a_Time, int32_t a_Step);
    bool IsPlayerNear(float a_Distance);
    void SetInitialPositionValue(float a_Time) { m_InitialPosition = a_Time; }
    // "MotionCommand" (text, time) for each event of the path in the range.
    void FireMotionEvents(float a_From, float a_To);
    Vec3d GetVelocity() override { return m_Velocity; }
    // A projectile hit the model: "OnHitCommand" (amount, 0), then DoOnHit.
    void OnHit(float a_Amount);
    void SetAreaOpen(bool a_Open);
    bool IsAreaOpen() const { return m_AreaOpen; }
    float GetCrushDamagePerSecond() const { return m_CrushDamagePerSecond; }

    // The level entity's debug flag: this object's traces.
    void SetDebugFlag(bool a_Debug) { m_Debug = a_Debug; }
    bool GetDebugFlag() const { return m_Debug; }

    bool Hide(bool a_Deactivate) override;
    bool Show() override;
    Vec3d GetPosition() override;
    bool SetPosition(const Vec3d& a_Position) override;
    virtual void SetInitialPosition();
    virtual void Reset();

protected:
    void DoOnRender() override;
    bool DoOnCommand(const std::string& a_Command, CKovoGO* a_Sender, const CNSArgList& a_Arguments) override;
    void DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New) override;
    virtual void DoOnHit(float /*a_Amount*/) {}

    // The object of a kind bound to the world model; asserts "a_Model != 0",
    // "userData" when none is bound and "result" when it is of another kind.
    template <class T>
    static T* KindFromEngineModel(World_Model* a_Model)
    {
        NALO_ASSERT(a_Model != 0);
        auto* userData = static_cast<CKovoGO*>(UserDataOf(a_Model));
        NALO_ASSERT(userData);
        T* result = dynamic_cast<T*>(userData);
        NALO_ASSERT(result);
        return result;
    }
    static void* UserDataOf(World_Model* a_Model);

    // Stores the flag and tells the engine, only when it changes.
    void ChangeAreaOpen(bool& a_Flag, bool a_Open);
    // Tells the engine the area state.
    void TellAreaOpen(bool a_Open);

    // One frame's move along the path towards its end (a_Forward) or its
    // start, by the step's time; true when the move reached that end.
    bool StepTowards(bool a_Forward, int32_t a_Step);

    // The sub-level's player, or null.
    CKovoPlayer* FindPlayer() const;
    // Traces only while the DebugModel switch and the object's debug flag are on.
    bool IsTracing() const;
    // The object's debug flag alone decides.
    void DebugTrace(const char* a_Format, ...) const __attribute__((format(printf, 2, 3)));
    // Plays a sound file at a_Position (null: not positioned) through the
    // engine wrapper's sound system, else once through the engine link; the
    // sound is returned only when the wrapper played it.
    static CNaloRCPointer<CKovoSound> PlayModelSound(const std::string& a_File, const Vec3d* a_Position,
                                                     bool a_Loop);
    // Shows a text of the fixed texts in the player's communicator.
    static void ShowModelText(int a_TextId);

    // The elapsed rest time: 0 (and a_Then = a_Now) while either is unset.
    static int32_t Elapsed(int32_t a_Now, int32_t& a_Then);

    geMotion* m_Motion = nullptr;
    gePath* m_Path = nullptr;
    float m_Time = 0.0f;
    bool m_AreaOpen = false;
    bool m_SavedAreaOpen = false;
    World_Model* m_EngineModel = nullptr;
    float m_EndTime = 1.0f;
    float m_StartTime = 0.0f;
    float m_InitialPosition = 0.0f;
    Vec3d m_Position = {0.0f, 0.0f, 0.0f};
    bool m_IsInitialised = false;
    float m_CrushDamagePerSecond = 0.0f;
    Vec3d m_Velocity = {0.0f, 0.0f, 0.0f};
    bool m_Debug = false;

private:
    bool ReadTimeExtents();
};
