#pragma once

namespace emberwing {

// Parses the command line, sets up the engine and the game, and runs until quit. Returns the exit code.
int runApp(int argc, char** argv);

}  // namespace emberwing
