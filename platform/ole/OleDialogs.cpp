/*
 * Sends the four OLE dialog calls through one template, which picks a replaceable responder or a
 * built-in form. Assigning through a reference from a responder accessor changes what the next
 * call with that structure type does.
 */
#include "OleDialogs.h"
#include "OleDialogForms.h"

namespace tarvex {

namespace {

template <class T>
std::function<UINT(T&)>& ResponderOf() {
    // One static exists per T, so setting a responder for one dialog leaves the others alone.
    static std::function<UINT(T&)> responder;
    return responder;
}

// The responder when one is set, else the dialog drawn by Form (none: cancelled).
template <class T>
UINT Answer(T& Dialog, UINT (*Form)(T&)) {
    auto& r = ResponderOf<T>();
    // The responder's result is final: even OLEUI_CANCEL does not bring up the form.
    if (r) return r(Dialog);
    return Form ? Form(Dialog) : OLEUI_CANCEL;
}

}  // namespace

UINT OleUIInsertObject(OLEUIINSERTOBJECT& Dialog) { return Answer(Dialog, InsertObjectForm); }
UINT OleUIPasteSpecial(OLEUIPASTESPECIAL& Dialog) { return Answer(Dialog, PasteSpecialForm); }
UINT OleUIChangeIcon(OLEUICHANGEICON& Dialog) { return Answer(Dialog, ChangeIconForm); }
UINT OleUIObjectProperties(OLEUIOBJECTPROPS& Dialog) { return Answer(Dialog, ObjectPropertiesForm); }

std::function<UINT(OLEUIINSERTOBJECT&)>& OleUIInsertObjectResponder() { return ResponderOf<OLEUIINSERTOBJECT>(); }
std::function<UINT(OLEUIPASTESPECIAL&)>& OleUIPasteSpecialResponder() { return ResponderOf<OLEUIPASTESPECIAL>(); }
std::function<UINT(OLEUICHANGEICON&)>& OleUIChangeIconResponder() { return ResponderOf<OLEUICHANGEICON>(); }
std::function<UINT(OLEUIOBJECTPROPS&)>& OleUIObjectPropertiesResponder() { return ResponderOf<OLEUIOBJECTPROPS>(); }

}  // namespace tarvex
