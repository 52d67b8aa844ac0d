// A form and its components through a form stream: binary properties by name, every
// property read before Loaded, damaged streams refused without Loaded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/ComponentStreams.h"

using namespace tarvex;

namespace {

// One log for all components, so that the order of reads and Loaded calls across a whole form can
// be checked. It lives as long as the process, so a test clears it before reading.
std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

// A component with one binary property "Blob", written only when it holds something.
class TBlobHolder : public TComponent {
public:
    TBlobHolder(TComponent* AOwner, const char16_t* Name) : TComponent(AOwner) { SetName(Name); }
    std::string Blob;
    bool LoadedCalled = false;
    // Serves both directions: a reader uses the first function and a writer the second. The last
    // argument says whether there is anything to write, so an empty Blob leaves no trace in the
    // stream and reading leaves the component's Blob alone.
    void DefineProperties(TFiler* Filer) override {
        Filer->DefineBinaryProperty(
            "Blob",
            [this](TStream* S) {
                // The stream passed in holds just this property's bytes, so its size is the length
                // of the data.
                Blob.assign(static_cast<size_t>(S->GetSize()), '\0');
                S->ReadBuffer(Blob.data(), static_cast<Integer>(Blob.size()));
                Log().push_back("read " + WideToAnsi(GetName()));
            },
            [this](TStream* S) { S->WriteBuffer(Blob.data(), static_cast<Integer>(Blob.size())); }, !Blob.empty());
    }

protected:
    void Loaded() override {
        TComponent::Loaded();
        LoadedCalled = true;
        Log().push_back("loaded " + WideToAnsi(GetName()));
    }
};

// Root owns A and B and frees them, so they are plain pointers. Root must stay declared first,
// since members are initialised in that order and the other two take its address.
struct TForm2 {
    TBlobHolder Root{nullptr, u"Form1"};
    TBlobHolder* A = new TBlobHolder(&Root, u"GridA");
    TBlobHolder* B = new TBlobHolder(&Root, u"GridB");
};

TMemoryStream Written(const std::string& A, const std::string& B) {
    TForm2 f;
    f.A->Blob = A;
    f.B->Blob = B;
    TMemoryStream s;
    TWriter(&s).WriteRootComponent(&f.Root);
    // Reading starts at the current position, which writing has left at the end.
    s.SetPosition(0);
    return s;
}

}  // namespace

TEST(ComponentStreams, BinaryPropertiesComeBackByNameBeforeAnyLoaded) {
    // The length is given because the data begins with a zero byte, where a plain C string would
    // end: 2 control bytes and 11 characters make 13.
    TMemoryStream s = Written(std::string("\x00\x01 grid bytes", 13), "second");
    TForm2 f;
    Log().clear();
    TReader(&s).ReadRootComponent(&f.Root);
    EXPECT_EQ(f.A->Blob, std::string("\x00\x01 grid bytes", 13));
    EXPECT_EQ(f.B->Blob, "second");
    // Two reads and three Loaded calls; the root has no Blob and so logs no read. With the reads
    // at 0 and 1, no Loaded came before them.
    ASSERT_EQ(Log().size(), 5u);
    EXPECT_EQ(Log()[0], "read GridA");
    EXPECT_EQ(Log()[1], "read GridB");
    EXPECT_TRUE(f.A->LoadedCalled && f.B->LoadedCalled && f.Root.LoadedCalled);
    EXPECT_FALSE(f.A->GetComponentState().Contains(csLoading));
}

TEST(ComponentStreams, AComponentWithoutDataOrUnknownToTheFormIsPassedOver) {
    TMemoryStream s = Written("", "only B");
    TForm2 f;
    delete f.B;   // the form no longer has GridB
    f.A->Blob = "kept";
    TReader(&s).ReadRootComponent(&f.Root);
    EXPECT_EQ(f.A->Blob, "kept");
    EXPECT_TRUE(f.A->LoadedCalled);
}

TEST(ComponentStreams, DamagedStreamsRaiseAndNoLoadedRuns) {
    TMemoryStream whole = Written("abc", "defg");
    const auto* bytes = static_cast<const uint8_t*>(whole.GetMemory());
    // Tries each shorter length, from 0 bytes to one less than the whole.
    for (Int64 cut = 0; cut < whole.GetSize(); ++cut) {
        TMemoryStream part;
        part.WriteBuffer(bytes, static_cast<Integer>(cut));
        part.SetPosition(0);
        TForm2 f;
        EXPECT_THROW(TReader(&part).ReadRootComponent(&f.Root), EReadError) << cut;
        EXPECT_FALSE(f.A->LoadedCalled || f.Root.LoadedCalled) << cut;
        // The loading state must be taken back even when reading ends in an exception.
        EXPECT_FALSE(f.Root.GetComponentState().Contains(csLoading)) << cut;
    }
    // A count far past the data allocates nothing and is refused.
    TMemoryStream bad;
    bad.WriteBuffer("TXF0\x05\x00\x00\x00Form1\x04\x00\x00\x00" "Blob\xFF\xFF\xFF\x7F", 25);
    bad.SetPosition(0);
    TForm2 f;
    EXPECT_THROW(TReader(&bad).ReadRootComponent(&f.Root), EReadError);
}
