// A list of strings that refuses one text, for the ways out of an update that fails halfway.
#pragma once

#include <utility>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"

namespace tarvex::test {

class TFailingStrings : public TStrings {
public:
    explicit TFailingStrings(WideString ARefused = u"x") : Refused(std::move(ARefused)) {}

    WideString Refused;   // Insert and Put raise on this text
    int Begun = 0;        // updates begun and ended, as the list hears them
    int Ended = 0;
    bool Updating() const { return GetUpdateCount() > 0; }

    WideString Get(Integer Index) const override { return FItems.at(size_t(Index)); }
    Integer GetCount() const override { return Integer(FItems.size()); }
    void Put(Integer Index, const WideString& S) override {
        Check(S);
        FItems.at(size_t(Index)) = S;
    }
    void Clear() override { FItems.clear(); }
    void Delete(Integer Index) override { FItems.erase(FItems.begin() + Index); }
    void Insert(Integer Index, const WideString& S) override {
        Check(S);
        FItems.insert(FItems.begin() + Index, S);
    }

protected:
    void SetUpdateState(bool Starting) override { ++(Starting ? Begun : Ended); }

private:
    void Check(const WideString& S) const {
        if (S == Refused) throw Exception(u"the list refuses " + S);
    }
    std::vector<WideString> FItems;
};

}  // namespace tarvex::test
