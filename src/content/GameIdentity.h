#pragma once

namespace morvessa {

// How the game names itself to the engine: its data folder
// (~/.local/share/morvessa), its logger, the variable that sets the log
// level, the variable that picks how the window is drawn, and the window's
// title.
inline constexpr const char* kAppName = "morvessa";
inline constexpr const char* kLogLevelVariable = "MORVESSA_LOG";
inline constexpr const char* kRendererVariable = "MORVESSA_RENDERER";
inline constexpr const char* kWindowTitle = "Morvessa";

}  // namespace morvessa
