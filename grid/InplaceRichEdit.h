// The rich edits of the grid: the base that knows its grid (lent from the grid's pools to
// draw, measure and convert rich text) and the in-place editor of ctRichEdit cells, which
// follows the memo editor and loads the cell's RTF instead of its text.
#pragma once

#include "InplaceLines.h"
#include "../richtext/RichEditPool.h"

namespace tarvex {

class TInplaceRichEdit;

// Something outside the grid that works with the open rich text editor (a toolbar, a
// ruler): it is given the editor when set and told to let it go when replaced.
class IRichEditAdapter {
public:
    virtual ~IRichEditAdapter() = default;
    virtual void AttachEditor(TInplaceRichEdit* Editor) = 0;
    virtual void DetachEditor() = 0;
};

// A rich edit that knows its grid; the base of the editor and of the pooled controls.
class TBaseRichEdit : public TPooledRichEdit {
public:
    explicit TBaseRichEdit(TComponent* AOwner);
    void SetGrid(TCustomRyxGrid* Value) { FRichGrid = Value; }
    TCustomRyxGrid* GetRichGrid() const { return FRichGrid; }

protected:
    TCustomRyxGrid* FRichGrid = nullptr;
};

class TInplaceRichEdit : public TInplaceLines<TBaseRichEdit> {
public:
    using TInplaceLines::TInplaceLines;
    ~TInplaceRichEdit() override;
    void BoundsChanged() override;
    void UpdateContents() override;
    IRichEditAdapter* GetRichEditAdapter() const { return FRichEditAdapter; }
    void SetRichEditAdapter(IRichEditAdapter* Value);

protected:
    int CharFromPos(HWND Wnd, TPoint P) const override;

private:
    IRichEditAdapter* FRichEditAdapter = nullptr;   // not owned
};

}  // namespace tarvex
