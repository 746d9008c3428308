// The floor of the XML benchmark: libxml2 reading each document given on the
// command line into its document tree (xmlReadMemory, no size or depth
// limits, nothing fetched), best of several runs, the tree's freeing left out
// as it is for ours. Prints one line per document: its path, the seconds of
// the best run and whether it was well formed.

#include <libxml/parser.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "platform/file/FileSystem.h"

namespace {

constexpr int kRuns = 5;

// Errors are counted by the result, not printed (hostile documents have many).
void Quiet(void*, const char*, ...) {}

}  // namespace

int main(int argc, char** argv) {
  xmlInitParser();
  xmlSetGenericErrorFunc(nullptr, Quiet);
  for (int i = 1; i < argc; ++i) {
    std::string bytes;
    if (!file::ReadWholeFile(argv[i], bytes)) {
      std::fprintf(stderr, "cannot read %s\n", argv[i]);
      return 1;
    }
    double best = 1e9;
    bool wellFormed = false;
    for (int run = 0; run < kRuns; ++run) {
      auto start = std::chrono::steady_clock::now();
      xmlDocPtr doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr,
                                    XML_PARSE_HUGE | XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
      std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
      best = std::min(best, took.count());
      wellFormed = doc != nullptr;
      xmlFreeDoc(doc);
    }
    std::printf("%s %.4f %d\n", argv[i], best, wellFormed ? 1 : 0);
  }
  xmlCleanupParser();
  return 0;
}
