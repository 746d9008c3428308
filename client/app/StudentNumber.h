#pragma once

// The student number that the command line of the exam client may carry as
// its last argument: a number, or a range "low-high" from which one number
// is drawn. The text comes from outside the program: it only ever becomes a
// query value (encoded by the API client) and a mark, never a path or a
// command.

#include "platform/text/CString.h"

#include <functional>
#include <string>
#include <vector>

// The mark of a restart after the exit-password login.
inline constexpr const char16_t* kFromExitLogin = u"[FromExitLogin]";

// Draws a random number (rand() in the running program).
using RandomDraw = std::function<int()>;

// The number from the arguments (the program path excluded): the last
// blank-separated token of the arguments, trimmed. A token with a hyphen is
// a range: one side empty gives the other side; two sides give the smaller
// value plus a draw modulo their distance, so the number lies from the
// smaller value up to, not including, the larger one; two equal sides give
// that value. A number of fewer than 3 characters is dropped (empty).
CString StudentNumberFromArguments(const std::vector<CString>& arguments, const RandomDraw& draw);

// True when any argument holds "[FromExitLogin]".
bool HasFromExitLoginMark(const std::vector<CString>& arguments);
