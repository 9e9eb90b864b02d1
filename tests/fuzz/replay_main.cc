// Runs every fuzz target over its corpus (tests/fuzz/corpus/<target>/*) without libFuzzer, so that the
// normal builds, the sanitizer build included, replay the seeds and every reproducer of a past finding.
// Each target's entry point is renamed zelk_fuzz_<target> at compile time (CMakeLists.txt).
//   zelk_fuzz_replay CORPUS_DIR
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int zelk_fuzz_codec(const std::uint8_t*, std::size_t);
extern "C" int zelk_fuzz_http_request(const std::uint8_t*, std::size_t);
extern "C" int zelk_fuzz_json(const std::uint8_t*, std::size_t);
extern "C" int zelk_fuzz_resolve(const std::uint8_t*, std::size_t);
extern "C" int zelk_fuzz_url(const std::uint8_t*, std::size_t);

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zelk_fuzz_replay CORPUS_DIR\n");
    return 2;
  }
  struct Target {
    const char* name;
    int (*run)(const std::uint8_t*, std::size_t);
  };
  const Target targets[] = {{"codec", zelk_fuzz_codec},
                            {"http_request", zelk_fuzz_http_request},
                            {"json", zelk_fuzz_json},
                            {"resolve", zelk_fuzz_resolve},
                            {"url", zelk_fuzz_url}};
  namespace fs = std::filesystem;
  int status = 0;
  for (const Target& t : targets) {
    fs::path dir = fs::path(argv[1]) / t.name;
    std::vector<fs::path> files;
    if (fs::is_directory(dir)) {
      for (const auto& e : fs::directory_iterator(dir)) {
        if (e.is_regular_file()) files.push_back(e.path());
      }
    }
    if (files.empty()) {
      std::fprintf(stderr, "%s: no corpus in %s\n", t.name, dir.c_str());
      status = 1;
      continue;
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
      std::ifstream in(f, std::ios::binary);
      std::vector<std::uint8_t> data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      t.run(data.data(), data.size());  // a fault stops the process (trap or sanitizer report)
    }
    std::printf("%s: %zu inputs\n", t.name, files.size());
  }
  return status;
}
