/*
 * Offers this program's data as the X selections CLIPBOARD and PRIMARY and reads what other
 * programs offer. A worker thread with its own connection does all the X traffic between Open and
 * End; callers leave a request under M, wake the worker through a pipe and wait on Cv. An offer
 * goes through Take into Held, from which Answer and Convert serve requestors, large data piece by
 * piece through Sends. A read goes from Ask to StartJob and AskHolder, comes back through Notified
 * or PieceArrived, and ends in Finish. On ending, the worker first lets a clipboard manager copy
 * what is held.
 */
#include "XClipboard.h"

#include "XClient.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>
#include <fcntl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace tarvex {
namespace {

using TClock = std::chrono::steady_clock;

// How long another program may take to answer a request of ours (or to take the next piece
// of what we send), and the most we take from one.
constexpr auto kAnswerTime = std::chrono::seconds(2);
constexpr auto kPieceTime = std::chrono::seconds(10);
// 256 MiB, counted over all the pieces of one answer together; beyond it the job fails.
constexpr size_t kMostRead = size_t(256) << 20;

// One transfer in pieces, known by its requestor and property together. It shares the bytes, so a
// new offer or the loss of the selection does not cut it short.
struct TSend {
    Window Requestor;
    Atom Property, Type;
    std::shared_ptr<const std::string> Bytes;
    size_t Offset = 0;
    TClock::time_point Deadline;
};

enum TJobKind { jkNone, jkTargets, jkData };

// What we hold of one selection, on the worker.
struct THeld {
    // Whether the server named us the owner, and since when; Answer refuses requests while this is
    // false.
    bool Owned = false;
    Time OwnTime = CurrentTime;
    std::vector<std::pair<Atom, std::shared_ptr<const std::string>>> Served;
};

}  // namespace

// Fields below M are touched only with it locked, those marked as the worker's own only on the
// worker, without a lock. Commands carries requests from the first group to the second, and Finish
// carries results back.
struct TXClipboard::TImpl {
    Display* D = nullptr;
    Window W = None;
    // The pipe's read end, which the worker polls, and its write end, which Poke uses.
    int Wake[2] = {-1, -1};
    std::thread Worker;
    Atom Selections[2] = {None, None};   // CLIPBOARD, PRIMARY
    Atom Clipboard, Targets, Multiple, Timestamp, Incr, AtomPair, Utf8, Text, Manager, SaveTargets, Prop,
        TimeProp, SaveProp;
    size_t Piece = 0;

    // Shared with the callers, under M.
    std::mutex M;
    std::condition_variable Cv;
    bool Stop = false;
    // Counters per selection: an offer waits while the two differ. If offers 5 and 6 both come
    // before the worker wakes, it takes only the later data and sets OfferDone to 6, which
    // releases both callers.
    uint64_t OfferAsked[2] = {0, 0}, OfferDone[2] = {0, 0};
    std::vector<TDesktopFormat> OfferNext[2];
    TJobKind JobAsked = jkNone;
    int JobSelectionAsked = 0;
    std::string JobTarget;
    bool JobDone = false, JobOk = false, JobOurs = false;
    std::string JobBytes;
    std::vector<std::string> JobNames;
    // Goes up when we lose the selection or StartJob finds another holder than last time, so a
    // caller can tell that a list it kept is stale.
    uint64_t Change[2] = {0, 0};

    // The worker's own.
    THeld Held[2];
    std::vector<TSend> Sends;
    Window LastHolder[2] = {None, None};
    TJobKind Job = jkNone;
    int JobSelection = 0;
    bool JobIncr = false, HeldByUs = false, JobAskedAgain = false;
    Atom JobAtom = None;
    std::string JobData;
    TClock::time_point JobDeadline;
    // Saving stays true once the manager has been asked; SaveDone says that the wait is over,
    // whether by an answer, by the deadline or because there was nothing to save.
    bool Saving = false, SaveDone = false;
    TClock::time_point SaveDeadline;

