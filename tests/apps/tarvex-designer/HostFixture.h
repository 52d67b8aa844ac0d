// What every test of the design host starts and ends with: a folder of its own for the files
// it writes, and no answers or responders left over from another test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/backend/Headless.h"
#include "platform/user/MessageBox.h"
#include "platform/vcl/Forms.h"

namespace tarvex::test {

class HostTest : public ::testing::Test {
protected:
    explicit HostTest(const char* Stem)
        : Folder(std::filesystem::temp_directory_path() / (std::string(Stem) + std::to_string(getpid()))) {}
    void SetUp() override {
        std::filesystem::create_directories(Folder);
        MessageBoxResponder().Clear();
    }
    void TearDown() override {
        headless::Pump();
        MessageBoxResponder().Clear();
        TCustomForm::ModalResponder() = nullptr;
        std::filesystem::remove_all(Folder);
    }
    std::filesystem::path Folder;
};

}  // namespace tarvex::test
