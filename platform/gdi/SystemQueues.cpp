// The system's print queues through the CUPS client library, or none without it.
#include "SystemQueues.h"

#ifdef TARVEX_HAVE_CUPS
#include <cups/cups.h>
#endif

namespace tarvex::gdi {

#ifdef TARVEX_HAVE_CUPS

// Both builds offer the same three functions, so callers need no conditional code: with
// TARVEX_HAVE_CUPS they list and submit through CUPS, otherwise they answer false, an empty list
// and false.
bool SystemQueuesBuiltIn() { return true; }

std::vector<TSystemQueue> ListSystemQueues() {
    std::vector<TSystemQueue> out;
    cups_dest_t* dests = nullptr;
    int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    for (int i = 0; i < n; ++i) {
        if (dests[i].instance) continue;  // instances are settings of a queue listed already
        out.push_back({dests[i].name, dests[i].is_default != 0});
    }
    // Frees the whole array, skipped instances included, hence n and not out.size(); the names
    // were already copied into strings.
    cupsFreeDests(n, dests);
    return out;
}

bool SubmitToSystemQueue(const std::string& Queue, const std::string& File, const std::string& Title) {
    int options = 0;
    cups_option_t* opts = nullptr;
    options = cupsAddOption("document-format", "application/pdf", options, &opts);
    int job = cupsPrintFile(Queue.c_str(), File.c_str(), Title.empty() ? "document" : Title.c_str(), options, opts);
    cupsFreeOptions(options, opts);
    // CUPS job ids are positive and 0 means failure; true says the job was queued, not that it has
    // printed.
    return job > 0;
}

#else

bool SystemQueuesBuiltIn() { return false; }
std::vector<TSystemQueue> ListSystemQueues() { return {}; }
bool SubmitToSystemQueue(const std::string&, const std::string&, const std::string&) { return false; }

#endif

}  // namespace tarvex::gdi