    bool Open(const char* Name) {
        TXClient::KeepGoingOnErrors();
        D = XOpenDisplay(Name);
        if (!D) return false;
        // A requestor that asks and goes (a program ended, or one that stopped waiting)
        // leaves our answer nowhere to go: BadWindow, harmless.
        TXClient::Quiet(D, true);
        XSetWindowAttributes a{};
        a.event_mask = PropertyChangeMask;
        // Never mapped: it only serves as owner and requestor of the selections. Property changes
        // must be selected on it, since both Now and PieceArrived depend on them.
        W = XCreateWindow(D, DefaultRootWindow(D), -10, -10, 1, 1, 0, CopyFromParent, InputOnly, CopyFromParent,
                          CWEventMask, &a);
        auto intern = [this](const char* N) { return XInternAtom(D, N, False); };
        Clipboard = intern("CLIPBOARD");
        Selections[0] = Clipboard;
        Selections[1] = XA_PRIMARY;
        Targets = intern("TARGETS");
        Multiple = intern("MULTIPLE");
        Timestamp = intern("TIMESTAMP");
        Incr = intern("INCR");
        AtomPair = intern("ATOM_PAIR");
        Utf8 = intern("UTF8_STRING");
        Text = intern("TEXT");
        Manager = intern("CLIPBOARD_MANAGER");
        SaveTargets = intern("SAVE_TARGETS");
        Prop = intern("TARVEX_CLIPBOARD");
        TimeProp = intern("TARVEX_TIME");
        SaveProp = intern("TARVEX_SAVE");
        // A request may hold a quarter of the largest the server takes, less its header.
        Piece = std::min<size_t>(size_t(XMaxRequestSize(D)) * 4 - 64, size_t(1) << 18);
        // Non-blocking at both ends: the worker's draining loop stops when the pipe is empty, and
        // Poke never hangs on a full one.
        if (pipe2(Wake, O_CLOEXEC | O_NONBLOCK) != 0) {
            TXClient::Quiet(D, false);
            XCloseDisplay(D);
            D = nullptr;
            return false;
        }
        XFlush(D);
        // Started last, since from here on the connection and the atoms belong to the worker.
        Worker = std::thread([this] { Run(); });
        return true;
    }

    void Poke() {
        const char c = 1;
        // A failed write may be ignored: when the pipe is full, the bytes in it wake the worker
        // anyway.
        [[maybe_unused]] ssize_t n = write(Wake[1], &c, 1);
    }

    // --- The worker ----------------------------------------------------------------------------

    void Run() {
        for (;;) {
            while (XPending(D)) {
                XEvent e;
                XNextEvent(D, &e);
                Handle(e);
            }
            if (!Commands()) break;
            XFlush(D);
            // Round trips made meanwhile may have queued events the socket no longer shows.
            if (XEventsQueued(D, QueuedAlready) > 0) continue;
            pollfd p[2] = {{ConnectionNumber(D), POLLIN, 0}, {Wake[0], POLLIN, 0}};
            poll(p, 2, WaitMs());
            char buf[64];
            // Drained before Commands looks at the shared fields again. Callers set their fields
            // before they poke, so a request made after this leaves a fresh byte and is not slept
            // through.
            while (read(Wake[0], buf, sizeof buf) > 0) {}
            Expire();
        }
    }

    // The time to the nearest deadline for poll, or -1 to sleep until something arrives when
    // nothing is pending.
    int WaitMs() const {
        TClock::time_point next = TClock::time_point::max();
        if (Job != jkNone) next = std::min(next, JobDeadline);
        if (Saving) next = std::min(next, SaveDeadline);
        for (const TSend& s : Sends) next = std::min(next, s.Deadline);
        if (next == TClock::time_point::max()) return -1;
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(next - TClock::now()).count();
        // The cast drops fractions, so one is added: with 0.4 ms left, poll waits 1 ms instead of
        // 0 and the loop does not spin. A deadline already past gives no negative number, which
        // poll would take as no limit.
        return int(std::clamp<long long>(ms + 1, 0, 10000));
    }

