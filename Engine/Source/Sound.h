// The engine's sound module: WAV sound definitions held in sound buffers,
// played (several copies of one definition at once), changed and stopped by
// 32-bit ids, with a master volume and the run's "Sound.log".
#pragma once

#include <cstdint>

struct geVFile;
struct HWND__;
typedef HWND__* HWND;

struct geSound_System;

// Ids handed out by the system; 0 is never an id. A definition's id also
// names its own channel; copies that play at the same time get ids of their own.
typedef uint32_t geSound_Def;
typedef uint32_t geSound;

// Chooses the mode text of the next creation: "16bits, Stereo, 22KHz" when
// set, "8bits, Mono, 11KHz" otherwise. No format is set by it.
void geSound_SetHighQuality(int a_Flag);
// The mode text of the created sound system, or "Soundsystem not yet initialized.".
const char* geSound_GetModeText(void);

// Null when no sound device can be opened: the reason is in "Sound.log".
geSound_System* geSound_CreateSoundSystem(HWND a_Window);
// Stops and frees every definition and copy, then the system.
void geSound_DestroySoundSystem(geSound_System* a_System);
// Volumes are logarithmic, 0..1. 0 for a null system, else 1.
int geSound_SetMasterVolume(geSound_System* a_System, float a_Volume);

// Reads the whole open file as a WAV image; the definition's id, or 0.
geSound_Def geSound_LoadSoundDef(geSound_System* a_System, geVFile* a_File);
// Stops the definition and its copies and frees them; 0 for an unknown id
// or the id of a copy.
int geSound_FreeSoundDef(geSound_System* a_System, geSound_Def a_Definition);
// Plays from the start: the effective volume is master - 1 + volume (0 when
// below 0, refused when above 1); pan -1..1; frequency a factor of the
// recorded rate (0 = recorded rate). A definition that is still playing
// plays a copy. The id of the playing channel, or 0.
geSound geSound_PlaySoundDef(geSound_System* a_System, geSound_Def a_Definition, float a_Volume,
                             float a_Pan, float a_Frequency, int a_Loop);
// The same rules as playing; only changed values reach the buffer.
int geSound_ModifySound(geSound_System* a_System, geSound a_Sound, float a_Volume, float a_Pan,
                        float a_Frequency);
int geSound_StopSound(geSound_System* a_System, geSound a_Sound);
int geSound_SoundIsPlaying(geSound_System* a_System, geSound a_Sound);

// One line to "Sound.log" in the current folder: the first line of a run
// truncates the file, later ones append.
void Sound_WriteLog(const char* a_Text);
