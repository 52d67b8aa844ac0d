/*
 * Builds a small storage tree in memory, writes it as a compound file and checks that what is read
 * back matches. The trip goes through lock bytes in global memory, through a file on disk, and
 * once through libgsf, which parses the produced bytes without the storage's own reading calls. In
 * the first two the tree is copied into a new docfile, committed, and only then opened again and
 * compared recursively with a freshly built sample. The remaining tests pin the result codes for
 * stream names and the handling of damaged input.
 */
#include <gsf/gsf.h>
#include <gtest/gtest.h>

#include "platform/ole/OleStorage.h"
#include "platform/user/GlobalMemory.h"

namespace tarvex {
namespace {

// The bytes within each integer field differ, so a field stored in the wrong byte order cannot
// compare equal by chance.
const TGUID kClass{0x01020304, 0x0506, 0x0708, {1, 2, 3, 4, 5, 6, 7, 8}};

// Builds a new tree on each call, so a test can compare its result with a second copy that no
// earlier step has touched.
std::shared_ptr<IStorage> SampleTree() {
    auto root = std::make_shared<IStorage>();
    root->SetClass(kClass);
    root->WriteStream(u"\u0001CompObj", {1, 2, 3});
    // 5000 bytes lie above the format's usual 4096-byte limit for small streams and the other
    // streams lie below it, so both ways of storing a stream are exercised.
    root->WriteStream(u"Contents", std::vector<uint8_t>(5000, 0x5A));   // a big-block stream
    // A stream without bytes must still exist after a round trip; the comparison looks it up by
    // name and fails if it is gone.
    root->WriteStream(u"Empty", {});
    std::shared_ptr<IStorage> sub;
    root->CreateStorage(u"Inner", STGM_CREATE, sub);
    sub->SetClass(TGUID{7, 8, 9, {}});
    sub->WriteStream(u"Small", {9, 8, 7});
    return root;
}

// Looks up A's elements in B by name, so their order does not matter. Equal counts together with
// unique names rule out extra elements in B. A failed ASSERT returns from this call only: inside a
// nested storage it marks the test as failed while the outer loop goes on.
void ExpectSameTree(const IStorage& A, const IStorage& B) {
    EXPECT_EQ(A.GetClass(), B.GetClass());
    std::vector<STATSTG> ea, eb;
    A.EnumElements(ea);
    B.EnumElements(eb);
    ASSERT_EQ(ea.size(), eb.size());
    for (const STATSTG& s : ea) {
        if (s.type == STGTY_STREAM) {
            const auto* other = B.PeekStream(s.pwcsName);
            ASSERT_NE(other, nullptr);
            EXPECT_EQ(*A.PeekStream(s.pwcsName), *other);
        } else {
            std::shared_ptr<IStorage> sa, sb;
            ASSERT_EQ(A.OpenStorage(s.pwcsName, sa), S_OK);
            ASSERT_EQ(B.OpenStorage(s.pwcsName, sb), S_OK);
            ExpectSameTree(*sa, *sb);
        }
    }
}

TEST(CompoundStorage, CommitsToLockBytesAndOpensTheSameTree) {
    std::shared_ptr<ILockBytes> lb;
    ASSERT_EQ(CreateILockBytesOnHGlobal(nullptr, TRUE, lb), S_OK);
    std::shared_ptr<IStorage> stg;
    ASSERT_EQ(StgCreateDocfileOnILockBytes(lb, STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE, stg), S_OK);
    SampleTree()->CopyTo(stg.get());
    ASSERT_EQ(stg->Commit(STGC_DEFAULT), S_OK);
    // A compound file header takes 512 bytes, so a smaller block could not hold a committed file.
    EXPECT_GE(GlobalSize(lb->GetHGlobal()), 512u);

    std::shared_ptr<IStorage> again;
    ASSERT_EQ(StgOpenStorageOnILockBytes(lb, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, again), S_OK);
    ExpectSameTree(*SampleTree(), *again);
}

TEST(CompoundStorage, ItsFilesReadBackThroughTheLibraryDirectly) {
    const std::vector<uint8_t> file = SampleTree()->ToCompoundFile();
    ASSERT_FALSE(file.empty());
    // FALSE leaves the buffer with the caller, so the vector has to outlive the input.
    GsfInput* in = gsf_input_memory_new(file.data(), static_cast<gsf_off_t>(file.size()), FALSE);
    GError* err = nullptr;
    GsfInfile* ole = gsf_infile_msole_new(in, &err);
    ASSERT_NE(ole, nullptr);
    // Three streams and the storage Inner; Small sits one level down and is not counted.
    EXPECT_EQ(gsf_infile_num_children(ole), 4);
    GsfInput* contents = gsf_infile_child_by_name(ole, "Contents");
    ASSERT_NE(contents, nullptr);
    EXPECT_EQ(gsf_input_size(contents), 5000);
    uint8_t clsid[16];
    ASSERT_TRUE(gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(ole), clsid));
    EXPECT_EQ(GuidFromBytes(clsid), kClass);
    EXPECT_EQ(clsid[0], 0x04);   // the first field little-endian
    g_object_unref(contents);
    g_object_unref(ole);
    g_object_unref(in);
}

TEST(CompoundStorage, ElementsAnswerLikeAStorage) {
    IStorage stg;
    EXPECT_EQ(stg.CreateStream(u"A", STGM_READWRITE, {1}), S_OK);
    EXPECT_EQ(stg.CreateStream(u"a", STGM_READWRITE, {2}), STG_E_FILEALREADYEXISTS);   // names ignore case
    // STGM_CREATE replaces the stream despite the other case, so opening A afterwards yields 2 and
    // not 1.
    EXPECT_EQ(stg.CreateStream(u"a", STGM_CREATE, {2}), S_OK);
    std::vector<uint8_t> data;
    EXPECT_EQ(stg.OpenStream(u"A", data), S_OK);
    EXPECT_EQ(data, std::vector<uint8_t>{2});
    EXPECT_EQ(stg.OpenStream(u"B", data), STG_E_FILENOTFOUND);
    EXPECT_EQ(stg.CreateStream(u"bad/name", STGM_CREATE, {}), STG_E_INVALIDNAME);
    // A name holds at most 31 characters, so 32 is the shortest length that must fail.
    EXPECT_EQ(stg.CreateStream(WideString(32, u'x'), STGM_CREATE, {}), STG_E_INVALIDNAME);
    EXPECT_EQ(stg.DestroyElement(u"A"), S_OK);
    EXPECT_EQ(stg.DestroyElement(u"A"), STG_E_FILENOTFOUND);
}

TEST(CompoundStorage, DamagedFilesAreRefusedAndChangeNothing) {
    const std::vector<uint8_t> good = SampleTree()->ToCompoundFile();
    IStorage stg;
    stg.WriteStream(u"Kept", {1});
    const std::vector<uint8_t> garbage(1024, 0x41);
    EXPECT_EQ(stg.FromCompoundFile(garbage.data(), garbage.size()), STG_E_INVALIDHEADER);
    // The signature is intact here, but 100 bytes are less than a whole header.
    EXPECT_EQ(stg.FromCompoundFile(good.data(), 100), STG_E_INVALIDHEADER);
    // A shortened file may load or fail depending on what the cut removed, so the result itself is
    // not fixed; a failure must leave the earlier stream in place.
    for (size_t cut : {size_t(512), size_t(1024), good.size() / 2, good.size() - 1}) {
        const HRESULT r = stg.FromCompoundFile(good.data(), cut);
        if (FAILED(r)) {
            EXPECT_NE(stg.PeekStream(u"Kept"), nullptr) << cut;
        }
    }
    std::vector<uint8_t> corrupt = good;
    // The table starts at byte 76 of the header and fills it to 512: 436 bytes, or 109 entries of
    // four bytes.
    for (size_t i = 76; i < 512; ++i) corrupt[i] = 0xFF;   // the allocation table's first sectors
    IStorage other;
    other.FromCompoundFile(corrupt.data(), corrupt.size());   // any answer, no crash
}

TEST(CompoundStorage, ACommittedFileOnDiskOpensAgain) {
    const WideString name = u"/tmp/tarvex-storage-test.cfb";
    std::shared_ptr<IStorage> stg;
    // The path is the same on each run, so STGM_CREATE is needed to replace a file left by an
    // earlier one.
    ASSERT_EQ(StgCreateDocfile(name, STGM_READWRITE | STGM_CREATE, stg), S_OK);
    SampleTree()->CopyTo(stg.get());
    ASSERT_EQ(stg->Commit(STGC_DEFAULT), S_OK);
    std::shared_ptr<IStorage> again;
    ASSERT_EQ(StgOpenStorage(name, STGM_READ, again), S_OK);
    ExpectSameTree(*SampleTree(), *again);
    EXPECT_EQ(StgOpenStorage(u"/tmp/no-such-tarvex-file.cfb", STGM_READ, again), STG_E_FILENOTFOUND);
}

}  // namespace
}  // namespace tarvex