    void Expire() {
        const auto now = TClock::now();
        if (Job != jkNone && now >= JobDeadline) {
            // A holder that has only just taken the clipboard may miss a request made
            // meanwhile: it is asked once more.
            if (!JobIncr && !JobAskedAgain) {
                // A silent holder thus costs two waits of 2 seconds before the job fails. Once
                // pieces have begun to come there is no second try, since the data would start
                // over in the middle.
                JobAskedAgain = true;
                AskHolder();
            } else {
                Finish(false);
            }
        }
        if (Saving && now >= SaveDeadline) SaveDone = true;
        // A requestor that stopped taking pieces is forgotten, which lets go of its share of the
        // bytes.
        std::erase_if(Sends, [&](const TSend& s) { return now >= s.Deadline; });
    }

    // Takes what the callers asked for; false when the worker is to end.
    bool Commands() {
        std::unique_lock lock(M);
        for (int sel = 0; sel < 2; ++sel) {
            if (OfferDone[sel] == OfferAsked[sel]) continue;
            std::vector<TDesktopFormat> formats = std::move(OfferNext[sel]);
            // Noted before the lock is let go for the round trips in Take. If offer 6 arrives
            // while 5 is being taken, OfferDone becomes 5, the two still differ, and the next
            // round takes 6.
            const uint64_t asked = OfferAsked[sel];
            lock.unlock();
            Take(sel, std::move(formats));
            lock.lock();
            OfferDone[sel] = asked;
            Cv.notify_all();
        }
        // One job runs at a time. The request is copied out, because the lock is open while
        // StartJob talks to the server and Finish locks M itself.
        if (JobAsked != jkNone && Job == jkNone) {
            const TJobKind kind = JobAsked;
            const std::string target = JobTarget;
            const int sel = JobSelectionAsked;
            JobAsked = jkNone;
            lock.unlock();
            StartJob(kind, target, sel);
            lock.lock();
        }
        if (!Stop) return true;
        // Runs once: StartSave sets either Saving or SaveDone.
        if (!Saving && !SaveDone) {
            lock.unlock();
            StartSave();
            lock.lock();
        }
        // While the save runs the loop must go on, as the manager fetches the data from us through
        // ordinary requests.
        return Saving && !SaveDone;
    }

    Time Now() {
        // A zero-length change to a property of ours comes back with the server's time.
        XChangeProperty(D, W, TimeProp, XA_INTEGER, 8, PropModeAppend, nullptr, 0);
        XEvent e;
        // Blocks until the matching event comes and takes out just that one; others stay queued in
        // order for Run. The test may not call Xlib, so it only compares fields.
        XIfEvent(
            D, &e,
            [](Display*, XEvent* E, XPointer Arg) -> Bool {
                auto* self = reinterpret_cast<TImpl*>(Arg);
                return E->type == PropertyNotify && E->xproperty.window == self->W &&
                       E->xproperty.atom == self->TimeProp;
            },
            reinterpret_cast<XPointer>(this));
        return e.xproperty.time;
    }

    // Replaces what was offered before. An empty list still takes the selection, leaving only the
    // standard targets to answer.
    void Take(int Sel, std::vector<TDesktopFormat> Formats) {
        THeld& h = Held[Sel];
        h.Served.clear();
        for (TDesktopFormat& f : Formats)
            h.Served.emplace_back(XInternAtom(D, f.Name.c_str(), False),
                                  std::make_shared<const std::string>(std::move(f.Bytes)));
        h.OwnTime = Now();
        XSetSelectionOwner(D, Selections[Sel], W, h.OwnTime);
        // The server ignores a claim older than the last change of owner and sends no error, so it
        // is asked who owns the selection now.
        h.Owned = XGetSelectionOwner(D, Selections[Sel]) == W;
    }

    static const std::string* Find(const THeld& H, Atom Target) {
        for (const auto& [a, bytes] : H.Served)
            if (a == Target) return bytes.get();
        return nullptr;
    }

