// Preloading of actor definitions: every definition the level may need is
// held by a placeholder object while the sub-level is entered, so no actor
// file is read in the middle of play.
#include "KovoSubLevel.h"

#include "KovoActorDefMgr.h"
#include "KovoActorPreloadSettings.h"
#include "KovoApplicationLink.h"
#include "KovoClock.h"
#include "KovoDebugSwitches.h"
#include "KovoEngine.h"
#include "KovoGameLink.h"
#include "KovoGlobalSettings.h"
#include "KovoLoadUpdater.h"
#include "IKovoPreLoadedActor.h"
#include "KovoGameObject.h"
#include "KovoResourceFolderName.h"

#include "NaloAssert.h"
#include "NaloFormat.h"
#include "NaloPath.h"
#include "NaloSetting.h"
#include "NaloTrace.h"

#include "FileSystem/PlatformFileSystem.h"

#include <memory>

namespace
{
bool TraceLoading()
{
    return GET_GLOBAL_SETTING_DebugLoading().GetInt() != 0;
}

CKovoActorDefMgr& GetActorDefMgr()
{
    CKovoActorDefMgr* manager = dynamic_cast<CKovoActorDefMgr*>(CKovoEngine::Instance().GetActorDefMgr());
    NALO_ASSERT_TEXT(manager != nullptr, "m_ActorDefMgr", std::string());
    return *manager;
}
} // namespace

bool CKovoSubLevel::PreloadDataAfterGameObjects()
{
    CKovoLoadUpdater step("CKovoSubLevel::PreloadDataAfterGameObjects(void): Process actors");
    if (GET_GLOBAL_SETTING_DebugProcessAllActorFiles().GetInt() != 0)
    {
        CKovoLoadUpdater all("CKovoSubLevel::PreloadDataAfterGameObjects(void): Preloading (checking all) Actor Files");
        if (TraceLoading())
            NaloTrace("Preloading (checking all) Actor Files");
        CheckActorFiles("*.act");
    }
    else
    {
        if (TraceLoading())
            NaloTrace("Preloading selected Actor Files only");
        if (CKovoGameLink::Exists())
            for (const std::string& pattern : CKovoGameLink::Get().GetPreloadActorFiles())
                CheckActorFiles(pattern);
    }

    // Particle types of the definitions this sub-level holds now; the
    // manager keeps every definition of the run, and those only earlier
    // sub-levels used need nothing here. Definitions loaded here are not
    // looked at in turn.
    CKovoActorDefMgr& manager = GetActorDefMgr();
    std::vector<std::string> names;
    for (int i = 0; i < manager.GetNumActorDefs(); ++i)
        if (IsActorDefPreloaded(manager.GetActorDef(i).Get()))
            names.push_back(manager.GetActorDef(i)->GetName());
    for (const std::string& name : names)
    {
        CKovoActorPreloadSettings settings;
        KovoGetActorPreloadSettings(name, settings);
        for (size_t k = 0; k < settings.m_ParticleTypeActorDefNames.size(); ++k)
        {
            const std::string& file = settings.m_ParticleTypeActorDefNames[k];
            const int number = static_cast<int>(k) + 1;
            if (TraceLoading())
                NaloTrace("    Preload actor particletype %d (%s) from INI file for actor %s", number, file.c_str(),
                          name.c_str());
            if (!PreLoadActorByFileName(file))
                ReportError(NaloFormat("PreLoadActorByFileName( %s ) fails (specified by INI for actor %s, section %s)",
                                       file.c_str(), name.c_str(), NaloFormat("ParticleType%d", number).c_str()));
            // The particle type itself finds its definition now, by its own
            // name (the preloaded one is named with ".ACT", and names count
            // with their case): the particles it throws in play then find it
            // loaded.
            if (settings.m_ResolveParticleType)
                settings.m_ResolveParticleType(k);
        }
    }
    return true;
}

