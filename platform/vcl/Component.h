// Components: ownership (an owner frees what it owns, last first), names, tags, the
// component state and free notification between components that refer to each other.
#pragma once

#include <vector>

#include "../rtl/Persistent.h"

namespace tarvex {

enum TComponentStateItem : uint8_t {
    csLoading, csReading, csWriting, csDestroying, csDesigning, csAncestor, csUpdating,
    csFixups, csFreeNotification, csInline, csDesignInstance
};
using TComponentState = TSet<TComponentStateItem, uint16_t>;

enum TOperation : uint8_t { opInsert, opRemove };

class TFiler;

class TComponent : public TPersistent {
public:
    explicit TComponent(TComponent* AOwner);
    // Tells the components that asked for free notification, frees the owned components
    // from the last to the first, then leaves the owner.
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* GetOwner() const { return FOwner; }
    int GetComponentCount() const { return static_cast<int>(FComponents.size()); }
    TComponent* GetComponent(int Index) const;   // EListError out of range
    int GetComponentIndex() const;
    void InsertComponent(TComponent* AComponent);
    void RemoveComponent(TComponent* AComponent);
    TComponent* FindComponent(const WideString& AName) const;
    void DestroyComponents();

    const WideString& GetName() const { return FName; }
    // Names are unique among the components of one owner (case-insensitive); a clash
    // raises EComponentError.
    virtual void SetName(const WideString& Value);
    intptr_t GetTag() const { return FTag; }
    void SetTag(intptr_t Value) { FTag = Value; }
    TComponentState GetComponentState() const { return FComponentState; }

    // Both components hear (Notification opRemove) when the other goes away.
    void FreeNotification(TComponent* AComponent);
    void RemoveFreeNotification(TComponent* AComponent);

    // Marks the start of destruction (csDestroying), for this and every owned component.
    void Destroying();
    void SetDesigning(bool Value, bool SetChildren = true);
    // The reading of a component from a stream: csLoading and csReading until EndLoading,
    // which calls Loaded; a reading given up ends without Loaded (CallLoaded false).
    void BeginLoading();
    void EndLoading(bool CallLoaded = true);
    // Declares the properties the component keeps in a form stream (ComponentStreams.h).
    virtual void DefineProperties(TFiler* /*Filer*/) {}

protected:
    virtual void Notification(TComponent* AComponent, TOperation Operation);
    // Called when the component and its owned components have been read.
    virtual void Loaded();
    void SetComponentStateItem(TComponentStateItem Item, bool On);

private:
    void Insert(TComponent* AComponent);
    void Remove(TComponent* AComponent);

    TComponent* FOwner = nullptr;
    std::vector<TComponent*> FComponents;   // owned: freed by this component
    std::vector<TComponent*> FFreeNotifies;
    WideString FName;
    intptr_t FTag = 0;
    TComponentState FComponentState;
};

}  // namespace tarvex
