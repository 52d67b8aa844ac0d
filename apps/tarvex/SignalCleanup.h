// Files of the program's own that go when it is ended by a signal (interrupted, terminated,
// its terminal hung up), as they go when it closes.
#pragma once

#include <string>

namespace tarvex::samples {

// Kept until Forget; answers false when no room is left for it (it then goes at close only).
bool RemoveOnSignal(const std::string& Path);
void ForgetOnSignal(const std::string& Path);

}  // namespace tarvex::samples
