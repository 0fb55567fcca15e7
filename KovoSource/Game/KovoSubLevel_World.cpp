// The sub-level's world: opening the world file (with the installation
// disc's data folder as fallback), the load sequence that turns entities
// into game objects, the empty world, releasing the world, and the bitmaps
// added to the world.
#include "KovoSubLevel.h"

#include "KovoApplicationLink.h"
#include "KovoCompareKeys.h"
#include "KovoDebugSwitches.h"
#include "KovoAlphaBitmapFileName.h"
#include "KovoBitmapMgr.h"
#include "KovoEngine.h"
#include "KovoGameLink.h"
#include "KovoGameObject.h"
#include "KovoGameResources.h"
#include "KovoGOFactory.h"
#include "KovoGlobalSettings.h"
#include "KovoLevelFiles.h"
#include "KovoLoadUpdater.h"
#include "KovoResourceFolderName.h"

#include "Engine/VFile.h"
#include "KovoSunMarkerPolys.h"
#include "KovoWorld.h"
#include "KovoWorldMechanismsLink.h"
#include "FindSunResult.h"

#include "NaloAssert.h"
#include "NaloCompare.h"
#include "NaloEngineFile.h"
#include "NaloFileSystem.h"
#include "NaloDataError.h"
#include "NaloFormat.h"
#include "NaloPath.h"
#include "NaloReportError.h"
#include "NaloSetting.h"
#include "NaloSortedList.h"
#include "IKovoProgramHook.h"
#include "NaloTrace.h"

#include "World/World.h"

#include <cctype>
#include <deque>

namespace
{
// Reads the DebugLoading setting anew at each call.
bool TraceLoading()
{
    return GET_GLOBAL_SETTING_DebugLoading().GetInt() != 0;
}

// Errors are reported with this file's location.
void ReportWorldError(const std::string& a_Text)
{
    NaloReportErrorAt(__FILE__, __LINE__, a_Text);
}

const CKovoResourceFolderName& GetLevelsFolder()
{
    return CKovoResourceFolderName::Levels();
}

} // namespace

geWorld* CKovoSubLevel::GetEngineWorld() const
{
    // Valid only while a world is loaded, that is, after Load or a successful CreateEmptyWorld and
    // before ReleaseWorld.
    NALO_ASSERT(m_EngineWorld);
    return m_EngineWorld;
}

geEngine* CKovoSubLevel::GetEngine() const
{
    return CKovoEngine::Instance().GetEngine();
}

void CKovoSubLevel::ReportFrameRates()
{
    // Both meters are reported; ResetFrameRates then restarts them under a new label.
    m_EngineFrameRate.Report();
    m_GameFrameRate.Report();
}

void CKovoSubLevel::ResetFrameRates(const std::string& a_Name)
{
    m_EngineFrameRate.Reset(a_Name);
    m_GameFrameRate.Reset(a_Name);
}

// ---------------------------------------------------------------- loading

void CKovoSubLevel::Load()
{
    // The hooks are told first. The world is built next, and the sub-level joins the engine only
    // after that. m_InEngine records the join, so RemoveFromEngine undoes only what was done.
    KovoProgramHooksSubLevelLoad(GetName());
    // What the sub-levels before left behind: equal at every load of the
    // same sub-level, or a restart leaks.
    if (CKovoEngine::Instance().HasBitmapMgr())
        NaloTrace("Sub-level %s loads: %d bitmaps in the bitmap manager, %d live objects", GetName().c_str(),
                  CKovoEngine::Instance().GetBitmapMgr()->GetCount(), CNaloObject::GetLiveCount());
    // The meters still hold the previous world's figures; CreateWorldFromFile resets them.
    ReportFrameRates();
    NALO_ASSERT(m_EngineWorld==0);
    // CreateWorld throws CNaloDataError when the world file cannot be opened, so the sub-level
    // then never joins the engine.
    CreateWorld();
    CKovoEngine& engine = CKovoEngine::Instance();
    NALO_ASSERT(! engine.HasSubLevel( this ));
    engine.AddSubLevel(CNaloRCPointer<IKovoEngineSubLevel>(this));
    m_InEngine = true;
    if (CKovoGameLink::Exists())
        CKovoGameLink::Get().AddFadeBitmap(*this);
}

