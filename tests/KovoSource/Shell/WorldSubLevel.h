// A sub-level over a world its user made, for the engine wrapper's tests and
// the display benchmarks: adding a bitmap puts it into the world (when there
// is one) and lists the sub-level with the bitmap, as the real one does.
// Without the test framework, so that benchmarks include it too.
#pragma once

#include "IKovoEngineSubLevel.h"
#include "KovoBitmap.h"

#include "World/World.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

class CWorldSubLevel : public IKovoEngineSubLevel
{
public:
    CWorldSubLevel(std::string a_Name, geWorld* a_World, geEngine* a_Engine)
        : m_Name(std::move(a_Name)), m_World(a_World), m_Engine(a_Engine)
    {
    }
    const std::string& GetName() const override { return m_Name; }
    geWorld* GetEngineWorld() const override { return m_World; }
    geEngine* GetEngine() const override { return m_Engine; }
    bool GetBitmapHasBeenAdded(const CNaloRCPointer<CKovoBitmap>& a_Bitmap) const override
    {
        for (const CNaloRCPointer<CKovoBitmap>& bitmap : m_Bitmaps)
            if (bitmap.Get() == a_Bitmap.Get())
                return true;
        return false;
    }
    bool AddBitmap(const CNaloRCPointer<CKovoBitmap>& a_Bitmap) override
    {
        if (m_World != nullptr && !geWorld_AddBitmap(m_World, a_Bitmap->GetEngineBitmap()))
            return false;
        m_Bitmaps.push_back(a_Bitmap);
        a_Bitmap->GetSubLevels().Insert(m_Name, CNaloRCPointer<IKovoEngineSubLevel>(this));
        return true;
    }
    bool RemoveBitmap(const CNaloRCPointer<CKovoBitmap>& a_Bitmap) override
    {
        const CNaloRCPointer<CKovoBitmap> held = a_Bitmap;
        for (size_t i = 0; i < m_Bitmaps.size(); ++i)
            if (m_Bitmaps[i].Get() == held.Get())
            {
                m_Bitmaps.erase(m_Bitmaps.begin() + static_cast<std::ptrdiff_t>(i));
                held->GetSubLevels().Remove(m_Name);
                if (m_World != nullptr)
                    geWorld_RemoveBitmap(m_World, held->GetEngineBitmap());
                return true;
            }
        return false;
    }
    void RemoveAllBitmaps()
    {
        while (!m_Bitmaps.empty())
            RemoveBitmap(m_Bitmaps.front());
    }
    std::string m_Name;
    geWorld* m_World;
    geEngine* m_Engine;
    std::vector<CNaloRCPointer<CKovoBitmap>> m_Bitmaps;
};
