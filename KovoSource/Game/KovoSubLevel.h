// One playable part of a level: it owns its game objects and their script
// handles and drives them frame by frame.
//
// The class is split by aspect over several files: construction and leaving
// (KovoSubLevel.cpp), the registry of objects (KovoSubLevel_Registry.cpp),
// the frame update and render pass (KovoSubLevel_Frame.cpp), the world and
// its bitmaps (KovoSubLevel_World.cpp) and the preloading of actor
// definitions (KovoSubLevel_Preload.cpp). A sub-level is
// reference counted and must always be held through counted pointers: the
// objects and script handles it makes hold counts of it too.
#pragma once

#include "IKovoNavigationSubLevel.h"
#include "KovoSubLevelLists.h"

#include "KovoBitmap.h"
#include "IKovoEngineSubLevel.h"
#include "KovoEntityList.h"
#include "KovoFrameRateStatistics.h"

#include "NaloGeometry.h"
#include "NaloList.h"
#include "NaloObject.h"
#include "NaloRC.h"
#include "NaloRCPointer.h"
#include "NaloSortedList.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

class CKovoActorDef;
class CKovoGO;
class CKovoNSObject;
class CKovoSubLevelSettings;
class CKovoWayPointSystem;
class CNSUnit;
class CNSArgList;
struct geWorld;

// The navigation part (IKovoNavigationSubLevel) serves the way points.
class CKovoSubLevel : public IKovoEngineSubLevel, public IKovoNavigationSubLevel
{
public:
    // a_WorldFileName: a bare name is looked for in the levels folder.
    explicit CKovoSubLevel(const std::string& a_Name, const std::string& a_WorldFileName = std::string());
    ~CKovoSubLevel() override;

    CKovoSubLevel(const CKovoSubLevel&) = delete;
    CKovoSubLevel& operator=(const CKovoSubLevel&) = delete;

    const std::string& GetName() const override { return m_Name; }

    // ----- Leaving: every object is removed and deleted, the script handles
    // and the unit go, counts and times are reset. Can be loaded again.
    void Exit();

    // ----- Registry
    // Asserts "a_GameObject != 0" and "! a_GameObject->TestSubLevel()".
    void AddGameObject(CKovoGO* a_GameObject);
    // The caller deletes the object afterwards.
    void RemoveGameObject(CKovoGO* a_GameObject);
    // By object name, case counts; null when none. Asserts a non-empty name.
    CKovoGO* FindGameObjectByName(const std::string& a_Name) const;
    // Asserts "result".
    CKovoGO* GetGameObjectByName(const std::string& a_Name) const;
    // The first object in list order whose NaloName matches, case ignored.
    CKovoGO* FindGameObjectByNaloName(const std::string& a_Name) const;

    CKovoGOListIterator GetGameObjectList() const { return CKovoGOListIterator(&m_GameObjects); }
    CKovoGOListIterator GetActiveGameObjectList() const { return CKovoGOListIterator(&m_ActiveGameObjects); }
    CKovoGOListIterator GetDestroyedGameObjectList() const { return CKovoGOListIterator(&m_DestroyedGameObjects); }

    // Called by the objects themselves (CKovoGO::SetActive, Destroy,
    // OnSubLevelChange): the new node goes to the front.
    void SetInActiveList(CKovoGONode* a_Node, bool a_On);
    void SetInDestroyList(CKovoGONode* a_Node, bool a_On);

    // The names made valid; empty names add nothing; the sets only grow.
    void AddNaloName(const std::string& a_Name);
    void AddNaloName(const char* a_Name);
    void AddGroupName(const std::string& a_Name);
    void AddGroupName(const char* a_Name);
    bool IsKnownNaloName(const std::string& a_Name) const;
    int GetGroupNameCount() const { return m_GroupNames.Count(); }

    void SetPlayer(CKovoGO* a_Player) { m_Player = a_Player; }
    CKovoGO* GetPlayer() const { return m_Player; }

    // ----- Textures claimed by texture animators
    bool LockTexture(const std::string& a_TextureName);
    // Asserts "Texture was not locked !" for a name not locked.
    void UnlockTexture(const std::string& a_TextureName);

    // ----- Reports
    void MemReport(std::string& a_Output) const;
    void TraceGameObjects() const;
    // "SubLevel '%s': error: %s" as an error of the application.
    void ReportError(const std::string& a_Text) const;

    // ----- Missions: the sub-level's own, made by the first who asks for
    // them (the start-up's missions source) and dropped with the sub-level.
    CNaloObject* GetMissions() const { return m_Missions.get(); }
    void SetMissions(std::unique_ptr<CNaloObject> a_Missions) { m_Missions = std::move(a_Missions); }