// Same engine registration as Load, for a world made without a file and with no game objects or
// script. The fog-hiding bitmap is added, then the fade bitmap when a game link exists.
void CKovoSubLevel::CreateEmptyWorld()
{
    ReportFrameRates();
    NALO_ASSERT(m_EngineWorld==0);
    SetEngineWorld(geWorld_Create(nullptr));
    if (m_EngineWorld != nullptr)
    {
        m_EngineFrameRate.Reset("EngineFrameRate for empty world");
        m_GameFrameRate.Reset("Game FrameRate for empty world");
    }
    else
    {
        ReportWorldError("Cannot create empty world");
        ResetFrameRates("No world created");
        // Nothing to attach: the engine wrapper takes worlds only.
        return;
    }
    CKovoEngine& engine = CKovoEngine::Instance();
    NALO_ASSERT(! engine.HasSubLevel( this ));
    engine.AddSubLevel(CNaloRCPointer<IKovoEngineSubLevel>(this));
    m_InEngine = true;
    NALO_ASSERT(engine.GetHideFogBitmapHandle().IsNotNull());
    AddBitmap(engine.GetHideFogBitmapHandle());
    if (CKovoGameLink::Exists())
        CKovoGameLink::Get().AddFadeBitmap(*this);
}

// The order is fixed. The file comes first, since it sets m_WorldFilePath and the world's
// entities. Then come the bitmaps and the objects built from entities, which fill the group names.
// Group handles are declared in the script environment before LoadScript opens the object file
// against it. OnWorldCreated reaches each object last.
void CKovoSubLevel::CreateWorld()
{
    CKovoLoadUpdater step(NaloFormat("CKovoSubLevel::CreateWorld( '%s')", m_WorldFileName.c_str()));
    bool result = CreateWorldFromFile();
    // A missing or damaged level file is reported by name, and the run ends
    // in order: nothing can be played without the world.
    if (!result)
        throw CNaloDataError(NaloFormat("Level %s cannot be loaded: the file is missing or damaged",
                                        m_WorldFileName.c_str()));
    if (CKovoGameLink::Exists())
        CKovoGameLink::Get().DeclareScriptBindings();
    result = PreloadDataBeforeGameObjects();
    NALO_ASSERT_MSG(result, "PreloadDataBeforeGameObjects() fails");
    result = CreateObjectsFromEntities();
    NALO_ASSERT_MSG(result, "CreateObjectsFromEntities() fails");
    result = PreloadDataAfterGameObjects();
    NALO_ASSERT_MSG(result, "PreloadDataAfterGameObjects() fails");
    if (CKovoGameLink::Exists())
    {
        DeclareGroupObjects();
        LoadScript();
    }
    CKovoWorld::InitWorldEntities(CNaloRCPointer<CKovoSubLevel>(this));
    for (CKovoGOListIterator it = GetGameObjectList(); it.IsValid(); it.Next())
        it.Get()->OnWorldCreated();
}

