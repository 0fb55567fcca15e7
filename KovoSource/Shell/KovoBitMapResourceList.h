// One group of a bitmap resource: its frames in order, and the settings file
// it was read from.
#pragma once

#include "KovoBitmap.h"

#include "NaloObject.h"
#include "NaloRCPointer.h"

#include <string>
#include <vector>

class CKovoBitMapResourceList : public CNaloObject
{
public:
    CKovoBitMapResourceList(const std::string& a_Name, const std::string& a_Source);
    // A copy takes a further hold on the frames.
    CKovoBitMapResourceList(const CKovoBitMapResourceList& a_Other) = default;
    CKovoBitMapResourceList& operator=(const CKovoBitMapResourceList& a_Other) = default;
    ~CKovoBitMapResourceList() override = default;

    virtual const std::string& GetName() const { return m_Name; }
    virtual void SetName(const std::string& a_Name) { m_Name = a_Name; }
    virtual void AddHandle(const CNaloRCPointer<CKovoBitmap>& a_Bitmap) { m_Handles.push_back(a_Bitmap); }
    // The first frame holding that bitmap; the later frames move up.
    virtual void RemoveHandle(const CNaloRCPointer<CKovoBitmap>& a_Bitmap);
    virtual const std::string& GetSource() const { return m_Source; }
    virtual int GetCount() const { return static_cast<int>(m_Handles.size()); }
    // Fails "(a_Index>=0)&&(a_Index<m_Handles.Count())" ("Illegal FrameIndex").
    virtual CNaloRCPointer<CKovoBitmap> GetHandle(int a_Index) const;

private:
    std::string m_Name;
    std::string m_Source;
    std::vector<CNaloRCPointer<CKovoBitmap>> m_Handles;
};
