// The game's data folders and the file names it registers for the start-up
// check and preload. Each folder key of section Folders of ".\DAREVED.INI"
// has one object, shared with the framework: CKovoResourceFolderName's
// Bitmaps(), ScreenShots(), Sounds(), SoundsLow(), Levels(), Actors() and
// Settings(); the voices folder is the game's own.
#pragma once

#include "Kovo3DBitmapFileName.h"
#include "KovoAlphaBitmapFileName.h"
#include "KovoResourceFolderName.h"
#include "KovoSoundFileName.h"

// Key VoicesFolder, default ".\VoiceNL": the voices of the cut scenes, the
// hero, the bosses and the script's sounds. Built at the first call.
const CKovoResourceFolderName& GetVoicesFolder();

// The hero's weapon glows (yellow, red, blue) over one alpha map.
extern const CKovoAlphaBitmapFileName g_MkCoronaAlpha;
extern const CKovo3DBitmapFileName g_MkCoronaYellow;
extern const CKovo3DBitmapFileName g_MkCoronaRed;
extern const CKovo3DBitmapFileName g_MkCoronaBlue;
// Loaded at start-up only.
extern const CKovoAlphaBitmapFileName g_MkShadowAlpha;
extern const CKovo3DBitmapFileName g_MkShadow;
extern const CKovoSoundFileName g_MkShootSound;
