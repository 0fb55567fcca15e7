/*
 * Loads effect pictures with their alpha maps through the engine's bitmap manager, keeping a
 * lower-case set of names that failed so that each failure is reported once and never tried again.
 * A function-local static holds that set; every effect object shares it, and only
 * ForgetMissingPictures clears it. Bitmaps an effect keeps are added again to each sub-level it
 * enters. DrawPolygon hands one textured polygon to the current sub-level's engine world, and the
 * command handler turns "enable" and "disable" into the virtual OnEnable and OnDisable hooks.
 */
#include "MkEffectObject.h"

#include "KovoBitmapMgr.h"
#include "KovoEffectUserPoly.h"
#include "KovoEngine.h"
#include "KovoEngineLink.h"
#include "KovoSubLevel.h"

#include "NaloAssert.h"
#include "NaloFormat.h"
#include "NaloReportError.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace
{
// Names of the pictures that could not be read in this run, lower case.
std::set<std::string>& MissingPictures()
{
    // Built on first use and shared by every effect object for the rest of the run.
    static std::set<std::string> s_Missing;
    return s_Missing;
}

std::string Lower(std::string a_Text)
{
    // Each byte goes through unsigned char so tolower gets a non-negative value; lowering lets
    // "Ghost.BMP" and "ghost.bmp" share one entry in the missing set.
    std::transform(a_Text.begin(), a_Text.end(), a_Text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return a_Text;
}

CNaloRCPointer<CKovoBitmap> FetchPicture(CKovoBitmapMgr& a_Manager, const std::string& a_Name)
{
    const std::string key = Lower(a_Name);
    // A name that already failed returns null at once, without asking the manager again.
    if (MissingPictures().count(key) != 0)
        return CNaloRCPointer<CKovoBitmap>();
    // The manager gets the name as written; only the key for the missing set is lower-cased.
    CNaloRCPointer<CKovoBitmap> bitmap = a_Manager.FindOrAddBitmap(a_Name);
    if (bitmap.IsNull() || !bitmap->IsValid())
    {
        // The loader's own report does not always name a file it could open
        // but not read.
        NaloReportErrorAt(__FILE__, __LINE__,
                          NaloFormat("Effect picture %s cannot be read: its effect draws nothing", a_Name.c_str()));
        // Recorded after the report, so a name is reported once until ForgetMissingPictures clears
        // the set.
        MissingPictures().insert(key);
        return CNaloRCPointer<CKovoBitmap>();
    }
    return bitmap;
}
} // namespace

CMkEffectObject::CMkEffectObject(const std::string& a_Name) : CKovoGO(a_Name) {}

CMkEffectObject::~CMkEffectObject() = default;

bool CMkEffectObject::SetPosition(const Vec3d& a_Position)
{
    m_Position = a_Position;
    return true;
}

CNaloRCPointer<CKovoBitmap> CMkEffectObject::LoadBitmapPair(const std::string& a_File, const std::string& a_AlphaFile)
{
    CKovoBitmapMgr* manager = CKovoEngine::Exists() ? CKovoEngine::Instance().GetBitmapMgr() : nullptr;
    NALO_ASSERT_TEXT(manager != nullptr, "m_BitmapMgr", std::string());
    CNaloRCPointer<CKovoBitmap> bitmap = FetchPicture(*manager, a_File);
    // A failed main picture returns null without trying the alpha name; an empty alpha name
    // returns the picture as it is.
    if (bitmap.IsNull() || a_AlphaFile.empty())
        return bitmap;
    const CNaloRCPointer<CKovoBitmap> alpha = FetchPicture(*manager, a_AlphaFile);
    // Without its alpha map the picture would show as a solid square.
    if (alpha.IsNull())
        return CNaloRCPointer<CKovoBitmap>();
    // The alpha map is set only when a different bitmap is attached, so loading the same pair
    // again leaves the picture unchanged.
    if (bitmap->GetAlphaBitmap().Get() != alpha.Get())
        bitmap->SetAlphaBitmap(alpha);
    return bitmap;
}

void CMkEffectObject::ForgetMissingPictures() { MissingPictures().clear(); }

void CMkEffectObject::AddBitmapToSubLevel(const CNaloRCPointer<CKovoSubLevel>& a_SubLevel,
                                          const CNaloRCPointer<CKovoBitmap>& a_Bitmap)
{
    if (a_SubLevel.IsNull() || a_Bitmap.IsNull())
        return;
    // The check keeps one bitmap from being added twice to the same sub-level.
    if (!a_SubLevel->GetBitmapHasBeenAdded(a_Bitmap))
        a_SubLevel->AddBitmap(a_Bitmap);
}

Vec3d CMkEffectObject::GetCameraPosition()
{
    Vec3d camera = {0.0f, 0.0f, 0.0f};
    CKovoEngineLink* engine = CKovoEngineLink::Find();
    // The camera is asked for only when the link exists; on failure the zero vector is returned
    // after the assert.
    const bool hasCamera = engine != nullptr && engine->GetCurrentCameraPosition(&camera);
    NALO_ASSERT_TEXT(hasCamera, "m_Pointer", std::string());
    return camera;
}

CNaloRCPointer<CKovoBitmap> CMkEffectObject::KeepBitmapPair(const std::string& a_File, const std::string& a_AlphaFile)
{
    CNaloRCPointer<CKovoBitmap> bitmap = LoadBitmapPair(a_File, a_AlphaFile);
    // Null results are not kept, so m_KeptBitmaps holds only bitmaps that loaded.
    if (bitmap.IsNotNull())
        m_KeptBitmaps.push_back(bitmap);
    return bitmap;
}

void CMkEffectObject::DrawPolygon(const geUserPolyVertex* a_Vertices, int a_Count,
                                  const CNaloRCPointer<CKovoBitmap>& a_Bitmap, uint32_t a_RenderFlags)
{
    // TestSubLevel guards the GetSubLevel call below.
    if (a_Bitmap.IsNull() || !TestSubLevel())
        return;
    geWorld* world = GetSubLevel()->GetEngineWorld();
    KovoAddEffectUserPoly(world, a_Vertices, a_Count, a_Bitmap->GetEngineBitmap(), GE_TEXTURED_POLY, a_RenderFlags,
                          0.0f);
}

bool CMkEffectObject::DoOnCommand(const std::string& a_Command, CKovoGO* a_Sender, const CNSArgList& a_Arguments)
{
    // Only the comparison uses the lower-cased text; the base handler gets the command as sent.
    const std::string command = Lower(a_Command);
    if (command == "enable")
    {
        OnEnable();
        return true;
    }
    if (command == "disable")
    {
        OnDisable();
        return true;
    }
    return CKovoGO::DoOnCommand(a_Command, a_Sender, a_Arguments);
}

void CMkEffectObject::DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New)
{
    // AddBitmapToSubLevel ignores a null new sub-level, so leaving every sub-level adds nothing.
    for (const CNaloRCPointer<CKovoBitmap>& bitmap : m_KeptBitmaps)
        AddBitmapToSubLevel(a_New, bitmap);
    a_Old.Release();
    a_New.Release();
}