    // Puts one target's data on the requestor's property; false when we have none.
    bool Convert(const THeld& H, Window Requestor, Atom Target, Atom Property) {
        if (Target == Targets) {
            // Xlib expects items of format 32 as longs, even where a long has 64 bits.
            std::vector<long> atoms{long(Targets), long(Timestamp), long(Multiple)};
            for (const auto& [a, bytes] : H.Served) atoms.push_back(long(a));
            if (Find(H, Utf8)) atoms.push_back(long(Text));
            XChangeProperty(D, Requestor, Property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(atoms.data()), int(atoms.size()));
            return true;
        }
        if (Target == Timestamp) {
            const long t = long(H.OwnTime);
            XChangeProperty(D, Requestor, Property, XA_INTEGER, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&t), 1);
            return true;
        }
        Atom type = Target;
        std::shared_ptr<const std::string> bytes;
        // TEXT lets the owner choose the encoding, so the UTF-8 bytes are sent and the type names
        // what they really are.
        for (const auto& [a, b] : H.Served)
            if (a == Target || (Target == Text && a == Utf8)) bytes = b, type = a;
        if (!bytes) return false;
        if (bytes->size() > Piece) {
            // Selected before INCR is announced, or the requestor's deletion of the property,
            // which asks for the first piece, could be missed. With a Piece of 262076, 600000
            // bytes go as 262076, 262076, 75848 and an empty piece.
            XSelectInput(D, Requestor, PropertyChangeMask);
            const long size = long(bytes->size());
            XChangeProperty(D, Requestor, Property, Incr, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&size), 1);
            // A requestor that asks again on the same property starts over; NextPiece could not
            // tell two such transfers apart.
            std::erase_if(Sends, [&](const TSend& s) { return s.Requestor == Requestor && s.Property == Property; });
            Sends.push_back({Requestor, Property, type, bytes, 0, TClock::now() + kPieceTime});
            return true;
        }
        XChangeProperty(D, Requestor, Property, type, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(bytes->data()), int(bytes->size()));
        return true;
    }

    // Every request gets a SelectionNotify. Its property stays None when we refuse, so the
    // requestor need not wait for its own time limit.
    void Answer(const XSelectionRequestEvent& R) {
        XSelectionEvent n{};
        n.type = SelectionNotify;
        n.display = D;
        n.requestor = R.requestor;
        n.selection = R.selection;
        n.target = R.target;
        n.time = R.time;
        n.property = None;
        // Requestors of old leave the property to us.
        const Atom property = R.property == None ? R.target : R.property;
        const int sel = R.selection == Clipboard ? 0 : R.selection == XA_PRIMARY ? 1 : -1;
        const THeld* h = sel < 0 ? nullptr : &Held[sel];
        // A request dated before we took the selection was meant for the owner before us.
        const bool ours = h && h->Owned && (R.time == CurrentTime || R.time >= h->OwnTime);
        if (ours && R.target == Multiple && R.property != None) {
            if (ConvertMultiple(*h, R.requestor, R.property)) n.property = R.property;
        } else if (ours && Convert(*h, R.requestor, R.target, property)) {
            n.property = property;
        }
        XSendEvent(D, R.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&n));
    }

    // Each pair of targets and properties the requestor lists is answered in turn; a pair
    // we cannot answer gets None for its property.
    bool ConvertMultiple(const THeld& H, Window Requestor, Atom Property) {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(D, Requestor, Property, 0, 1 << 16, False, AnyPropertyType, &type, &format, &count,
                               &after, &data) != Success ||
            !data)
            return false;
        // A list in any other format counts as empty instead of being read as longs.
        std::vector<long> pairs(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + (format == 32 ? count : 0));
        XFree(data);
        // An odd atom at the end has no partner and is left as it is: of five, the pairs at 0 and
        // 2 are answered.
        for (size_t i = 0; i + 1 < pairs.size(); i += 2)
            if (!pairs[i + 1] || !Convert(H, Requestor, Atom(pairs[i]), Atom(pairs[i + 1]))) pairs[i + 1] = None;
        XChangeProperty(D, Requestor, Property, AtomPair, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(pairs.data()), int(pairs.size()));
        return true;
    }

    // The requestor took a piece of ours: the next follows, and an empty one ends it.
    void NextPiece(const XPropertyEvent& P) {
        for (auto it = Sends.begin(); it != Sends.end(); ++it) {
            if (it->Requestor != P.window || it->Property != P.atom) continue;
            // At the end of the bytes n is 0, and the empty property written then is the end mark.
            // Data of exactly two pieces thus takes three writes.
            const size_t n = std::min(Piece, it->Bytes->size() - it->Offset);
            XChangeProperty(D, it->Requestor, it->Property, it->Type, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(it->Bytes->data() + it->Offset), int(n));
            it->Offset += n;
            it->Deadline = TClock::now() + kPieceTime;
            if (n == 0) Sends.erase(it);
            return;
        }
    }

    void StartJob(TJobKind Kind, const std::string& Target, int Sel) {
        JobData.clear();
        JobIncr = HeldByUs = JobAskedAgain = false;
        Job = Kind;
        JobSelection = Sel;
        const Window holder = XGetSelectionOwner(D, Selections[Sel]);
        // X tells us only when we lose a selection, not when it passes between other programs, so
        // that is noticed here by comparing holders.
        if (holder != LastHolder[Sel]) {
            LastHolder[Sel] = holder;
            std::lock_guard lock(M);
            ++Change[Sel];
        }
        if (holder == W) {
            HeldByUs = true;
            Finish(false);
            return;
        }
        if (holder == None) {
            // With no holder, a list of targets is a good answer with no names, while a read of
            // data fails.
            Finish(Kind == jkTargets);
            return;
        }
        JobAtom = Kind == jkTargets ? Targets : XInternAtom(D, Target.c_str(), False);
        AskHolder();
    }

    void AskHolder() {
        // Clears what an earlier answer may have left. The deletion also raises a PropertyNotify,
        // which PieceArrived skips as it is no new value.
        XDeleteProperty(D, W, Prop);
        XConvertSelection(D, Selections[JobSelection], JobAtom, Prop, W, CurrentTime);
        JobDeadline = TClock::now() + kAnswerTime;
    }

    // Reads and deletes our property; false when it cannot be read or grows too large.
    bool TakeProperty(Atom& Type, bool& Empty) {
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        Empty = true;
        // True deletes the property once it is read in full; in a transfer by pieces that deletion
        // asks the holder for the next one. The data is appended to JobData, so pieces join up in
        // order.
        if (XGetWindowProperty(D, W, Prop, 0, 0x1fffffff, True, AnyPropertyType, &Type, &format, &count, &after,
                               &data) != Success)
            return false;
        bool ok = true;
        if (data && count) {
            Empty = false;
            // Xlib hands 32-bit items over as longs.
            if (Type == XA_ATOM || format == 32) {
                const auto* items = reinterpret_cast<const long*>(data);
                for (unsigned long i = 0; i < count; ++i) {
                    // Packed to four bytes each: three atoms that Xlib hands over as 24 bytes,
                    // with longs of 64 bits, take 12 in JobData, the layout Finish reads back.
                    const uint32_t v = uint32_t(items[i]);
                    JobData.append(reinterpret_cast<const char*>(&v), 4);
                }
            } else {
                JobData.append(reinterpret_cast<const char*>(data), count * size_t(format / 8));
            }
            ok = JobData.size() <= kMostRead;
        }
        if (data) XFree(data);
        return ok;
    }

    void Notified(const XSelectionEvent& S) {
        // Drops late answers to a job that has ended or asked for another target.
        if (Job == jkNone || S.requestor != W || S.selection != Selections[JobSelection] || S.target != JobAtom) return;
        if (S.property == None) return Finish(false);
        Atom type = None;
        bool empty = true;
        if (!TakeProperty(type, empty)) return Finish(false);
        if (type == Incr) {
            // Its pieces follow as we delete each.
            JobData.clear();
            JobIncr = true;
            JobDeadline = TClock::now() + kPieceTime;
            return;
        }
        Finish(true);
    }

    void PieceArrived(const XPropertyEvent& P) {
        // An ordinary answer also raises a new-value event, ahead of its SelectionNotify. Without
        // the test of JobIncr it would be read and deleted here, and Notified would find nothing.
        if (Job == jkNone || !JobIncr || P.state != PropertyNewValue) return;
        Atom type = None;
        bool empty = true;
        if (!TakeProperty(type, empty)) return Finish(false);
        if (empty) return Finish(true);
        JobDeadline = TClock::now() + kPieceTime;
    }

    // Ends the job and hands the results to the waiting caller. The atom names need a round trip,
    // so they are fetched before M is locked.
    void Finish(bool Ok) {
        std::vector<std::string> names;
        if (Ok && Job == jkTargets) {
            std::vector<Atom> atoms;
            for (size_t i = 0; i + 4 <= JobData.size(); i += 4) {
                uint32_t v;
                std::memcpy(&v, JobData.data() + i, 4);
                // Zero is no atom, and asking for its name would be an error.
                if (v) atoms.push_back(v);
            }
            std::vector<char*> raw(atoms.size(), nullptr);
            if (!atoms.empty() && XGetAtomNames(D, atoms.data(), int(atoms.size()), raw.data())) {
                for (char* n : raw) {
                    if (n) names.emplace_back(n);
                    if (n) XFree(n);
                }
            }
        }
        Job = jkNone;
        JobIncr = false;
        std::lock_guard lock(M);
        JobOk = Ok;
        JobOurs = HeldByUs;
        JobBytes = std::move(JobData);
        JobData.clear();
        JobNames = std::move(names);
        JobDone = true;
        Cv.notify_all();
    }

    void StartSave() {
        // Only CLIPBOARD is saved, and only while we own it and a manager is running.
        if (!Held[0].Owned || XGetSelectionOwner(D, Manager) == None) {
            SaveDone = true;
            return;
        }
        std::vector<long> atoms;
        for (const auto& [a, bytes] : Held[0].Served) atoms.push_back(long(a));
        XChangeProperty(D, W, SaveProp, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(atoms.data()), int(atoms.size()));
        // The property lists the formats to keep. The manager then asks for each like any other
        // requestor, and its SelectionNotify tells that it has finished.
        XConvertSelection(D, Manager, SaveTargets, SaveProp, W, Now());
        Saving = true;
        SaveDeadline = TClock::now() + kAnswerTime;
    }

    void Handle(XEvent& E) {
        switch (E.type) {
            case SelectionRequest: Answer(E.xselectionrequest); break;
            case SelectionClear:
                for (int sel = 0; sel < 2; ++sel) {
                    if (E.xselectionclear.selection != Selections[sel] || E.xselectionclear.window != W) continue;
                    // The data goes with the ownership; transfers already under way keep their own
                    // share of the bytes.
                    Held[sel].Owned = false;
                    Held[sel].Served.clear();
                    std::lock_guard lock(M);
                    ++Change[sel];
                }
                break;
            case SelectionNotify:
                if (E.xselection.selection == Manager) SaveDone = true;
                else Notified(E.xselection);
                break;
            case PropertyNotify:
                // Changes of Prop on our window belong to what we read; deletions elsewhere come
                // from requestors taking what we send.
                if (E.xproperty.window == W && E.xproperty.atom == Prop) PieceArrived(E.xproperty);
                else if (E.xproperty.state == PropertyDelete) NextPiece(E.xproperty);
                break;
        }
    }

    // --- The callers ---------------------------------------------------------------------------

    // Runs one job on the worker and waits for it.
    bool Ask(TJobKind Kind, int Sel, const std::string& Target, std::string& Bytes, std::vector<std::string>& Names,
             bool& Ours) {
        std::unique_lock lock(M);
        JobAsked = Kind;
        JobSelectionAsked = Sel;
        JobTarget = Target;
        // Reset before the worker is woken, or the wait would end at once on the last job's
        // result. There is one slot for requests, so calls must not overlap.
        JobDone = JobOurs = false;
        Poke();
        // The worker ends every job by its own deadlines; this one only guards a worker stuck.
        if (!Cv.wait_for(lock, std::chrono::seconds(60), [this] { return JobDone; })) return false;
        Bytes = std::move(JobBytes);
        Names = std::move(JobNames);
        Ours = JobOurs;
        return JobOk;
    }
};

