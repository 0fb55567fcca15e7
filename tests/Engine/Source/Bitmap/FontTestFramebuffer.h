// The font tests' view of the software driver's screen, kept apart because
// the library and font platform headers both declare the Win32 types.
#pragma once

#include <cstdint>
#include <vector>

namespace FontTestFramebuffer
{
// Loads the driver library of the folder for as long as the test runs.
bool Open(const char* a_Folder);
void Close();
// The picture the last end of frame showed, 0x00RRGGBB per pixel.
bool Read(std::vector<uint32_t>* a_Pixels, int32_t* a_Width, int32_t* a_Height);
} // namespace FontTestFramebuffer
