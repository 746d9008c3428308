// Compares an installation with a file list the way the update engine does
// before an update (the list parsed, the installation scanned and digested,
// the entries that differ picked out), for bench/updatescan/run. Prints the
// seconds it took, the number of installed files and the number to fetch.

#include <chrono>
#include <cstdio>
#include <vector>

#include "platform/file/FileSystem.h"
#include "platform/text/TextCodec.h"
#include "updater/documents/UpdateParsing.h"
#include "updater/engine/LocalFileScan.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: updatescan_bench <installation folder> <file list>\n");
    return 2;
  }
  std::string listBytes;
  if (!file::ReadWholeFile(argv[2], listBytes)) return 1;
  auto start = std::chrono::steady_clock::now();
  std::vector<UpdateFileInfo> remote;
  if (!ParseFileListXml(text::CStringFromUtf8(listBytes), remote)) return 1;
  std::vector<UpdateFileInfo> local;
  ScanLocalFiles(text::CStringFromUtf8(argv[1]), local);
  std::vector<UpdateFileInfo> fetch;
  DiffFileList(local, remote, fetch);
  std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::printf("%.3f %zu %zu\n", took.count(), local.size(), fetch.size());
  return 0;
}
