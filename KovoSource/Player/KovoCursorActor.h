// An actor that lives on its sub-level's way-point graph: a way-point
// cursor holds its place, a move command walks it, a main AI state decides
// what it does, and every frame it judges from its way point whether it
// sees the player. The game's moving enemies derive from it.
#pragma once

#include "KovoAIState.h"
#include "KovoCursorMoveCommand.h"
#include "KovoCursorTargetInfo.h"
#include "KovoCursorViewSettings.h"
#include "KovoWayPointCursor.h"

#include "KovoActor.h"

#include "Engine/Engine.h"

#include <memory>

class CKovoWayPointSystem;

class CKovoCursorActor : public CKovoActor
{
public:
    CKovoCursorActor(const std::string& a_Name, const std::string& a_DefinitionName,
                     CKovoWayPointSystem* a_WayPointSystem, CKovoWayPointId a_StartWayPointId,
                     CKovoCursorViewSettings a_ViewSettings);
    // Shown from a definition held already.
    CKovoCursorActor(const std::string& a_Name, const CNaloRCPointer<CKovoActorDef>& a_ActorDef,
                     CKovoWayPointSystem* a_WayPointSystem, CKovoWayPointId a_StartWayPointId,
                     CKovoCursorViewSettings a_ViewSettings);
    // Deletes the main state (and its chain) first.
    ~CKovoCursorActor() override;

    CKovoWayPointCursor& GetWayPointCursor() { return m_WayPointCursor; }
    CKovoCursorMoveCommand& GetMoveCommand() { return m_MoveCommand; }
    CKovoWayPointId GetWayPointId() const { return m_StartWayPointId; }
    const CKovoCursorViewSettings& GetViewSettings() const { return m_ViewSettings; }
    const Vec3d& GetDirection() const { return m_Direction; }
    CKovoCursorTargetInfo GetTargetInfo() const { return m_TargetInfo; }

    // Asserts "m_MainState != NULL".
    CKovoAIState* GetMainState() const;
    // Once only (asserts "m_MainState == NULL"); owned from now on.
    void SetMainState(CKovoAIState* a_State);

    // The live game object of the move command's target, or null.
    CKovoGO* GetTargetGameObject() const;
    // Its position; (0, 0, 0) without one.
    Vec3d GetTargetPosition() const;

    void SetHeading(float a_Angle, float a_Offset);
    void SetDirectionAngle(float a_Angle);
    void SetOrientationFromDirection(const Vec3d& a_Direction);
    void UpdateTargetInfo(int32_t a_Now);
    // The application's RenderAIInfo setting.
    static bool IsRenderAIInfoOn();

    void UpdateBoundingBox() override;
    void UpdateExtBox() override;
    // The bones' box made square in x and z, so that turning leaves it as it is.
    virtual ExtentBox ComputeSquareBoundingBox();
    // The debug colour of the line to the player.
    virtual geRGBA GetTargetColour() const;
    virtual void MoveToCursor();
    // The position raised by half the collision box's height.
    virtual Vec3d GetCentre();

protected:
    void DoOnFrameCall(int32_t a_Now, int32_t a_Step) override;
    void DoOnRender() override;
    void DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New) override;
    void AdvanceMotion(int a_Now, int a_Step) override;

private:
    void SetUserFlagSwitches();

    CKovoCursorViewSettings m_ViewSettings;
    CKovoWayPointCursor m_WayPointCursor;
    CKovoWayPointId m_StartWayPointId;
    Vec3d m_Direction = {0.0f, 0.0f, 0.0f};
    std::unique_ptr<CKovoAIState> m_MainState;
    CKovoCursorMoveCommand m_MoveCommand;
    CKovoCursorTargetInfo m_TargetInfo;
};