namespace {

// The clipboard that still serves when the program ends: a display is seldom destroyed
// before exit, and what it holds goes to the clipboard manager all the same.
std::atomic<TXClipboard*> GServing{nullptr};

}  // namespace

TXClipboard::TXClipboard(const char* DisplayName) : F(std::make_unique<TImpl>()) {
    if (!F->Open(DisplayName)) {
        F.reset();
        return;
    }
    static std::once_flag once;
    // The exit handler is registered once for the process and ends whichever clipboard was started
    // last, if it still exists.
    std::call_once(once, [] {
        std::atexit([] {
            if (TXClipboard* c = GServing.exchange(nullptr)) c->End();
        });
    });
    GServing = this;
}

TXClipboard::~TXClipboard() {
    TXClipboard* self = this;
    // Takes itself off only if no later clipboard has replaced it.
    GServing.compare_exchange_strong(self, nullptr);
    End();
}

// The worker must be joined before the window, connection and pipe go, since it uses them to the
// last. F is empty afterwards, so a second call, as from the destructor after the exit handler,
// does nothing.
void TXClipboard::End() {
    if (!F) return;
    {
        std::lock_guard lock(F->M);
        F->Stop = true;
    }
    F->Poke();
    F->Worker.join();
    XDestroyWindow(F->D, F->W);
    // Before the close, so that a later connection at the same address is not kept quiet by
    // mistake.
    TXClient::Quiet(F->D, false);
    XCloseDisplay(F->D);
    close(F->Wake[0]);
    close(F->Wake[1]);
    F.reset();
}