bool CKovoSubLevel::CreateWorldFromFile()
{
    NALO_ASSERT(m_WorldFileName.compare("")!=0);
    NALO_ASSERT(m_EngineWorld==0);
    // Only a bare name, with no slash or backslash, may fall back to the install disc; a name with
    // a folder is tried at its computed path alone.
    const bool bare = m_WorldFileName.find_first_of("\\/") == std::string::npos;
    std::string path = KovoWorldFilePath(m_WorldFileName, GetLevelsFolder().GetFullPath());

    CNaloEngineFile file;
    if (!file.Open(path) && bare)
    {
        CNaloSetting& cdrom = GET_GLOBAL_SETTING_InstallCDROM();
        const std::string drive = cdrom.GetValue();
        if (TraceLoading())
        {
            NaloTrace("CKovoSubLevel::CreateWorldFromFile(): Cannot open worldfile %s on harddisk", path.c_str());
            NaloTrace("CKovoSubLevel::CreateWorldFromFile(): About to check CDROM drive '%s' (setting '%s' in "
                      "section '%s' in file '%s')",
                      drive.c_str(), cdrom.GetName().c_str(), cdrom.GetSection().c_str(),
                      cdrom.GetIniFileName().c_str());
        }
        // Only the first character of the InstallCDROM setting is used and it must be a letter:
        // "E" or "E:" gives E:\Data\Levels\<name>. Any other value is reported, and the IsOpen
        // check below then fails.
        if (!drive.empty() && std::isalpha(static_cast<unsigned char>(drive[0])))
        {
            path = NaloFormat("%c:\\Data\\Levels\\%s", drive[0], m_WorldFileName.c_str());
            if (TraceLoading())
                NaloTrace("CKovoSubLevel::CreateWorldFromFile(): look for worldfile %s on CDROM", path.c_str());
            // A missing file and a failed open are reported separately; in both cases the file
            // stays closed and the check below returns false with a further report.
            if (!FileExists(path))
                ReportWorldError(NaloFormat("CKovoSubLevel::CreateWorldFromFile(): Cannot find worldfile %s on CDROM",
                                       path.c_str()));
            else if (!file.Open(path))
                ReportWorldError(NaloFormat("CKovoSubLevel::CreateWorldFromFile(): Cannot open worldfile %s on CDROM",
                                       path.c_str()));
        }
        else
            ReportWorldError(NaloFormat("CKovoSubLevel::CreateWorldFromFile(): Invalid setting for CDROM drive: '%s' "
                                   "(setting '%s' in section '%s' in file '%s')",
                                   drive.c_str(), cdrom.GetName().c_str(), cdrom.GetSection().c_str(),
                                   cdrom.GetIniFileName().c_str()));
    }
    if (!file.IsOpen())
    {
        ReportWorldError(NaloFormat("CKovoSubLevel::CreateWorldFromFile(): Cannot open worldfile %s", path.c_str()));
        return false;
    }
    NaloTrace("CKovoSubLevel::CreateWorldFromFile('%s')", path.c_str());
    {
        CKovoLoadUpdater step(NaloFormat("CKovoSubLevel::CreateWorldFromFile( %s )", path.c_str()));
        // The updater covers only world creation, and the file is closed right after it whether or
        // not a world resulted.
        SetEngineWorld(geWorld_Create(file.GetFile()));
    }
    file.Close();
    // On failure the meters are relabelled and false is returned; CreateWorld turns this into
    // CNaloDataError.
    if (m_EngineWorld == nullptr)
    {
        ReportWorldError(NaloFormat("Cannot create world from file %s", path.c_str()));
        ResetFrameRates("No world loaded");
        return false;
    }
    // Set only on success and may be the disc path; LoadScript derives the script and log paths
    // from it.
    m_WorldFilePath = path;
    m_EngineFrameRate.Reset(NaloFormat("EngineFrameRate for %s", path.c_str()));
    m_EngineFrameRate.SetComment("This framerates includes ONLY the rendering of the world");
    m_GameFrameRate.Reset(NaloFormat("Game FrameRate for %s", path.c_str()));
    m_GameFrameRate.SetComment("This framerates includes BOTH the rendering of the world AND the update of the "
                               "game-objects (Grobbers, Spouts, Doors, etc..)");
    return true;
}