    // ----- Script
    CNSUnit* GetNSUnit() const { return m_NSUnit.get(); }
    // The loaded level script; the sub-level owns it until it is left.
    void SetNSUnit(std::unique_ptr<CNSUnit> a_Unit);
    int GetNSObjectCount() const { return m_NSObjects.Count(); }
    // One handle per group name, bound in the game's script environment.
    bool DeclareGroupObjects();
    // The compiled script beside the world (".nso", its log ".log"): false
    // when there is none and the sub-level plays without a script; a script
    // that does not load or link is a failed check.
    bool LoadScript();
    // Sends to every object whose NaloName or group name matches (case
    // ignored); with a_CheckOnly nothing is sent. False when none matched.
    bool SendCommandByNaloName(const std::string& a_Command, CKovoGO* a_Sender, const std::string& a_NaloName,
                               bool a_CheckOnly, const CNSArgList& a_Arguments);
    CKovoNSObject* GetNSObject(int a_Index) const { return m_NSObjects[a_Index].Get(); }

    // ----- Counts of this visit
    void IncNrSecrets() { ++m_NrSecrets; }
    void IncSecretsFound() { ++m_SecretsFound; }
    void IncNrGrobbers() { ++m_NrGrobbers; }
    void IncEnemiesKilled() { ++m_EnemiesKilled; }
    void IncShotsTotal() { ++m_ShotsTotal; }
    void IncShotsHit() { ++m_ShotsHit; }
    int32_t GetShotsHit() const { return m_ShotsHit; }
    int32_t GetShotsFired() const { return m_ShotsTotal; }
    int32_t GetNrSecrets() const { return m_NrSecrets; }
    int32_t GetSecretsFound() const { return m_SecretsFound; }

    // ----- Play statistics (only a completed sub-level reports them): this
    // visit's counts, or what was saved when this visit counted none.
    int32_t GetTimePlayed();
    void GetSecrets(int32_t& a_Total, int32_t& a_Found);
    void GetGrobbers(int32_t& a_Total, int32_t& a_Killed);
    void GetShots(int32_t& a_Fired, int32_t& a_Hit);
    // The totals into GAME.INI, the player's results into the sub-level's
    // settings; then the counts start again.
    void SaveCounts();
    // Made by the game on first use and kept for the sub-level's life.
    CKovoSubLevelSettings& GetSubLevelSettings();

    // ----- Frame
    // Deletes the objects destroyed since the last update, then calls every
    // active object in steps of at most 125 ms up to the clock's time,
    // catching up at most 500 ms.
    void OnFrameCall();
    // Every active object that is not destroyed renders.
    void OnRender();
    int32_t GetNrOfFrameSteps() const { return m_NrOfFrameSteps; }
    int32_t GetUpdatedUntil() const { return m_UpdatedUntil; }
    int32_t GetFirstFrameCallTime() const { return m_FirstFrameCallTime; }
    int32_t GetLastFrameCallTime() const { return m_LastFrameCallTime; }
    bool GetPathRendering() const { return m_PathRendering; }
    void SetPathRendering(bool a_On) { m_PathRendering = a_On; }

    // ----- World
    geWorld* FindEngineWorld() const override { return m_EngineWorld; }
    // Asserts "m_EngineWorld".
    geWorld* GetEngineWorld() const override;
    geEngine* GetEngine() const override;
    const std::string& GetWorldFileName() const { return m_WorldFileName; }
    void SetWorldFileName(const std::string& a_FileName) { m_WorldFileName = a_FileName; }
    const std::string& GetWorldFilePath() const override { return m_WorldFilePath; }
    // The entities of one class, read from the world at the first request.
    int GetEntityCount(const char* a_ClassName) override;
    void* GetEntity(const char* a_ClassName, int a_Index) override;
    bool HasPlayer() override { return m_Player != nullptr; }
    // Asserts "m_Player".
    Vec3d GetPlayerPosition() override;
    // The player's eye height comes from the player (CKovoPlayer, through
    // the world-mechanisms link); unchanged without one.
    Vec3d AddPlayerEyeHeight(const Vec3d& a_Position) override;
    CKovoEntityList& GetEntityList() { return m_EntityList; }
    CKovoWayPointSystem* GetWayPointSystem() const { return m_WayPointSystem; }
    CKovoFrameRateStatistics& GetEngineFrameRate() { return m_EngineFrameRate; }
    CKovoFrameRateStatistics& GetGameFrameRate() { return m_GameFrameRate; }

