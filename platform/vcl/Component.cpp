/*
 * Builds a tree of components in which the owner's list and the child's FOwner change together, in
 * Insert and Remove. InsertComponent and RemoveComponent add checks and a Notification around
 * them, which passes down the tree so that components can drop references. FreeNotification links
 * components regardless of owner, putting each in the other's list. Destruction marks the whole
 * subtree before it tells the linked components and frees the children.
 */
#include "Component.h"

#include <algorithm>

#include "../rtl/Exceptions.h"
#include "../rtl/Strings.h"

namespace tarvex {

TComponent::TComponent(TComponent* AOwner) {
    // This runs before derived constructors, so the owner's Notification sees only a bare, unnamed
    // TComponent.
    if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
    Destroying();
    // Others that refer to this component drop their references first.
    while (!FFreeNotifies.empty()) {
        // Taken off both lists before the call, which may change the lists itself. If A goes and B
        // is linked, B leaves A's list, A leaves B's, then B hears opRemove for A.
        TComponent* c = FFreeNotifies.back();
        FFreeNotifies.pop_back();
        auto& theirs = c->FFreeNotifies;
        theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
        c->Notification(this, opRemove);
    }
    DestroyComponents();
    if (FOwner) FOwner->RemoveComponent(this);
}

TComponent* TComponent::GetComponent(int Index) const {
    if (Index < 0 || Index >= GetComponentCount()) throw EListError("List index out of bounds");
    return FComponents[static_cast<size_t>(Index)];
}

int TComponent::GetComponentIndex() const {
    if (!FOwner) return -1;
    auto& v = FOwner->FComponents;
    auto it = std::find(v.begin(), v.end(), this);
    return it == v.end() ? -1 : static_cast<int>(it - v.begin());
}

void TComponent::Insert(TComponent* AComponent) {
    FComponents.push_back(AComponent);
    AComponent->FOwner = this;
}

void TComponent::Remove(TComponent* AComponent) {
    AComponent->FOwner = nullptr;
    FComponents.erase(std::remove(FComponents.begin(), FComponents.end(), AComponent), FComponents.end());
}

void TComponent::InsertComponent(TComponent* AComponent) {
    if (!AComponent || AComponent->FOwner == this) return;
    // Checked before the old owner is left, so a name clash changes nothing.
    if (!AComponent->FName.empty() && FindComponent(AComponent->FName))
        throw EComponentError(u"A component named " + AComponent->FName + u" already exists");
    if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);
    Insert(AComponent);
    if (FComponentState.Contains(csDesigning)) AComponent->SetDesigning(true);
    Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
    if (!AComponent || AComponent->FOwner != this) return;
    Notification(AComponent, opRemove);
    Remove(AComponent);
}

TComponent* TComponent::FindComponent(const WideString& AName) const {
    if (AName.empty()) return nullptr;
    for (TComponent* c : FComponents)
        if (SameText(c->FName, AName)) return c;
    return nullptr;
}

void TComponent::DestroyComponents() {
    while (!FComponents.empty()) {
        TComponent* c = FComponents.back();
        // Unlinked first, so the destructor finds no owner and does not call RemoveComponent on
        // this one.
        Remove(c);
        delete c;
    }
}

void TComponent::SetName(const WideString& Value) {
    if (Value == FName) return;
    if (FOwner && !Value.empty()) {
        TComponent* other = FOwner->FindComponent(Value);
        // Finding itself is allowed: button1 can be renamed Button1, which differs only in case.
        if (other && other != this) throw EComponentError(u"A component named " + Value + u" already exists");
    }
    FName = Value;
}

void TComponent::FreeNotification(TComponent* AComponent) {
    if (!AComponent || AComponent == this) return;
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end())
        FFreeNotifies.push_back(AComponent);
    // The link is two-way, so whichever goes first can clear the other's list.
    auto& theirs = AComponent->FFreeNotifies;
    if (std::find(theirs.begin(), theirs.end(), this) == theirs.end()) theirs.push_back(this);
    FComponentState.Include(csFreeNotification);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
    if (!AComponent) return;
    FFreeNotifies.erase(std::remove(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent), FFreeNotifies.end());
    auto& theirs = AComponent->FFreeNotifies;
    theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
    if (Operation == opRemove && AComponent) RemoveFreeNotification(AComponent);
    // Owned components hear of every insertion and removal among their siblings.
    std::vector<TComponent*> owned = FComponents;
    // A handler may insert or remove components, so the loop walks a copy and skips those no
    // longer owned.
    for (TComponent* c : owned)
        if (c != AComponent && std::find(FComponents.begin(), FComponents.end(), c) != FComponents.end())
            c->Notification(AComponent, Operation);
}

void TComponent::Destroying() {
    // Ends the walk for a subtree already marked, as when the destructor calls again for an owned
    // component.
    if (FComponentState.Contains(csDestroying)) return;
    FComponentState.Include(csDestroying);
    for (TComponent* c : FComponents) c->Destroying();
}

void TComponent::SetDesigning(bool Value, bool SetChildren) {
    SetComponentStateItem(csDesigning, Value);
    if (SetChildren)
        for (TComponent* c : FComponents) c->SetDesigning(Value, true);
}

void TComponent::BeginLoading() {
    FComponentState.Include(csLoading);
    FComponentState.Include(csReading);
    for (TComponent* c : FComponents) c->BeginLoading();
}

void TComponent::EndLoading(bool CallLoaded) {
    FComponentState.Exclude(csReading);
    std::vector<TComponent*> owned = FComponents;
    // Children finish first: for a form with two buttons, both buttons get Loaded before the form.
    for (TComponent* c : owned) c->EndLoading(CallLoaded);
    if (CallLoaded) Loaded();
    else FComponentState.Exclude(csLoading);
}

// An override must call this one, or csLoading stays set.
void TComponent::Loaded() { FComponentState.Exclude(csLoading); }

void TComponent::SetComponentStateItem(TComponentStateItem Item, bool On) {
    if (On) FComponentState.Include(Item);
    else FComponentState.Exclude(Item);
}

}  // namespace tarvex
