// Screen shots: the shown picture written as an uncompressed 24-bit BMP file.
#pragma once

#include <cstdint>

bool SoftScreenShot_Write(const char* FileName, const uint32_t* Pixels, int32_t Width, int32_t Height);
