// Pictures of chosen frames of play, for tests and for a look: the picture
// the render driver SoftDrv showed last, written as a 24-bit BMP file.
#pragma once

#include <string>

// After a_Frame frames of play (with a_Pass, at the a_Frame-th pass of
// message processing) the shown picture goes into a_Path; with a_Load, the
// frames are counted from the run's a_Load-th sub-level load. False for a
// frame outside 0..1000000, a load outside 0..100 (or one with a_Pass) or
// more than 100 shots.
bool KovoDemoAddShot(int a_Frame, const std::string& a_Path, bool a_Pass = false, int a_Load = 0);
// Called at each sub-level load (the run's a_Load-th) with the frames of
// play done so far.
void KovoDemoNoteSubLevelLoad(int a_Load, int a_FramesDone);
// Called at the start of each frame of play with the frames done so far;
// writes the shots due. A picture that cannot be read or written is traced.
void KovoDemoTakeShots(int a_FramesDone);
// Called at each pass of message processing with its number; writes the
// pass shots due.
void KovoDemoTakePassShots(int a_Pass);
