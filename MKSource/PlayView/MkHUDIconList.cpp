#include "MkHUDIconList.h"

#include "IKovoEngineSubLevel.h"
#include "Kovo3DBitmapFileName.h"
#include "KovoAlphaBitmapFileName.h"
#include "KovoBitmapMgr.h"

#include "NaloFormat.h"
#include "NaloIniFileSystem.h"
#include "NaloReportError.h"
#include "NaloSetting.h"

#include <algorithm>
#include <strings.h>

namespace
{
// The usual icon sheet and its alpha map, listed for the start-up check of
// the resource files; the sheets drawn are those the definitions name.
const CKovoAlphaBitmapFileName g_HUDIconAlpha("HUDIconA.bmp");
const CKovo3DBitmapFileName g_HUDIcon("HUDIcon.bmp", &g_HUDIconAlpha);

// The file is data the game only reads: a missing key is its default (0 or
// empty) and is not written back, so a file naming many absent keys costs
// no writes.
int ReadInt(const std::string& a_File, const std::string& a_Section, const char* a_Key)
{
    CNaloSetting setting(a_Key, a_Section, a_File, nullptr);
    return setting.GetInt();
}

std::string ReadText(const std::string& a_File, const std::string& a_Section, const char* a_Key)
{
    CNaloSetting setting(a_Key, a_Section, a_File, nullptr);
    return setting.GetValue();
}

float ReadFloat(const std::string& a_File, const std::string& a_Section, const char* a_Key)
{
    CNaloSetting setting(a_Key, a_Section, a_File, nullptr);
    return setting.GetFloat();
}

bool SameName(const std::string& a_A, const std::string& a_B)
{
    return strcasecmp(a_A.c_str(), a_B.c_str()) == 0;
}

// A sheet is a file of the bitmaps folder: a name that leaves the folder is
// not followed.
bool IsPlainFileName(const std::string& a_Name)
{
    return a_Name.find_first_of("/\\:") == std::string::npos && a_Name != "." && a_Name != "..";
}
} // namespace

CMkHUDIconList::CMkHUDIconList(const std::string& a_FileName) : m_FileName(a_FileName)
{
    m_Definitions.reserve(16);
    m_Icons.reserve(MAX_ICONS);
    ReadDefinitions();
    ReadIcons();
}

CMkHUDIconList::~CMkHUDIconList() = default;

void CMkHUDIconList::Report(const std::string& a_Message) const
{
    NaloReportErrorAt(__FILE__, __LINE__, NaloFormat("%s: %s", m_FileName.c_str(), a_Message.c_str()));
}

void CMkHUDIconList::ReadDefinitions()
{
    // Without the count there is no icon: a lost or emptied file would take
    // the whole display away without a word. Said once a run.
    if (!CNaloSetting("Count", "IconList", m_FileName, nullptr).HasValue())
    {
        const std::string fault = NaloIniFileFault(m_FileName);
        const std::string text = "Settings file " + NaloIniFullPath(m_FileName) + " " +
                                 (fault.empty() ? "has no key Count in section [IconList]" : fault) +
                                 ": the heads-up display has no icons";
        if (NaloFirstReportOf("Count [IconList] " + NaloIniFullPath(m_FileName)))
            NaloReportErrorAt(__FILE__, __LINE__, text);
        return;
    }
    int count = ReadInt(m_FileName, "IconList", "Count");
    if (count < 0 || count > MAX_DEFINITIONS)
    {
        Report(NaloFormat("IconList Count %d is outside 0..%d", count, MAX_DEFINITIONS));
        count = count < 0 ? 0 : MAX_DEFINITIONS;
    }
    for (int i = 0; i < count; ++i)
    {
        const std::string name = ReadText(m_FileName, "IconList", NaloFormat("ico%d", i).c_str());
        if (name.empty())
            continue;
        auto def = std::make_unique<CMkHudIconDef>();
        def->m_Name = name;
        def->m_BitMap = ReadText(m_FileName, name, "BitMap");
        def->m_AlphaBitMap = ReadText(m_FileName, name, "AlphaBitMap");
        def->m_BaseX = ReadInt(m_FileName, name, "BaseX");
        def->m_BaseY = ReadInt(m_FileName, name, "BaseY");
        def->m_SizeX = ReadInt(m_FileName, name, "SizeX");
        def->m_SizeY = ReadInt(m_FileName, name, "SizeY");
        def->m_TotalPerLine = ReadInt(m_FileName, name, "TotalPerLine");
        def->m_Total = ReadInt(m_FileName, name, "Total");
        def->m_Type = ReadInt(m_FileName, name, "Type");

        const auto inRange = [](int a_Value) { return a_Value >= 0 && a_Value <= CMkHudIconDef::MAX_PIXELS; };
        if (!inRange(def->m_BaseX) || !inRange(def->m_BaseY) || !inRange(def->m_SizeX) || !inRange(def->m_SizeY))
        {
            Report(NaloFormat("Icon [%s]: BaseX %d, BaseY %d, SizeX %d, SizeY %d must lie in 0..%d", name.c_str(),
                              def->m_BaseX, def->m_BaseY, def->m_SizeX, def->m_SizeY, CMkHudIconDef::MAX_PIXELS));
            def->m_Broken = true;
        }
        if (def->NeedsCells() && def->m_TotalPerLine <= 0)
        {
            Report(NaloFormat("Icon [%s]: Total icons per line is %d", name.c_str(), def->m_TotalPerLine));
            def->m_Broken = true;
        }
        if (def->GetKind() == CMkHudIconDef::KIND_NONE)
            Report(NaloFormat("Icon [%s]: unknown Type %d", name.c_str(), def->m_Type));
        for (std::string* file : {&def->m_BitMap, &def->m_AlphaBitMap})
            if (!IsPlainFileName(*file))
            {
                Report(NaloFormat("Icon [%s]: bitmap [%s] is not a file of the bitmaps folder", name.c_str(),
                                  file->c_str()));
                file->clear();
            }
        m_Definitions.push_back(std::move(def));
    }
}

