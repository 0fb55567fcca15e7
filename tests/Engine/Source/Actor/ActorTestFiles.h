// Test helpers for the actor modules: memory files to write into and read
// from, and a byte builder for golden files laid out by hand.
#pragma once

#include "Engine/ErrorLog.h"
#include "Engine/VFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace ActorTest
{

using Bytes = std::vector<uint8_t>;

// A memory file being written; Bytes() gives what was written so far.
class WriteFile
{
public:
    WriteFile()
    {
        VFile_MemoryBlock block = {nullptr, 0};
        m_File = geVFile_OpenNewSystem(nullptr, VFILE_TYPE_MEMORY, nullptr, &block, VFILE_OPEN_CREATE);
    }
    ~WriteFile()
    {
        if (m_File != nullptr)
            geVFile_Close(m_File);
    }
    WriteFile(const WriteFile&) = delete;
    WriteFile& operator=(const WriteFile&) = delete;

    geVFile* File() const { return m_File; }
    Bytes Data() const
    {
        VFile_MemoryBlock block = {nullptr, 0};
        geVFile_UpdateContext(m_File, &block, sizeof block);
        const uint8_t* p = static_cast<const uint8_t*>(block.Data);
        return p != nullptr ? Bytes(p, p + block.Size) : Bytes();
    }
    std::string Text() const
    {
        const Bytes b = Data();
        return std::string(b.begin(), b.end());
    }

private:
    geVFile* m_File = nullptr;
};

// A memory file over a copy of the given bytes.
class ReadFile
{
public:
    explicit ReadFile(Bytes a_Bytes) : m_Bytes(std::move(a_Bytes))
    {
        m_Bytes.push_back(0); // keeps the block non-null for an empty file
        VFile_MemoryBlock block = {m_Bytes.data(), static_cast<int32_t>(m_Bytes.size() - 1)};
        m_File = geVFile_OpenNewSystem(nullptr, VFILE_TYPE_MEMORY, nullptr, &block, VFILE_OPEN_READONLY);
    }
    explicit ReadFile(const std::string& a_Text) : ReadFile(Bytes(a_Text.begin(), a_Text.end())) {}
    ~ReadFile()
    {
        if (m_File != nullptr)
            geVFile_Close(m_File);
    }
    ReadFile(const ReadFile&) = delete;
    ReadFile& operator=(const ReadFile&) = delete;

    geVFile* File() const { return m_File; }
    int32_t Position() const
    {
        int32_t position = -1;
        geVFile_Tell(m_File, &position);
        return position;
    }

private:
    Bytes m_Bytes;
    geVFile* m_File = nullptr;
};

// Load(bytes) and Load(text): one object read by a ..._CreateFromFile
// function from a memory file.
template <typename T>
struct FileLoader
{
    T* (*Create)(geVFile*);
    T* operator()(const Bytes& a_Bytes) const
    {
        ReadFile in(a_Bytes);
        return Create(in.File());
    }
    T* operator()(const std::string& a_Text) const
    {
        ReadFile in(a_Text);
        return Create(in.File());
    }
};

// Binary(object): what a ..._WriteTo...File function writes for the object.
template <typename T>
struct FileWriter
{
    int (*Write)(const T*, geVFile*);
    Bytes operator()(const T* a_Object) const
    {
        WriteFile out;
        EXPECT_TRUE(Write(a_Object, out.File()));
        return out.Data();
    }
};

// Little-endian fields appended one by one.
class Builder
{
public:
    Builder& Tag(const char* a_Tag)
    {
        for (int i = 0; i < 4; ++i)
            m_Bytes.push_back(static_cast<uint8_t>(a_Tag[i]));
        return *this;
    }
    Builder& U32(uint32_t a_V)
    {
        for (int i = 0; i < 4; ++i)
            m_Bytes.push_back(static_cast<uint8_t>(a_V >> (8 * i)));
        return *this;
    }
    Builder& I32(int32_t a_V) { return U32(static_cast<uint32_t>(a_V)); }
    Builder& F32(float a_V)
    {
        uint32_t bits;
        std::memcpy(&bits, &a_V, 4);
        return U32(bits);
    }
    Builder& Text(const std::string& a_Text)
    {
        m_Bytes.insert(m_Bytes.end(), a_Text.begin(), a_Text.end());
        return *this;
    }
    Builder& Zero(const std::string& a_Text)
    {
        Text(a_Text);
        m_Bytes.push_back(0);
        return *this;
    }
    Builder& Append(const Bytes& a_Bytes)
    {
        m_Bytes.insert(m_Bytes.end(), a_Bytes.begin(), a_Bytes.end());
        return *this;
    }
    const Bytes& Data() const { return m_Bytes; }
    size_t Size() const { return m_Bytes.size(); }

private:
    Bytes m_Bytes;
};

// Runs a_Load on every proper prefix of a_File (each must fail) and on the
// file with each of its first a_HeaderBytes bytes flipped (each may load or
// fail, but must do so cleanly); a_Load returns whether it loaded and frees
// what it loaded.
template <typename Load>
void ExpectRobust(const Bytes& a_File, size_t a_HeaderBytes, Load a_Load, int* a_Loaded = nullptr)
{
    for (size_t n = 0; n < a_File.size(); ++n)
    {
        ReadFile in(Bytes(a_File.begin(), a_File.begin() + static_cast<std::ptrdiff_t>(n)));
        if (a_Load(in.File()))
            ADD_FAILURE() << "a prefix of " << n << " of " << a_File.size() << " bytes loaded";
    }
    int loaded = 0;
    for (size_t i = 0; i < a_HeaderBytes && i < a_File.size(); ++i)
    {
        for (uint8_t mask : {uint8_t{0x01}, uint8_t{0x80}, uint8_t{0xFF}})
        {
            Bytes flipped = a_File;
            flipped[i] ^= mask;
            ReadFile in(flipped);
            loaded += a_Load(in.File()) ? 1 : 0;
        }
    }
    if (a_Loaded != nullptr)
        *a_Loaded = loaded;
}

} // namespace ActorTest