void CKovoSubLevel::CheckActorFiles(const std::string& a_Pattern)
{
    if (TraceLoading())
        NaloTrace("CKovoSubLevel::CheckActorFiles( '%s' )", a_Pattern.c_str());
    const std::string fullPattern = JoinPath(GetActorsFolder().GetFullPath(), a_Pattern);
    const int start = static_cast<int>(CKovoClock::GetSystemTime());
    int count = 0;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(fullPattern.c_str(), &found);
    if (search != INVALID_HANDLE_VALUE)
    {
        // A preload shows the loading screen, whose message processing
        // throws the quit (Ctrl+C while loading): the search ends then too.
        const std::unique_ptr<void, BOOL (*)(HANDLE)> closer(search, &FindClose);
        do
        {
            ++count;
            std::string name;
            SplitPath(found.cFileName, nullptr, nullptr, &name, nullptr);
            if (TraceLoading())
                NaloTrace("Processing INI file %s.INI", name.c_str());
            CKovoActorPreloadSettings settings;
            KovoGetActorPreloadSettings(name + ".ACT", settings);
            if (settings.m_Preload)
            {
                if (TraceLoading())
                    NaloTrace("    Preload %s", settings.m_ActorDefName.c_str());
                if (!PreLoadActorByFileName(settings.m_ActorDefName))
                    ReportError(NaloFormat("PreLoadActorByFileName( %s ) fails (specified by INI file %s, section %s)",
                                           settings.m_ActorDefName.c_str(), (name + ".INI").c_str(),
                                           "ActorDefName"));
            }
            else
                CKovoApplicationLink::Get().ReportWarning(
                    NaloFormat("CKovoSubLevel::CheckActorFiles(); file '%s' specifies NO preloading", name.c_str()));
        } while (FindNextFileA(search, &found));
    }
    if (TraceLoading())
        NaloTrace("Processing %d INI files '%s' took %f seconds", count, a_Pattern.c_str(),
                  CKovoClock::ToSeconds(CKovoClock::TimeDiff(static_cast<int>(CKovoClock::GetSystemTime()), start)));
    if (count == 0)
        CKovoApplicationLink::Get().ReportErrorAt(__FILE__, __LINE__,
                                                  NaloFormat("No files matched '%s'", a_Pattern.c_str()));
}

bool CKovoSubLevel::PreLoadActorByFileName(const std::string& a_FileName)
{
    std::string name;
    SplitPath(a_FileName, nullptr, nullptr, &name, nullptr);
    CNaloRCPointer<CKovoActorDef> actorDef = GetActorDefMgr().FindActorDef(name + ".ACT");
    // A file the engine could not read fails like a missing one: there is
    // nothing to hold loaded, and the caller reports the file by name.
    if (actorDef.IsNull() || !actorDef->HasDefinition())
        return false;
    PreloadActor(actorDef);
    return true;
}

void CKovoSubLevel::PreloadActor(const CNaloRCPointer<CKovoActorDef>& a_ActorDef)
{
    NALO_ASSERT(a_ActorDef.IsNotNull());
    if (IsActorDefPreloaded(a_ActorDef.Get()))
        return;
    if (TraceLoading())
        NaloTrace("Preload Actor %s", a_ActorDef->GetName().c_str());
    CKovoGO* placeholder = KovoCreatePreLoadedActor("preloaded-" + a_ActorDef->GetName(), a_ActorDef);
    if (placeholder == nullptr)
        return;
    placeholder->SetPosition(Vec3d{9999.0f, 9999.0f, 9999.0f});
    AddGameObject(placeholder);
}

namespace
{
KovoPreLoadedActorFactory g_PreLoadedActorFactory = nullptr;
} // namespace

void SetKovoPreLoadedActorFactory(KovoPreLoadedActorFactory a_Factory)
{
    g_PreLoadedActorFactory = a_Factory;
}

CKovoGO* KovoCreatePreLoadedActor(const std::string& a_Name, const CNaloRCPointer<CKovoActorDef>& a_ActorDef)
{
    return g_PreLoadedActorFactory != nullptr ? g_PreLoadedActorFactory(a_Name, a_ActorDef) : nullptr;
}

bool CKovoSubLevel::IsActorDefPreloaded(const CKovoActorDef* a_ActorDef) const
{
    for (CKovoGOListIterator it = GetGameObjectList(); it.IsValid(); it.Next())
        if (const auto* placeholder = dynamic_cast<const IKovoPreLoadedActor*>(it.Get()))
            if (placeholder->GetPreloadedActorDef().Get() == a_ActorDef)
                return true;
    return false;
}
