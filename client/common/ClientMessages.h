#pragma once

// The exam client's private window messages. This is the one place where
// their numbers are fixed; senders and receivers use these names.

#include "platform/types.h"

// Main window -> page host: the device test has ended, load the start page.
inline constexpr UINT WM_WEBPAGE_LOAD = 1064;
// A second start of the client -> main window: drop the topmost state.
inline constexpr UINT WM_RESTORE_INSTANCE = 1065;
// Exam session -> registered windows after an answer upload: wParam 1,
// lParam the hand-off table id of the answer's versionId.
inline constexpr UINT WM_UPLOAD_COMPLETED = 1066;
// Part of the main window's interface towards other programs: no effect.
inline constexpr UINT WM_RECORD_STOP = 1068;
// Page host -> main window, sent: lParam points at a RecordAudioRequest
// (client/common/MediaRequests.h) that lives for the call only.
inline constexpr UINT WM_RECORD_START = 1069;
// Page host -> main window, sent: lParam points at a PlayAudioRequest that
// lives for the call only.
inline constexpr UINT WM_PLAY_AUDIO = 1070;
// Login window -> itself once it is shown: the start-up sequence goes on
// (the browser engine starts while the student types).
inline constexpr UINT WM_LOGIN_SHOWN = 1071;
// The notification area's callback to the main window.
inline constexpr UINT WM_TRAY_ICON = 1154;
// Main window: drop the topmost state.
inline constexpr UINT WM_MP3_ENCODE_START = 3024;
// Completion page -> main window when the exam has ended: close and restart.
inline constexpr UINT WM_EXAM_CLOSE = 32815;
// Page host -> main window after a successful submission: show the
// completion page.
inline constexpr UINT WM_EXAM_SUBMITTED = 32816;
// Part of the main window's interface towards other programs: two log lines.
inline constexpr UINT WM_CLOSE_BROWSER = 32817;
// Part of the main window's interface towards other programs: full screen.
inline constexpr UINT WM_FULL_SCREEN = 50421;
