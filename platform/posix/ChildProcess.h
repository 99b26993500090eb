#pragma once
// ChildProcess: starting helper programs without a shell. Arguments go to the program exactly
// as given, one argv entry each, so no character of a file name is ever interpreted.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace lumvex {

// The full path of an executable: `name` itself when it holds a "/", else the first match in
// PATH. Empty when there is none.
std::optional<std::string> FindProgram(const std::string& name);

// Runs `argv` with no input, waits for it and returns what it printed on standard output (at
// most a few KiB). A program that is missing, fails or outlasts `timeout` (it is then killed)
// yields what it printed so far, possibly nothing.
std::string OutputOf(const std::vector<std::string>& argv, std::chrono::milliseconds timeout);

// Starts `argv` in a session of its own and returns at once. The program is a grandchild that
// is handed to init, so no zombie is ever left behind and nothing needs to wait for it.
// False when the program could not be started (missing, not executable, no resources).
bool StartDetached(const std::vector<std::string>& argv);

}  // namespace lumvex
