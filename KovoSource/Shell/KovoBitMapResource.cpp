// Bitmap resource groups: loading them from a settings file, unloading the
// groups of one file, and adding their frames to sub-level worlds.
#include "KovoBitMapResource.h"

#include "NaloAssert.h"
#include "NaloCompare.h"
#include "NaloFormat.h"
#include "NaloReportError.h"
#include "NaloSetting.h"

namespace
{
// Null until SetCurrentSubLevelFunc runs; HasCurrentSubLevel then answers false, while
// GetCurrentSubLevel, and so AddToCurrentSubLevel and RemoveFromCurrentSubLevel, fail its assert.
CKovoBitMapResource::CurrentSubLevelFunc g_CurrentSubLevel = nullptr;

// Counts come from a file: more than this many groups or frames is taken
// for a broken file, not read key by key (each missing key is written back).
constexpr int c_MaxCount = 4096;

// A key of the resource's file; a missing one is written with its default.
int ReadCount(const std::string& a_Key, const std::string& a_Section, const std::string& a_File)
{
    CNaloSetting setting(a_Key, a_Section, 0, a_File);
    const int count = setting.GetInt();
    // Zero to c_MaxCount, both ends included, passes; a value such as -1 or 5000 is reported and
    // read as 0, so the caller's loop reads no keys.
    if (count >= 0 && count <= c_MaxCount)
        return count;
    NaloReportErrorAt(__FILE__, __LINE__,
                      NaloFormat("%s: Count %d of section %s is out of range", a_File.c_str(), count, a_Section.c_str()));
    return 0;
}

std::string ReadText(const std::string& a_Key, const std::string& a_Section, const char* a_Default,
                     const std::string& a_File)
{
    const CNaloSetting setting(a_Key, a_Section, a_Default, a_File);
    return setting.GetValue();
}

void ReportMissingElement()
{
    NaloReportErrorAt(__FILE__, __LINE__, "ResourceElement doesn't Exist");
}
} // namespace

void CKovoBitMapResource::SetCurrentSubLevelFunc(CurrentSubLevelFunc a_Func)
{
    g_CurrentSubLevel = a_Func;
}

bool CKovoBitMapResource::HasCurrentSubLevel()
{
    // Checks the function before calling it, so unlike GetCurrentSubLevel it never fails the
    // assert, and a null sub-level from the function also gives false.
    return g_CurrentSubLevel != nullptr && g_CurrentSubLevel().IsNotNull();
}

CNaloRCPointer<IKovoEngineSubLevel> CKovoBitMapResource::GetCurrentSubLevel()
{
    NALO_ASSERT_TEXT(g_CurrentSubLevel != nullptr, "m_Game", std::string());
    return g_CurrentSubLevel();
}

int CKovoBitMapResource::AddGroup(const std::string& a_Name, const std::string& a_Source)
{
    // A name already present returns that group and keeps its first source, so a second file
    // naming the same group appends its frames there, and they are unloaded only with the first
    // file.
    const int index = FindGroupIndex(a_Name);
    if (index >= 0)
        return index;
    m_Lists.emplace_back(a_Name, a_Source);
    return GetGroupCount() - 1;
}

void CKovoBitMapResource::LoadFromIniFile(const std::string& a_IniFileName)
{
    const int groups = ReadCount("Count", "Config", a_IniFileName);
    for (int i = 0; i < groups; ++i)
    {
        const std::string group = ReadText(NaloFormat("c%d", i), "Config", "NO RESOURCENAME FOUND", a_IniFileName);
        const int frames = ReadCount("Count", group, a_IniFileName);
        const int groupIndex = AddGroup(group, a_IniFileName);
        for (int j = 0; j < frames; ++j)
        {
            const std::string file = ReadText(NaloFormat("f%d", j), group, "NO FILE FOUND", a_IniFileName);
            // The handle is taken at once, as the returned reference points into m_Elements and
            // goes stale when the next AddElement grows it.
            const CNaloRCPointer<CKovoBitmap> bitmap = AddElement(group, file).GetHandle();
            NALO_ASSERT(groupIndex>=0 && groupIndex<GetGroupCount());
            m_Lists[static_cast<size_t>(groupIndex)].AddHandle(bitmap);
        }
    }
}

int CKovoBitMapResource::FindGroupElementIndex(const std::string& a_Group, const CKovoBitmap* a_Bitmap) const
{
    for (int i = 0; i < GetElementCount(); ++i)
    {
        const CKovoBitMapResourceElement& element = m_Elements[static_cast<size_t>(i)];
        // Both the group name and the bitmap pointer must match, so an element loaded by another
        // group for the same bitmap is never taken.
        if (element.GetName() == a_Group && element.GetHandle().Get() == a_Bitmap)
            return i;
    }
    return -1;
}

void CKovoBitMapResource::UnloadIniFile(const std::string& a_IniFileName)
{
    size_t g = 0;
    // g advances only past groups of other files; after an erase the next group has moved into
    // slot g.
    while (g < m_Lists.size())
    {
        CKovoBitMapResourceList& group = m_Lists[g];
        if (group.GetSource() != a_IniFileName)
        {
            ++g;
            continue;
        }
        const int frames = group.GetCount();
        for (int i = 0; i < frames; ++i)
        {
            // Always slot 0: RemoveHandle below drops the first frame with this bitmap, so frames
            // A, B, C are taken as A, B, then C; frames was counted before the group shrinks.
            const CNaloRCPointer<CKovoBitmap> frame = group.GetHandle(0);
            // Frames are shared by name between groups, so the element is
            // the one loaded for this group; a miss removes no other group's.
            const int index = FindGroupElementIndex(group.GetName(), frame.Get());
            group.RemoveHandle(frame);
            if (index < 0)
            {
                ReportMissingElement();
                continue;
            }
            // The last element is moved into the freed slot, so element order is not kept; when
            // the found element is the last one, pop_back alone removes it.
            m_Elements[static_cast<size_t>(index)] = m_Elements.back();
            m_Elements.pop_back();
        }
        // Erased only after its frames, as the group reference is used up to here and goes stale
        // with the erase.
        m_Lists.erase(m_Lists.begin() + static_cast<std::ptrdiff_t>(g));
    }
}

