#pragma once

// Frame delays of a GIF file, read from its own bytes: each image's delay
// comes from the graphic control extension before it, in hundredths of a
// second exactly as stored (Qt's reader would turn 1 into 100 ms).

#include <string>
#include <vector>

// One entry per image of the file; 0 where an image has no delay. Reading
// stops quietly at the first damaged or missing block.
std::vector<int> ReadGifFrameDelays(const std::string& bytes);

// The time a frame stays up: its delay × 10 ms, or 100 ms when the delay is
// 0 or the table has no entry for the frame.
int GifFrameDelayMs(const std::vector<int>& delays, std::size_t frame);