// Walks every registered file name and keeps the 3D bitmap names that are not alpha maps
// themselves. For each it gets or creates the bitmap and attaches its alpha map and color key. The
// result is always true.
bool CKovoSubLevel::PreloadDataBeforeGameObjects()
{
    CKovoLoadUpdater step("CKovoSubLevel::PreloadDataBeforeGameObjects(void): add bitmaps to world");
    if (TraceLoading())
        NaloTrace("Add bitmaps to world...");
    // Every registered world bitmap; alpha maps go in with their bitmaps.
    CNaloFileSystem* files = CNaloFileSystem::Instance();
    CKovoBitmapMgr* bitmaps = CKovoEngine::Instance().GetBitmapMgr();
    for (int i = 0; i < files->GetFileNameCount(); ++i)
    {
        const auto* fileName = dynamic_cast<const CKovo3DBitmapFileName*>(files->GetFileName(i));
        if (fileName == nullptr || dynamic_cast<const CKovoAlphaBitmapFileName*>(fileName) != nullptr)
            continue;
        const CNaloRCPointer<CKovoBitmap> bitmap = bitmaps->GetOrCreateBitmapFromFileName(*fileName);
        NALO_ASSERT(bitmap.IsNotNull());
        if (const CKovoAlphaBitmapFileName* alpha = fileName->GetAlphaBitmapFileName())
            bitmap->SetAlphaBitmapFromFileName(*alpha);
        if (fileName->GetHasColorKey())
            bitmap->SetColorKey(true, fileName->GetColorKey(), fileName->GetSmartColorKey());
        // The manager may return a bitmap this world already holds; the check keeps AddBitmap's
        // asserts from firing.
        if (!GetBitmapHasBeenAdded(bitmap))
        {
            const bool result = AddBitmap(bitmap);
            NALO_ASSERT(result);
        }
    }
    return true;
}

// The player comes first, then the sun indices, then the waypoint system that the factories
// receive. Next come the objects from each factory's entity set and the duplicate-name check.
// Doors are connected after all objects are added. Without a mechanisms link there is no player or
// waypoint system, and without a game link no factory objects.
bool CKovoSubLevel::CreateObjectsFromEntities()
{
    CKovoLoadUpdater step("CKovoSubLevel::CreateObjectsFromEntities()");
    CKovoWorldMechanismsLink* mechanisms = CKovoWorldMechanismsLink::Find();
    if (mechanisms != nullptr)
        if (CKovoGO* player = mechanisms->CreatePlayer(CNaloRCPointer<CKovoSubLevel>(this)))
        {
            AddGameObject(player);
            SetPlayer(player);
        }

    // Each sun entity's Index becomes its position in the set, from 0 to count minus 1.
    CKovoEntitySet* suns = m_EntityList.GetEntityList(GetSunEntityName());
    for (int i = 0; i < suns->GetCount(); ++i)
        static_cast<KovoSunEntity*>(suns->GetEntity(i))->Index = i;

    if (TraceLoading())
        NaloTrace("Processing path entities...");
    // A system left from an earlier load is deleted first, so m_WayPointSystem holds at most one.
    DeleteWayPointSystem();
    if (mechanisms != nullptr)
        m_WayPointSystem = mechanisms->CreateWayPointSystem(*this);

    if (TraceLoading())
        NaloTrace("Processing entities...");
    if (CKovoGameLink::Exists())
    {
        CKovoGameLink& game = CKovoGameLink::Get();
        for (int f = 0; f < game.GetFactoryCount(); ++f)
        {
            CKovoGOFactory* factory = game.GetFactory(f);
            CKovoEntitySet* set = m_EntityList.GetEntityList(factory->GetEntityName());
            // A factory may return null for an entity, which is then skipped.
            for (int i = 0; i < set->GetCount(); ++i)
                if (CKovoGO* gameObject = factory->CreateFromEntity(m_WayPointSystem, set->GetEntity(i)))
                    AddGameObject(gameObject);
        }
    }
    WarnDuplicateNaloNames();
    if (mechanisms != nullptr && m_WayPointSystem != nullptr)
        mechanisms->ConnectDoors(m_WayPointSystem, *this);
    return true;
}

// Warns once per NaloName held by two or more objects, ignoring case, on the second object found.
// So "Gate", "gate" and "GATE" give one warning, on the object named "gate". Empty names are
// ignored.
void CKovoSubLevel::WarnDuplicateNaloNames()
{
    CNaloSortedList<std::string> met(NaloCompareStringsNoCase);
    CNaloSortedList<std::string> reported(NaloCompareStringsNoCase);
    for (CKovoGOListIterator it = GetGameObjectList(); it.IsValid(); it.Next())
    {
        const std::string& name = it.Get()->GetNaloName();
        if (name.empty())
            continue;
        if (!met.Exists(name))
            met.Insert(name, name);
        else if (!reported.Exists(name))
        {
            reported.Insert(name, name);
            it.Get()->Warning(NaloFormat("NaloName '%s' is NOT unique", name.c_str()));
        }
    }
}

