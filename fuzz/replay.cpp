// Runs the fuzz target once on every file named, and on every file in every folder named:
// the committed corpus as a plain test, without libFuzzer. It fails where it would test less
// than it was given: a path that is not there, a folder without files, a file it cannot read,
// or fewer inputs than --at-least=N, the files the build saw in the corpus.
// usage: tisch_fuzz_replay [--at-least=N] PATH...
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

int Fail(const char* what, const std::filesystem::path& path) {
  std::fprintf(stderr, "%s: %s\n", what, path.string().c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  LLVMFuzzerInitialize(&argc, &argv);
  constexpr char kAtLeast[] = "--at-least=";
  std::size_t atLeast = 1;
  std::vector<std::filesystem::path> inputs;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], kAtLeast, sizeof kAtLeast - 1) == 0) {
      atLeast = std::strtoul(argv[i] + sizeof kAtLeast - 1, nullptr, 10);
      continue;
    }
    const std::filesystem::path path = argv[i];
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
      const std::size_t before = inputs.size();
      for (const auto& entry : std::filesystem::directory_iterator(path))
        if (entry.is_regular_file()) inputs.push_back(entry.path());
      if (inputs.size() == before) return Fail("no files in the folder", path);
    } else if (std::filesystem::is_regular_file(path, error)) {
      inputs.push_back(path);
    } else {
      return Fail("no such file or folder", path);
    }
  }
  std::sort(inputs.begin(), inputs.end());
  if (inputs.size() < atLeast) {
    std::fprintf(stderr, "%zu inputs, fewer than the %zu expected\n", inputs.size(), atLeast);
    return 1;
  }
  for (const auto& path : inputs) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), {}};
    std::error_code error;
    if (!file.is_open() || bytes.size() != std::filesystem::file_size(path, error) || error)
      return Fail("cannot read all of", path);
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  }
  std::printf("%zu inputs, no mismatch\n", inputs.size());
  return 0;
}
