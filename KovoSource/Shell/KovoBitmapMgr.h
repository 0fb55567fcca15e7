// The registry of every bitmap of a run: bitmaps are made here and kept by
// name (without regard to case) until the manager ends, so a bitmap named
// twice is read once and shared. At its end the manager must be the last
// holder of each.
#pragma once

#include "KovoBitmap.h"

#include "NaloObject.h"
#include "NaloRCPointer.h"
#include "NaloSortedList.h"

#include <string>

class CNaloFileName;

class CKovoBitmapMgr : public CNaloObject
{
public:
    CKovoBitmapMgr();
    ~CKovoBitmapMgr() override;

    CKovoBitmapMgr(const CKovoBitmapMgr&) = delete;
    CKovoBitmapMgr& operator=(const CKovoBitmapMgr&) = delete;

    void Init();
    // Clears every alpha link, then fails "m_Bitmaps[ i ]->GetUseCount()==1"
    // ("bitmap %s is still in use(%d)") when another holder is left; every
    // such bitmap is reported first.
    void Exit();

    // Each adds a new bitmap (failing "! exist" for a name present) or
    // gives null after the creation's error report.
    CNaloRCPointer<CKovoBitmap> AddBitmap(const std::string& a_Name, const geBitmap_Info& a_Info, bool a_WithAlpha);
    CNaloRCPointer<CKovoBitmap> AddBitmapFromFile(const std::string& a_Name);
    CNaloRCPointer<CKovoBitmap> AddBitmapFromFileName(const CNaloFileName& a_FileName);

    // Null when absent; nothing is made.
    CNaloRCPointer<CKovoBitmap> FindBitmap(const std::string& a_Name) const;
    CNaloRCPointer<CKovoBitmap> FindBitmapByFileName(const CNaloFileName& a_FileName) const;

    // The bitmap of that name, made at the first request; a bitmap that
    // cannot be made throws CNaloDataError naming the file (the run ends in
    // order: its asker cannot do without it).
    CNaloRCPointer<CKovoBitmap> GetOrCreateBitmap(const std::string& a_Name);
    // The same without the check: null (after the creation's error report)
    // when the bitmap cannot be made, for names that come from level data.
    CNaloRCPointer<CKovoBitmap> FindOrAddBitmap(const std::string& a_Name);
    CNaloRCPointer<CKovoBitmap> GetOrCreateBitmapFromFileName(const CNaloFileName& a_FileName);
    CNaloRCPointer<CKovoBitmap> GetOrCreateBitmapFromInfo(const std::string& a_Name, const geBitmap_Info& a_Info,
                                                          bool a_WithAlpha);

    int GetCount() const { return m_Bitmaps.Count(); }
    CNaloRCPointer<CKovoBitmap> GetBitmap(int a_Index) const { return m_Bitmaps[a_Index]; }
    bool GetInitialized() const { return m_Initialized; }

private:
    CNaloRCPointer<CKovoBitmap> Insert(const CNaloRCPointer<CKovoBitmap>& a_Bitmap);

    CNaloSortedList<CNaloRCPointer<CKovoBitmap>, std::string> m_Bitmaps;
    bool m_Initialized = false;
};
