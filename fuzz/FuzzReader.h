// A fuzz input taken value by value, shared by the fuzz targets that build
// records field by field: zeros once the input runs out, texts up to a zero
// byte or the end.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

class CFuzzReader
{
public:
    CFuzzReader(const uint8_t* a_Data, size_t a_Size) : m_Data(a_Data), m_Size(a_Size) {}
    template <class T>
    T Next()
    {
        T value{};
        const size_t count = std::min(sizeof(T), m_Size - m_At);
        std::memcpy(&value, m_Data + m_At, count);
        m_At += count;
        return value;
    }
    std::string Text()
    {
        std::string text;
        while (m_At < m_Size && m_Data[m_At] != 0)
            text += static_cast<char>(m_Data[m_At++]);
        if (m_At < m_Size)
            ++m_At;
        return text;
    }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_At = 0;
};
