// Pictures of chosen frames of play, for tests and for a look: the picture
// the render driver SoftDrv showed last, written as a 24-bit BMP file.
#pragma once

#include <string>

enum class KovoShotKind
{
    FRAME, // after a_At frames of play
    PASS,  // at the a_At-th pass of message processing
    LOAD   // as a sub-level load begins (its loading page)
};

// The shown picture goes into a_Path at the moment of a_Kind. With a_Of 0 a
// FRAME or PASS shot counts from the run's start; with K, a FRAME shot
// counts the frames of play from the run's Kth sub-level load, a PASS shot
// the passes from the first pass of the run's Kth results page (as the key
// script notes them), and a LOAD shot is taken as the Kth load begins. False
// for a count outside 0..1000000, a K outside 0..100 (1..100 for LOAD) or
// more than KOVO_DEMO_SHOTS shots.
constexpr int KOVO_DEMO_SHOTS = 200;
bool KovoDemoAddShot(KovoShotKind a_Kind, int a_Of, int a_At, const std::string& a_Path);
// Called as the run's a_Load-th sub-level load begins, with the frames of
// play done so far; writes its LOAD shots.
void KovoDemoNoteSubLevelLoad(int a_Load, int a_FramesDone);
// Called at the first pass of the run's a_Page-th results page.
void KovoDemoNoteResultsPage(int a_Page, int a_Pass);
// Called at the start of each frame of play with the frames done so far;
// writes the shots due. A picture that cannot be read or written is traced.
void KovoDemoTakeShots(int a_FramesDone);
// Called at each pass of message processing with its number; writes the
// pass shots due.
void KovoDemoTakePassShots(int a_Pass);
