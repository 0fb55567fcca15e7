// The debug colour of a way point and of its subsystem: red, green and blue,
// each 0..255.
#pragma once

class CKovoWayPointColour
{
public:
    void Clear() { Set(0, 0, 0); }
    void Set(int a_Red, int a_Green, int a_Blue)
    {
        m_Red = a_Red;
        m_Green = a_Green;
        m_Blue = a_Blue;
    }
    void SetRed() { Set(255, 0, 0); }
    void SetGreen() { Set(0, 255, 0); }
    void SetBlue() { Set(0, 0, 255); }
    void SetYellow() { Set(255, 255, 0); }
    void SetGrey() { Set(100, 100, 100); }
    void SetWhite() { Set(255, 255, 255); }

    int GetRed() const { return m_Red; }
    int GetGreen() const { return m_Green; }
    int GetBlue() const { return m_Blue; }

private:
    int m_Red = 0;
    int m_Green = 0;
    int m_Blue = 0;
};
