// The enumerations and ranges shared by the application, the document and
// the pages.
#pragma once

enum class PlaybackState { NoMedia = 0, Stopped = 1, Paused = 2, Running = 3 };
enum class LoopMode { None = 0, Single = 1, Group = 2 };
enum class WindowMode { Normal = 0, Windowless = 1, Fullscreen = 2, Maximum = 3 };

// The playback rate, 1.0 normal: the rate commands stop at these, the
// control file and the media page bring other values into them.
inline constexpr double kMinRate = 0.0333333333;
inline constexpr double kMaxRate = 200;