namespace
{
// Entity sets keep their class name object, so the names the navigation asks
// by live as long as the file-scope ones: the game's own where there is one
// (with its record layout), else one kept here for the run.
const CEntityName& NavigationEntityName(const char* a_ClassName)
{
    // A name the game knows is matched exactly, case included, and its own object is returned.
    for (const CEntityName* known : {&g_EntityNameGrobberPathPoint, &GetSunEntityName(), &g_EntityNamePlayerStart,
                                     &g_EntityNamePlayerCheckPoint, &g_EntityNameDeathMatchStart})
        if (known->GetName() == a_ClassName)
            return *known;
    // A deque keeps earlier references valid when names are appended; each unknown name is made
    // once and reused.
    static std::deque<CEntityName> s_Names;
    for (const CEntityName& name : s_Names)
        if (name.GetName() == a_ClassName)
            return name;
    return s_Names.emplace_back(a_ClassName);
}
} // namespace

int CKovoSubLevel::GetEntityCount(const char* a_ClassName)
{
    // Counts the world's entities of the named class.
    return m_EntityList.GetEntityList(NavigationEntityName(a_ClassName))->GetCount();
}

void* CKovoSubLevel::GetEntity(const char* a_ClassName, int a_Index)
{
    return m_EntityList.GetEntityList(NavigationEntityName(a_ClassName))->GetEntity(a_Index);
}

Vec3d CKovoSubLevel::GetPlayerPosition()
{
    // A player must exist; CreateObjectsFromEntities sets it, and RemoveGameObject clears it.
    NALO_ASSERT(m_Player);
    return m_Player->GetPosition();
}

Vec3d CKovoSubLevel::AddPlayerEyeHeight(const Vec3d& a_Position)
{
    CKovoWorldMechanismsLink* mechanisms = CKovoWorldMechanismsLink::Find();
    // The position comes back unchanged when there is no mechanisms link or no player.
    if (mechanisms == nullptr || m_Player == nullptr)
        return a_Position;
    return mechanisms->AddPlayerEyeHeight(m_Player, a_Position);
}

void CKovoSubLevel::DeleteWayPointSystem()
{
    if (m_WayPointSystem == nullptr)
        return;
    // Deleted through the mechanisms link when one exists; the pointer is cleared either way.
    if (CKovoWorldMechanismsLink* mechanisms = CKovoWorldMechanismsLink::Find())
        mechanisms->DeleteWayPointSystem(m_WayPointSystem);
    m_WayPointSystem = nullptr;
}

// ---------------------------------------------------------------- releasing

void CKovoSubLevel::ReleaseWorld()
{
    // First the meters are reported and reset. Then the sun markers and path polys are removed
    // from the world, and the sub-level leaves the engine. Last the world is freed, and
    // SetEngineWorld clears the entity list's world too.
    ReportFrameRates();
    ResetFrameRates("No world loaded");
    // Called from the destructor too, so without a counted pointer to this.
    if (SunMarkerPolyListExists())
        RemoveUserPolys(*GetSunMarkerPolyList());
    DeleteSunMarkerPolyList();
    RemoveUserPolys(m_PathPolys);
    RemoveFromEngine();
    if (m_EngineWorld != nullptr)
    {
        geWorld_Free(m_EngineWorld);
        SetEngineWorld(nullptr);
    }
}

void CKovoSubLevel::RemoveFromEngine()
{
    // m_InEngine keeps a second call from removing again, and the engine is also asked whether it
    // still holds this sub-level.
    if (!m_InEngine)
        return;
    CKovoEngine& engine = CKovoEngine::Instance();
    if (engine.HasSubLevel(this))
        engine.RemoveSubLevel(CNaloRCPointer<IKovoEngineSubLevel>(this));
    m_InEngine = false;
}

