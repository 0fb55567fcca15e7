// Preloading the registered sounds and bitmaps at start-up. A missing bitmap
// is counted and the walk goes on, so one start names every missing file.
#include "KovoMultimediaFiles.h"

#include "Kovo2DBitmapFileName.h"
#include "KovoBitmapFileName.h"
#include "KovoBitmapMgr.h"
#include "KovoEngine.h"
#include "KovoGameResources.h"
#include "KovoLoadUpdater.h"
#include "KovoSoundDefMgr.h"
#include "KovoSoundFileName.h"
#include "KovoSoundSystem.h"

#include "NaloAssert.h"
#include "NaloFileSystem.h"
#include "NaloFormat.h"
#include "NaloTrace.h"

namespace
{
// True only when a sound system was passed, sound is allowed globally, and that system reports
// itself initialised. Both the pass as a whole and each single file are gated on it.
bool SoundUsable(const CKovoSoundSystem* a_Sound)
{
    return a_Sound != nullptr && CKovoSoundSystem::GetSoundAllowed() && a_Sound->GetIsInitialized();
}

// Logs the file name that was being processed when an exception came through. Each caller rethrows
// right after, so this only adds the name to the report.
void ReportException(const CNaloFileName& a_File)
{
    NaloError(__FILE__, __LINE__,
              NaloFormat("CKovoApplication::InitializeMultimediaFiles() causes exception processing filename %s",
                         a_File.GetName().c_str()));
}
} // namespace

void CKovoMultimediaFiles::Initialize(CKovoEngine& a_Engine)
{
    // The bitmap manager is dereferenced on the next line, so it must exist. The sound system may
    // be absent or of another type: the dynamic_cast then yields null and the sound pass is
    // skipped.
    NALO_ASSERT(a_Engine.GetBitmapMgr() != nullptr);
    // The lambda captures the engine by reference, which holds only because it is called during
    // this call.
    Initialize(dynamic_cast<CKovoSoundSystem*>(a_Engine.GetSoundSystem()), *a_Engine.GetBitmapMgr(),
               [&a_Engine](const CNaloRCPointer<CKovoBitmap>& a_Bitmap) { return a_Engine.AddBitmap(a_Bitmap); },
               GetRegisteredFiles());
}

std::vector<const CNaloFileName*> CKovoMultimediaFiles::GetRegisteredFiles()
{
    // Every subsystem's names, not only the game's own: a missing file of
    // any of them must stop the start in the one counted report.
    const CNaloFileSystem& files = *CNaloFileSystem::Instance();
    std::vector<const CNaloFileName*> result;
    // Reserves one slot per registered name. The loop below keeps index order, so the result lists
    // names in the file system's order.
    result.reserve(static_cast<size_t>(files.GetFileNameCount()));
    for (int i = 0; i < files.GetFileNameCount(); ++i)
        result.push_back(files.GetFileName(i));
    return result;
}

void CKovoMultimediaFiles::Initialize(CKovoSoundSystem* a_Sound, CKovoBitmapMgr& a_Bitmaps,
                                      const AddToEngineFunc& a_AddToEngine,
                                      const std::vector<const CNaloFileName*>& a_Files)
{
    // The step object lives until the function returns, so it spans both the sound pass and the
    // bitmap pass.
    CKovoLoadUpdater step("CKovoApplication::InitializeMultimediaFiles()");
    NaloTrace("Preloading the sounds and bitmaps of %d registered file names", static_cast<int>(a_Files.size()));
    if (SoundUsable(a_Sound))
    {
        CKovoLoadUpdater sounds("Initialize sound files");
        for (const CNaloFileName* file : a_Files)
        {
            const auto* soundFile = dynamic_cast<const CKovoSoundFileName*>(file);
            // The usability check runs again for each file, so if the sound system stops being
            // usable partway through, the remaining sound files are skipped rather than failing.
            if (soundFile == nullptr || !SoundUsable(a_Sound))
                continue;
            try
            {
                // The returned definition is discarded. The call is made only so that the
                // definition exists before play starts.
                a_Sound->GetSoundDefMgr().GetOrCreateSoundDefByQuality(*soundFile);
            }
            catch (...)
            {
                ReportException(*file);
                // Unlike a missing bitmap, any exception here ends the whole preload at the first
                // failing sound file.
                throw;
            }
        }
    }
    else
    {
        // An empty step stands in for the sound step when sound is unusable.
        CKovoLoadUpdater skip("Skip sound files");
    }

    int errors = 0;
    {
        CKovoLoadUpdater bitmaps("Initialize bitmap files");
        for (const CNaloFileName* file : a_Files)
        {
            // Only bitmap file names go on. Sound and other names fail the cast and are skipped.
            if (dynamic_cast<const CKovoBitmapFileName*>(file) == nullptr)
                continue;
            try
            {
                // Not GetOrCreate: that fails at the first missing file.
                CNaloRCPointer<CKovoBitmap> bitmap = a_Bitmaps.FindBitmapByFileName(*file);
                // Looking up the bitmap first means an already loaded bitmap is reused instead of
                // being loaded a second time.
                if (bitmap.IsNull())
                    bitmap = a_Bitmaps.AddBitmapFromFileName(*file);
                if (bitmap.IsNull())
                {
                    // A null result after the add counts as a missing file. The loop goes on, so
                    // every missing bitmap gets its own line.
                    NaloError(__FILE__, __LINE__, NaloFormat("Error loading bitmapfile %s", file->GetName().c_str()));
                    ++errors;
                }
                else if (dynamic_cast<const CKovo2DBitmapFileName*>(file) != nullptr && !bitmap->GetIsAddedToEngine())
                    a_AddToEngine(bitmap);
            }
            catch (...)
            {
                ReportException(*file);
                throw;
            }
        }
    }
    // This runs only after both passes finish. For example, three missing bitmaps give three
    // "Error loading bitmapfile" lines and then one assert reporting 3.
    NALO_ASSERT_MSG(errors==0,
                    NaloFormat("CKovoApplication::InitializeMultimediaFiles(void): %d file(s) were missing.", errors));
}
