// The demo's steps after the start-up: each loads one kind of game data
// through the engine or the script runtime, prints one line of what it did,
// and answers false (after printing the reason) when it failed. They run in
// the data folder.
#pragma once

#include <string>

// Prints "FAILED <step>: <reason>" with the engine's error-log entries, and
// clears the error log.
void DemoFail(const char* a_Step, const std::string& a_Reason);

// Levels\Demo.bsp through the world-file reader: counts of its arrays, then
// the entity classes with their counts.
bool DemoReadWorld();

// Levels\Demo.nso opened and linked against the host's names; OnHitCommand
// fired three times at one object's handle; what the native saw.
bool DemoRunScript();

// Actors\Box.act and Actors\Walker.act: bones and motions; the Box posed by
// "Walk" at its start, middle and end, with its head's position.
bool DemoPoseActors();

// The sound system; Sounds\Tone.wav loaded and played to its end (into the
// null sink when there is no audio device).
bool DemoPlaySound();

// Levels\Demo.bsp made a world and drawn at 640 x 480 by the render driver
// SoftDrv from a_DriverFolder (no window), from the player start with the box
// figure in front; the frame saved as ScreenDump0.bmp and checked.
bool DemoRenderShot(const std::string& a_DriverFolder);