    // Opens the world file, builds the objects and registers the sub-level
    // with the engine wrapper, all in timed load steps.
    void Load();
    void CreateEmptyWorld();
    void CreateWorld();
    bool CreateWorldFromFile();
    bool PreloadDataBeforeGameObjects();
    bool CreateObjectsFromEntities();
    void ReleaseWorld();
    void RemoveFromEngine();
    void SetEngineWorld(geWorld* a_World);

    // ----- Bitmaps of the world
    bool AddBitmap(const CNaloRCPointer<CKovoBitmap>& a_Bitmap) override;
    bool RemoveBitmap(const CNaloRCPointer<CKovoBitmap>& a_Bitmap) override;
    bool GetBitmapHasBeenAdded(const CNaloRCPointer<CKovoBitmap>& a_Bitmap) const override;
    void RemoveAllBitmaps();
    int GetBitmapCount() const { return m_Bitmaps.Count(); }

    // ----- Actor definitions kept loaded while the sub-level is entered
    bool PreloadDataAfterGameObjects();
    void CheckActorFiles(const std::string& a_Pattern);
    bool PreLoadActorByFileName(const std::string& a_FileName);
    void PreloadActor(const CNaloRCPointer<CKovoActorDef>& a_ActorDef);
    bool IsActorDefPreloaded(const CKovoActorDef* a_ActorDef) const;
    // Takes every polygon of the list out of the world (when there is one)
    // and empties the list.
    void RemoveUserPolys(CNaloUserPolyList& a_Polys);
    // The same, then frees the list and sets the pointer to null.
    void RemoveUserPolys(CNaloUserPolyList*& a_Polys);

    // Longest step of the frame update, and most game time caught up at once.
    static constexpr int32_t MAX_FRAME_STEP = 125;
    static constexpr int32_t MAX_CATCH_UP = 500;

private:
    void DeleteDestroyedGameObjects();
    void ResetCountsAndTimes();
    void ReportFrameRates();
    void ResetFrameRates(const std::string& a_Name);
    void WarnDuplicateNaloNames();
    void DeleteWayPointSystem();
    // This visit's two counts when the first is not 0, else the stored ones;
    // 0 and 0 while the sub-level is not completed.
    void ReadBackCounts(int32_t a_First, int32_t a_Second, int32_t& a_OutFirst, int32_t& a_OutSecond,
                        const std::function<std::pair<int32_t, int32_t>(CKovoSubLevelSettings&)>& a_Stored);

    std::string m_Name;
    bool m_Destroying = false;
    CKovoGOList m_GameObjects;
    CNaloSortedList<CKovoGO*, std::string> m_GameObjectsByName;
    CKovoGOList m_ActiveGameObjects;
    CKovoGOList m_DestroyedGameObjects;
    std::string m_WorldFileName;
    std::string m_WorldFilePath;
    geWorld* m_EngineWorld = nullptr;
    CKovoEntityList m_EntityList;
    CKovoFrameRateStatistics m_EngineFrameRate;
    CKovoFrameRateStatistics m_GameFrameRate;
    CNaloSortedList<CNaloRCPointer<CKovoBitmap>, std::string> m_Bitmaps;
    CKovoWayPointSystem* m_WayPointSystem = nullptr;
    // Whether the engine wrapper holds this sub-level: asked without the
    // wrapper, so a sub-level that was never shown needs no engine.
    bool m_InEngine = false;
    CKovoGO* m_Player = nullptr;
    CNaloUserPolyList* m_PathPolys = nullptr;
    CNaloSortedList<std::string> m_NaloNames;
    CNaloSortedList<std::string> m_GroupNames;
    int32_t m_FirstFrameCallTime = -1;
    int32_t m_LastFrameCallTime = -1;
    int32_t m_UpdatedUntil = -1;
    int32_t m_NrOfFrameSteps = 0;
    int32_t m_NrSecrets = 0;
    int32_t m_SecretsFound = 0;
    int32_t m_NrGrobbers = 0;
    int32_t m_EnemiesKilled = 0;
    int32_t m_ShotsTotal = 0;
    int32_t m_ShotsHit = 0;
    CNaloList<CNaloRCPointer<CKovoNSObject>> m_NSObjects;
    std::unique_ptr<CNSUnit> m_NSUnit;
    std::unique_ptr<CKovoSubLevelSettings> m_SubLevelSettings;
    std::unique_ptr<CNaloObject> m_Missions;
    bool m_PathRendering = false;
    CNaloList<std::string> m_LockedTextures;
};