bool TXClipboard::Started() const { return F != nullptr; }

// Waits until the worker has claimed the selection, so a paste right after this finds the new
// data; after 10 seconds it returns regardless.
void TXClipboard::Offer(std::vector<TDesktopFormat> Formats, TXSelection Selection) {
    if (!F) return;
    const int sel = Selection == xsPrimary;
    std::unique_lock lock(F->M);
    F->OfferNext[sel] = std::move(Formats);
    const uint64_t asked = ++F->OfferAsked[sel];
    F->Poke();
    F->Cv.wait_for(lock, std::chrono::seconds(10), [&] { return F->OfferDone[sel] >= asked; });
}

// True means only that the selection is not ours: with no holder, or one that does not answer,
// Names is empty and the result still true. When the clipboard never started, it is false and
// Change is left alone.
bool TXClipboard::Foreign(std::vector<std::string>& Names, uint64_t& Change, TXSelection Selection) {
    Names.clear();
    if (!F) return false;
    const int sel = Selection == xsPrimary;
    std::string bytes;
    bool ours = false;
    F->Ask(jkTargets, sel, {}, bytes, Names, ours);
    std::lock_guard lock(F->M);
    Change = F->Change[sel];
    return !ours;
}

// False as well when we hold the selection ourselves. Bytes counts only on true, as a transfer
// that broke off may leave its first pieces there.
bool TXClipboard::Read(const std::string& Name, std::string& Bytes, TXSelection Selection) {
    Bytes.clear();
    if (!F) return false;
    std::vector<std::string> names;
    bool ours = false;
    return F->Ask(jkData, Selection == xsPrimary, Name, Bytes, names, ours) && !ours;
}

}  // namespace tarvex
