// A bitmap drawn on the screen: the start-up preload attaches it to the
// engine for 2D drawing.
#pragma once

#include "KovoBitmapFileName.h"

class CKovo2DBitmapFileName : public CKovoBitmapFileName
{
public:
    using CKovoBitmapFileName::CKovoBitmapFileName;
};
