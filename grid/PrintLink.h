// What the grid knows of the print component bound to it: a component that paginates the
// grid for its page-break display and keeps print settings inside the grid's files.
#pragma once

#include "../platform/rtl/Types.h"
#include "../platform/vcl/Component.h"

namespace tarvex {

template <class T>
class TOwnedList;
class TStream;

class TGridPrintLink : public TComponent {
public:
    using TComponent::TComponent;
    // Paginates the grid as it would print: List is emptied, then holds one rectangle per
    // page (grid print pixels). Answers the pages across.
    virtual Integer GetPagesRect(TOwnedList<TRect>* List) = 0;
    // The print-settings record, and the version of the data it is read from.
    virtual void SaveToStream(TStream* Stream) = 0;
    virtual void LoadFromStream(TStream* Stream) = 0;
    virtual void SetVersion(Integer Version) = 0;
};

}  // namespace tarvex
