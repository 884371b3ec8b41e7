// The main of every test program: each test runs in a fresh folder of its own, removed after it,
// so that tests running side by side never see each other's files (logs, captures, models).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace {

class Scratch_folders : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    std::string pattern = (std::filesystem::temp_directory_path() / "talon-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return;  // the test then runs where it was started
    folder_ = pattern;
    std::filesystem::current_path(folder_);
  }

  void OnTestEnd(const ::testing::TestInfo&) override {
    if (folder_.empty()) return;
    std::error_code error;
    std::filesystem::current_path(home_, error);
    std::filesystem::remove_all(folder_, error);
    folder_.clear();
  }

  std::filesystem::path home_ = std::filesystem::current_path();
  std::filesystem::path folder_;
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new Scratch_folders);
  return RUN_ALL_TESTS();
}