void CKovoBitMapResource::AddToSubLevel(const CNaloRCPointer<IKovoEngineSubLevel>& a_SubLevel)
{
    for (const CKovoBitMapResourceElement& element : m_Elements)
    {
        const CNaloRCPointer<CKovoBitmap> bitmap = element.GetHandle();
        if (a_SubLevel->GetBitmapHasBeenAdded(bitmap))
            continue;
        const bool result = a_SubLevel->AddBitmap(bitmap);
        NALO_ASSERT(result);
    }
}

void CKovoBitMapResource::AddToCurrentSubLevel()
{
    AddToSubLevel(GetCurrentSubLevel());
}

void CKovoBitMapResource::RemoveFromCurrentSubLevel()
{
    const CNaloRCPointer<IKovoEngineSubLevel> subLevel = GetCurrentSubLevel();
    for (const CKovoBitMapResourceElement& element : m_Elements)
    {
        const CNaloRCPointer<CKovoBitmap> bitmap = element.GetHandle();
        // Only bitmaps the sub-level holds are removed, so a bitmap shared by several elements is
        // removed once.
        if (!subLevel->GetBitmapHasBeenAdded(bitmap))
            continue;
        const bool result = subLevel->RemoveBitmap(bitmap);
        NALO_ASSERT(result);
    }
}

CKovoBitMapResourceElement& CKovoBitMapResource::AddElement(const std::string& a_Name, const std::string& a_FileName)
{
    m_Elements.emplace_back(a_Name, a_FileName);
    CKovoBitMapResourceElement& element = m_Elements.back();
    try
    {
        // Every frame gets the colour key with the value 255 and the smart flag set; Load's
        // returned handle is not needed since the element keeps it.
        element.Load(true, 255, true);
    }
    catch (...)
    {
        // A frame that cannot be loaded leaves no empty element behind.
        m_Elements.pop_back();
        throw;
    }
    return element;
}

CKovoBitMapResourceElement* CKovoBitMapResource::FindElementByFileName(const std::string& a_FileName)
{
    // The first matching element in m_Elements wins; UnloadIniFile's swap can change which of two
    // elements with the same file comes first.
    for (CKovoBitMapResourceElement& element : m_Elements)
        if (NaloCompareStringsNoCase(a_FileName, element.GetFileName()) == 1)
            return &element;
    return nullptr;
}

CNaloRCPointer<CKovoBitmap> CKovoBitMapResource::GetFrame(int a_GroupIndex, int a_Frame) const
{
    NALO_ASSERT_TEXT((a_GroupIndex >= 0) && (a_GroupIndex < GetGroupCount()),
                     "(a_GroupIndex>=0)&&(a_GroupIndex<m_Lists.Count())", "Illegal groupIndex");
    // Only the lower bound of a_Frame is checked here; the group's GetHandle checks it against the
    // frame count.
    NALO_ASSERT_TEXT(a_Frame >= 0, "(a_Frame>=0)", "Illegal FrameIndex");
    return m_Lists[static_cast<size_t>(a_GroupIndex)].GetHandle(a_Frame);
}

int CKovoBitMapResource::FindElementIndex(const std::string& a_FileName) const
{
    // Exact, case-sensitive comparison, unlike FindElementByFileName, so the two can disagree on
    // the same name.
    for (int i = 0; i < GetElementCount(); ++i)
        if (m_Elements[static_cast<size_t>(i)].GetFileName() == a_FileName)
            return i;
    ReportMissingElement();
    return -1;
}

CKovoBitMapResourceElement& CKovoBitMapResource::GetElementByFileName(const std::string& a_FileName)
{
    return GetElement(FindElementIndex(a_FileName));
}

CKovoBitMapResourceElement& CKovoBitMapResource::FindElementByHandle(const CNaloRCPointer<CKovoBitmap>& a_Bitmap)
{
    // A miss gives index 0, so on an empty resource GetElement's assert fails, otherwise the first
    // element is returned.
    return GetElement(FindElementIndexByHandle(a_Bitmap));
}

int CKovoBitMapResource::FindElementIndexByHandle(const CNaloRCPointer<CKovoBitmap>& a_Bitmap) const
{
    // Compares raw pointers and ignores the group, so the first element loaded for that bitmap in
    // any group is found.
    for (int i = 0; i < GetElementCount(); ++i)
        if (m_Elements[static_cast<size_t>(i)].GetHandle().Get() == a_Bitmap.Get())
            return i;
    ReportMissingElement();
    return 0;
}

int CKovoBitMapResource::FindGroupIndex(const std::string& a_Name) const
{
    for (int i = 0; i < GetGroupCount(); ++i)
        if (m_Lists[static_cast<size_t>(i)].GetName() == a_Name)
            return i;
    return -1;
}

CKovoBitMapResourceElement& CKovoBitMapResource::GetElement(int a_Index)
{
    NALO_ASSERT(a_Index>=0 && a_Index<GetElementCount());
    return m_Elements[static_cast<size_t>(a_Index)];
}

const CKovoBitMapResourceList& CKovoBitMapResource::GetGroup(int a_Index) const
{
    NALO_ASSERT(a_Index>=0 && a_Index<GetGroupCount());
    return m_Lists[static_cast<size_t>(a_Index)];
}
