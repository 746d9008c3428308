// Unpacks a ZIP archive into a folder the way the exam client unpacks a work
// package, for bench/zip/run. Exit code 0 when every entry was unpacked.

#include <cstdio>

#include "foundation/util/TextConversion.h"
#include "foundation/zip/ZipExtract.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: zip_extract_bench <archive> <folder>\n");
    return 2;
  }
  return ExtractZipToFolder(CString(WStringFromUtf8(argv[1])), CString(WStringFromUtf8(argv[2]))) ? 0 : 1;
}