void CMkHUDIconList::ReadIcons()
{
    for (int n = 0; n < MAX_ICONS; ++n)
    {
        const std::string section = NaloFormat("Icon%d", n);
        const std::string name = ReadText(m_FileName, section, "Name");
        const std::string defName = ReadText(m_FileName, section, "Icon");
        if (name.empty() || defName.empty())
            break;
        if (ReadInt(m_FileName, section, "Disable") != 0)
            continue;
        // Cut to whole pixels; held to a range where any screen is reached.
        const auto pixel = [](float a_Value) {
            return CMkHudIconInstance::CutToInt(std::max(-100000.0f, std::min(a_Value, 100000.0f)));
        };
        const int x = pixel(ReadFloat(m_FileName, section, "X"));
        const int y = pixel(ReadFloat(m_FileName, section, "Y"));
        const CMkHudIconDef* def = FindDefinition(defName);
        // The icon is left out: reported when the definition was read.
        if (def == nullptr || def->m_Broken)
            continue;
        std::unique_ptr<CMkHudIconInstance> icon = CMkHudIconInstance::Create(name, def, x, y);
        if (icon != nullptr)
            m_Icons.push_back(std::move(icon));
    }
}

const CMkHudIconDef* CMkHUDIconList::FindDefinition(const std::string& a_Name) const
{
    for (const std::unique_ptr<CMkHudIconDef>& def : m_Definitions)
        if (SameName(def->m_Name, a_Name))
            return def.get();
    Report(NaloFormat("Unknown icon name [%s]", a_Name.c_str()));
    return nullptr;
}

CMkHudIconInstance* CMkHUDIconList::FindIcon(const std::string& a_Name) const
{
    for (const std::unique_ptr<CMkHudIconInstance>& icon : m_Icons)
        if (SameName(icon->GetName(), a_Name))
            return icon.get();
    return nullptr;
}

void CMkHUDIconList::OnSubLevelChange(IKovoEngineSubLevel* a_Old, IKovoEngineSubLevel* a_New,
                                      CKovoBitmapMgr* a_BitmapMgr)
{
    if (a_Old != nullptr)
        for (std::unique_ptr<CMkHudIconDef>& def : m_Definitions)
            def->m_Bitmap.Release();
    if (a_New == nullptr || a_BitmapMgr == nullptr)
        return;
    for (std::unique_ptr<CMkHudIconDef>& def : m_Definitions)
    {
        if (def->m_BitMap.empty())
            continue;
        CNaloRCPointer<CKovoBitmap> alpha;
        if (!def->m_AlphaBitMap.empty())
            alpha = a_BitmapMgr->FindOrAddBitmap(def->m_AlphaBitMap);
        def->m_Bitmap = a_BitmapMgr->FindOrAddBitmap(def->m_BitMap);
        if (def->m_Bitmap.IsNull())
            continue;
        if (alpha.IsNotNull())
            def->m_Bitmap->SetAlphaBitmap(alpha);
        // Drawn bitmaps belong to the world being drawn; a sheet that is no
        // registered world bitmap would otherwise never be added to it.
        if (!a_New->GetBitmapHasBeenAdded(def->m_Bitmap) && !a_New->AddBitmap(def->m_Bitmap))
        {
            Report(NaloFormat("Icon [%s]: bitmap [%s] cannot be added to the sub-level", def->m_Name.c_str(),
                              def->m_BitMap.c_str()));
            def->m_Bitmap.Release();
        }
    }
}
