// The names of the script events that game objects fire: each is the name of
// a level-entity property, and the script's handler of that name runs.
#pragma once

// Each constant's text equals its identifier, so one spelling serves as both the C++ name and the
// property and handler name. Being inline constexpr, there is one definition across all
// translation units.
inline constexpr char AfterDestroyCommand[] = "AfterDestroyCommand";
inline constexpr char AfterFlashCommand[] = "AfterFlashCommand";
inline constexpr char AfterSwitchOffCommand[] = "AfterSwitchOffCommand";
inline constexpr char AfterSwitchOnCommand[] = "AfterSwitchOnCommand";
// This pair is fired on entering and on leaving.
inline constexpr char CommandOnEnter[] = "CommandOnEnter";
inline constexpr char CommandOnLeave[] = "CommandOnLeave";
// The door events: before and after opening or closing, plus the locked case.
inline constexpr char DoorAfterCloseCommand[] = "DoorAfterCloseCommand";
inline constexpr char DoorAfterOpenCommand[] = "DoorAfterOpenCommand";
inline constexpr char DoorBeforeCloseCommand[] = "DoorBeforeCloseCommand";
inline constexpr char DoorBeforeOpenCommand[] = "DoorBeforeOpenCommand";
inline constexpr char DoorIsLockedCommand[] = "DoorIsLockedCommand";
inline constexpr char MotionCommand[] = "MotionCommand";
inline constexpr char OnFlashCommand[] = "OnFlashCommand";
inline constexpr char OnHitCommand[] = "OnHitCommand";
inline constexpr char OnInitCommand[] = "OnInitCommand";
inline constexpr char OnTouchCommand[] = "OnTouchCommand";
inline constexpr char PickupCommand[] = "PickupCommand";
// There are three repeat command names. The second and third each have a property named after them
// with "Chance" appended.
inline constexpr char RepeatCommand[] = "RepeatCommand";
inline constexpr char RepeatCommand2[] = "RepeatCommand2";
inline constexpr char RepeatCommand2Chance[] = "RepeatCommand2Chance";
inline constexpr char RepeatCommand3[] = "RepeatCommand3";
inline constexpr char RepeatCommand3Chance[] = "RepeatCommand3Chance";
// This name is plural, unlike the other names in this table.
inline constexpr char RotateCommands[] = "RotateCommands";
inline constexpr char StartCommand[] = "StartCommand";
inline constexpr char StopCommand[] = "StopCommand";
inline constexpr char SwitchOffCommand[] = "SwitchOffCommand";
inline constexpr char SwitchOnCommand[] = "SwitchOnCommand";
// These two are tied to the player's death and respawn rather than to one object's own state.
inline constexpr char OnPlayerDeathCommand[] = "OnPlayerDeathCommand";
inline constexpr char OnPlayerRespawnCommand[] = "OnPlayerRespawnCommand";
