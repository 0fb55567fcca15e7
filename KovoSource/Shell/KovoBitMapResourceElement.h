// One frame file of a bitmap resource: the group it was loaded for, the
// file name and the bitmap once loaded.
#pragma once

#include "KovoBitmap.h"

#include "NaloObject.h"
#include "NaloRCPointer.h"

#include <string>

class CKovoBitMapResourceElement : public CNaloObject
{
public:
    CKovoBitMapResourceElement(const std::string& a_Name, const std::string& a_FileName);
    // A copy takes a further hold on the bitmap.
    CKovoBitMapResourceElement(const CKovoBitMapResourceElement& a_Other) = default;
    CKovoBitMapResourceElement& operator=(const CKovoBitMapResourceElement& a_Other) = default;
    ~CKovoBitMapResourceElement() override = default;

    virtual const std::string& GetName() const { return m_Name; }
    virtual const std::string& GetFileName() const { return m_FileName; }
    virtual void SetName(const std::string& a_Name) { m_Name = a_Name; }
    virtual void SetFileName(const std::string& a_FileName) { m_FileName = a_FileName; }
    virtual CNaloRCPointer<CKovoBitmap> GetHandle() const { return m_Handle; }
    // The bitmap of the file name from the bitmap manager, with the colour
    // key when asked for; fails "m_Handle.IsNotNull()" without one.
    virtual CNaloRCPointer<CKovoBitmap> Load(bool a_UseColorKey, uint32_t a_ColorKey, bool a_Smart);
    virtual void Unload() { m_Handle.Release(); }

private:
    std::string m_Name;
    std::string m_FileName;
    CNaloRCPointer<CKovoBitmap> m_Handle;
};
