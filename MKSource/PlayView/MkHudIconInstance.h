// One icon of the heads-up display: a name, the definition whose sheet it
// draws from and its top left corner on the virtual screen of 640 x 480.
// The plain icon draws cell 0; the other kinds derive from it and are
// deleted through this class.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class CMkHudIconDef;
class IMkHudCanvas;

class CMkHudIconInstance
{
public:
    CMkHudIconInstance(const std::string& a_Name, const CMkHudIconDef* a_Def, int a_X, int a_Y);
    virtual ~CMkHudIconInstance() = default;

    // The kind the definition's Type selects; null for a Type of no kind.
    static std::unique_ptr<CMkHudIconInstance> Create(const std::string& a_Name, const CMkHudIconDef* a_Def, int a_X,
                                                      int a_Y);

    // Floats are cut toward zero (and held inside the int range).
    virtual void SetValue(float a_Value);
    virtual void SetValue(int a_Value);
    virtual void SetMax(float a_Max);
    virtual void SetMax(int a_Max);
    virtual void Draw(IMkHudCanvas& a_Canvas);

    const std::string& GetName() const { return m_Name; }
    const CMkHudIconDef* GetDef() const { return m_Def; }
    int GetX() const { return m_X; }
    int GetY() const { return m_Y; }

    // A float cut toward zero; not-a-number gives 0, values beyond the int
    // range its nearest end.
    static int CutToInt(float a_Value);

protected:
    // Cell a_Cell with its top left corner at (a_X, a_Y); only the part on
    // the sheet is drawn.
    void DrawCell(IMkHudCanvas& a_Canvas, uint32_t a_Cell, int64_t a_X, int64_t a_Y) const;

    std::string m_Name;
    const CMkHudIconDef* m_Def;
    int m_X;
    int m_Y;
};
