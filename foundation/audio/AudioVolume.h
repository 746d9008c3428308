#pragma once

// Speaker and microphone volume in percent (0 to 100). The endpoint
// functions work on the default output and input devices; the switches pick
// them by the Windows major version, which is the constant 10 here, so the
// mixer path of older systems is never taken by them. Diagnostics go to
// standard output only. Any thread.

// The Windows major version the volume code decides by.
int WorkstationMajorVersion();

// The level before the call in percent, -1 on failure. A percent from 0 to
// 100 also sets the level; any other only reads.
int SpeakerEndpointVolume(int percent);
int MicrophoneEndpointVolume(int percent);

// Percent or -1.
int GetSpeakerVolume();
int GetMicrophoneVolume();
void SetSpeakerVolume(int percent);
