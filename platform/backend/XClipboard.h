// The desktop's clipboard on X: the CLIPBOARD selection (and PRIMARY, what is selected), over a connection of its own with a
// window nobody sees, served by a thread of its own. Other programs read what we hold while
// ours is busy or its windows are gone, and large data goes in pieces (INCR). The X headers
// stay in XClipboard.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "../user/Display.h"

namespace tarvex {

// The selections served: CLIPBOARD (copied), PRIMARY (selected, pasted by a middle click).
enum TXSelection { xsClipboard, xsPrimary };

class TXClipboard {
public:
    // Connects to the display (null: $DISPLAY); Started tells whether it could.
    explicit TXClipboard(const char* DisplayName = nullptr);
    // Hands what we hold to a clipboard manager, where one runs, before letting go; so does
    // the end of the program for the one still serving.
    ~TXClipboard();
    TXClipboard(const TXClipboard&) = delete;
    TXClipboard& operator=(const TXClipboard&) = delete;

    bool Started() const;
    // Takes the selection with these formats (names as targets, bytes as given).
    void Offer(std::vector<TDesktopFormat> Formats, TXSelection Selection = xsClipboard);
    // False while what we offered is still ours. Otherwise the targets another program
    // offers (none: nobody holds the selection) and a number that changes whenever the
    // selection was seen to pass to another holder.
    bool Foreign(std::vector<std::string>& Names, uint64_t& Change, TXSelection Selection = xsClipboard);
    // The bytes of one target of the holder; false when it gives none in time (or we hold it).
    bool Read(const std::string& Name, std::string& Bytes, TXSelection Selection = xsClipboard);

private:
    void End();
    struct TImpl;
    std::unique_ptr<TImpl> F;
};

}  // namespace tarvex
