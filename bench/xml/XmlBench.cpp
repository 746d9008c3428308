// Parses each document given on the command line the way the updater reads
// an update document (UTF-8 bytes to UTF-16 text, then CXmlDoc::Parse), best
// of several runs, for bench/xml/run. Prints one line per document: its
// path, the seconds of the best run, whether it was well formed and the
// number of elements at the top level and under the root.

#include <chrono>
#include <cstdio>
#include <string>

#include "platform/file/FileSystem.h"
#include "platform/text/TextCodec.h"
#include "updater/xml/CXmlDoc.h"

namespace {

constexpr int kRuns = 5;

int CountChildren(CXmlDoc& doc) {
  doc.Rewind();
  int count = 0;
  if (doc.NextElement()) {
    while (doc.NextChildElement()) ++count;
  }
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string bytes;
    if (!file::ReadWholeFile(argv[i], bytes)) {
      std::fprintf(stderr, "cannot read %s\n", argv[i]);
      return 1;
    }
    double best = 1e9;
    bool wellFormed = false;
    int children = 0;
    for (int run = 0; run < kRuns; ++run) {
      auto start = std::chrono::steady_clock::now();
      CXmlDoc doc;
      doc.SetDoc(text::CStringFromUtf8(bytes));
      wellFormed = doc.Parse();
      std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
      best = std::min(best, took.count());
      children = CountChildren(doc);
    }
    std::printf("%s %.4f %d %d\n", argv[i], best, wellFormed ? 1 : 0, children);
  }
  return 0;
}
