#include "apps/tarvex/SignalCleanup.h"

#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>

namespace tarvex::samples {

namespace {

// The handler may only unlink: the paths wait in fixed buffers, a slot in use is marked
// after its path is written.
constexpr int Slots = 8;
char Paths[Slots][PATH_MAX];
volatile sig_atomic_t Used[Slots];

constexpr int Signals[] = {SIGINT, SIGTERM, SIGHUP};

void RemoveAndEnd(int Signal) {
    for (int i = 0; i < Slots; ++i)
        if (Used[i]) unlink(Paths[i]);
    // Ended as the signal ends a program, so that whoever started it learns why.
    signal(Signal, SIG_DFL);
    raise(Signal);
}

void InstallOnce() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    for (int s : Signals) {
        struct sigaction old {};
        if (sigaction(s, nullptr, &old) != 0) continue;
        // A signal the program was told to ignore (nohup) or handles itself stays so.
        if (!(old.sa_flags & SA_SIGINFO) && old.sa_handler != SIG_DFL) continue;
        if ((old.sa_flags & SA_SIGINFO) && old.sa_sigaction) continue;
        struct sigaction act {};
        act.sa_handler = RemoveAndEnd;
        sigemptyset(&act.sa_mask);
        for (int other : Signals) sigaddset(&act.sa_mask, other);
        sigaction(s, &act, nullptr);
    }
}

// The slots are changed with the signals held, so that the handler never reads half a path.
class TSignalsHeld {
public:
    TSignalsHeld() {
        sigset_t set;
        sigemptyset(&set);
        for (int s : Signals) sigaddset(&set, s);
        pthread_sigmask(SIG_BLOCK, &set, &FOld);
    }
    ~TSignalsHeld() { pthread_sigmask(SIG_SETMASK, &FOld, nullptr); }
    TSignalsHeld(const TSignalsHeld&) = delete;
    TSignalsHeld& operator=(const TSignalsHeld&) = delete;

private:
    sigset_t FOld;
};

}  // namespace

bool RemoveOnSignal(const std::string& Path) {
    if (Path.empty() || Path.size() >= PATH_MAX) return false;
    TSignalsHeld held;
    InstallOnce();
    for (int i = 0; i < Slots; ++i)
        if (!Used[i]) {
            std::memcpy(Paths[i], Path.c_str(), Path.size() + 1);
            Used[i] = 1;
            return true;
        }
    return false;
}

void ForgetOnSignal(const std::string& Path) {
    TSignalsHeld held;
    for (int i = 0; i < Slots; ++i)
        if (Used[i] && Path == Paths[i]) {
            Used[i] = 0;
            return;
        }
}

}  // namespace tarvex::samples
