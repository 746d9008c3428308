// Prints the MD5 of a file the way the updater computes it, and the seconds
// it took, for bench/md5/run.

#include "foundation/md5/Md5.h"
#include "foundation/util/TextConversion.h"

#include <chrono>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: md5_bench <file>\n");
    return 2;
  }
  auto start = std::chrono::steady_clock::now();
  std::string hex = Md5HexOfFile(CString(WStringFromUtf8(argv[1])));
  std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  if (hex.empty()) return 1;
  std::printf("%s %.3f\n", hex.c_str(), took.count());
  return 0;
}
