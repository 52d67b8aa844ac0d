// The system's print queues, when the spooler library is part of the build: their names,
// which one is the default, and handing a finished document to one.
#pragma once

#include <string>
#include <vector>

namespace tarvex::gdi {

struct TSystemQueue {
    std::string Name;
    bool Default = false;
};

// Whether this build can reach the system's queues at all.
bool SystemQueuesBuiltIn();
// The queues the system offers now; none without a spooler.
std::vector<TSystemQueue> ListSystemQueues();
// Queues File (PDF) on Queue under Title; false when the spooler refuses it.
bool SubmitToSystemQueue(const std::string& Queue, const std::string& File, const std::string& Title);

}  // namespace tarvex::gdi
