// Touch priorities of the overlays of the game's screens.
//
// Lower priorities get a touch first. The table's own layer sits at 0 and its
// menus at the engine's menu priority (-128). Every modal overlay has its own
// band below that: the overlay's full-window layer swallows every touch that
// its own buttons leave, and its buttons sit just below it, so whatever the
// overlay covers takes no touch while it is up. Overlays that can open over
// another one (the dialog over the pause menu, over the rule options or over
// the result panel) have the lower band.
#pragma once

namespace touch_bands {

inline constexpr int kPause = -200;        // GamePause
inline constexpr int kResult = -300;       // GameResult
inline constexpr int kGameSet = -400;      // GameSet (rule options and volumes)
inline constexpr int kMessage = -500;      // GameMessage, the one message dialog
inline constexpr int kReplay = -600;       // ReplayViewer, over the result panel or the pause menu
// The overlay's own buttons and widgets: just below the overlay's band.
inline constexpr int Controls(int band) { return band - 1; }

}  // namespace touch_bands
