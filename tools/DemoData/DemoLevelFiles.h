// The steps every writer of the demo's data repeats: a compiled level
// written under Levels/, a block of raw bytes, and settings keys written
// through the profile-string writer (so keys a copied data folder already
// holds stay). Each says what it wrote on stdout and why it failed on
// stderr.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace DemoLevelFiles
{
struct Key
{
    std::string m_Section;
    std::string m_Key;
    std::string m_Value;
};

// Writes a_Text to a_Path as it is (no line ends turned).
bool WriteText(const std::filesystem::path& a_Path, const std::string& a_Text);

// Writes a_Bytes to a_Path as they are.
bool WriteBytes(const std::filesystem::path& a_Path, const std::vector<uint8_t>& a_Bytes);

// Compiles a_Description (its textures from a_Data/Bitmaps) and writes it as
// a_Data/Levels/a_Name.bsp, making the folder when it is missing.
bool WriteLevel(const std::filesystem::path& a_Data, const std::string& a_Name, const char* a_Description);

// One key; says nothing when it is written.
bool WriteKey(const std::filesystem::path& a_File, const std::string& a_Section, const std::string& a_Key,
              const std::string& a_Value);

// The keys in order, the file's folder made when it is missing.
bool WriteKeys(const std::filesystem::path& a_File, const std::vector<Key>& a_Keys);
} // namespace DemoLevelFiles
