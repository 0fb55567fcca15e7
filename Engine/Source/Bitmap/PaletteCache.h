// Nearest-colour lookup into a 256-entry palette: an exact-colour tree of
// answers already given, and a 16x16x16 grid of candidate entries.
#pragma once

#include <cstdint>

struct PaletteCache;

PaletteCache* PaletteCache_Create(const uint8_t* PaletteRGB); // 256 R, G, B triples
int PaletteCache_Find(PaletteCache* Cache, int R, int G, int B);
void PaletteCache_Destroy(PaletteCache** Cache);