void CKovoSubLevel::SetEngineWorld(geWorld* a_World)
{
    // Keeps the entity list pointing at the same world as m_EngineWorld; passing the current world
    // does nothing.
    if (a_World == m_EngineWorld)
        return;
    m_EngineWorld = a_World;
    m_EntityList.SetWorld(a_World);
}

// ---------------------------------------------------------------- bitmaps

bool CKovoSubLevel::GetBitmapHasBeenAdded(const CNaloRCPointer<CKovoBitmap>& a_Bitmap) const
{
    NALO_ASSERT(a_Bitmap.IsNotNull());
    bool found = false;
    // Bitmaps are keyed by name, and a match needs the same object, so another bitmap under the
    // same name counts as not added.
    const int index = m_Bitmaps.FindIndex(a_Bitmap->GetName(), found);
    return found && m_Bitmaps[index].Get() == a_Bitmap.Get();
}

bool CKovoSubLevel::AddBitmap(const CNaloRCPointer<CKovoBitmap>& a_Bitmap)
{
    NALO_ASSERT(a_Bitmap.IsNotNull());
    if (TraceLoading())
        NaloTrace("CKovoSubLevel::AddBitmap('%s')", a_Bitmap->GetName().c_str());
    // Callers must be outside a frame, with a world loaded, and the bitmap's name must not yet be
    // in m_Bitmaps.
    NALO_ASSERT(! CKovoEngine::Instance().GetInFrame());
    NALO_ASSERT(! GetBitmapHasBeenAdded( a_Bitmap ));
    NALO_ASSERT(! this->m_Bitmaps.Exists( a_Bitmap->GetName() ));
    NALO_ASSERT(m_EngineWorld);
    // The entry is made before the engine call and stays if that call fails, in which case false
    // is returned.
    m_Bitmaps.Insert(a_Bitmap->GetName(), a_Bitmap);
    if (a_Bitmap->GetEngineBitmap() == nullptr || !geWorld_AddBitmap(m_EngineWorld, a_Bitmap->GetEngineBitmap()))
    {
        ReportWorldError(NaloFormat("Cannot add bitmap %s to world %s", a_Bitmap->GetName().c_str(), m_Name.c_str()));
        return false;
    }
    // The bitmap knows the worlds it is in, so it can be drawn and is not
    // freed while a world still uses it.
    a_Bitmap->GetSubLevels().Insert(m_Name, CNaloRCPointer<IKovoEngineSubLevel>(this));
    return true;
}

bool CKovoSubLevel::RemoveBitmap(const CNaloRCPointer<CKovoBitmap>& a_Bitmap)
{
    NALO_ASSERT(a_Bitmap.IsNotNull());
    NALO_ASSERT(GetBitmapHasBeenAdded( a_Bitmap ));
    NALO_ASSERT(this->m_Bitmaps.Exists( a_Bitmap->GetName() ));
    // Held here: the list's entry may be the last count of the bitmap.
    CNaloRCPointer<CKovoBitmap> bitmap = a_Bitmap;
    // The list entry and the bitmap's record of this sub-level are removed before the engine world
    // drops it.
    m_Bitmaps.Remove(bitmap->GetName());
    if (bitmap->GetSubLevels().Exists(m_Name))
        bitmap->GetSubLevels().Remove(m_Name);
    NALO_ASSERT(m_EngineWorld);
    if (bitmap->GetEngineBitmap() == nullptr || !geWorld_RemoveBitmap(m_EngineWorld, bitmap->GetEngineBitmap()))
    {
        ReportWorldError(NaloFormat("Cannot remove bitmap %s from world %s", bitmap->GetName().c_str(), m_Name.c_str()));
        return false;
    }
    return true;
}

void CKovoSubLevel::RemoveAllBitmaps()
{
    // Each RemoveBitmap drops the first entry whatever the engine result, so the list shrinks on
    // every pass and the loop ends.
    while (m_Bitmaps.Count() > 0)
        RemoveBitmap(m_Bitmaps[0]);
}
