// Downloads one URL into one file the way the updater fetches a setup
// package (CRangeDownloader with progress), for bench/download/run. Prints
// the seconds it took, the progress reports received and the peak resident
// memory in KiB.

#include <sys/resource.h>

#include <chrono>
#include <cstdio>

#include "platform/text/TextCodec.h"
#include "updater/download/CRangeDownloader.h"

namespace {

struct CountingNotify : ZDownLoadNotify {
  void OnDownloadProgress(INT64, int, int) override { ++reports; }
  void OnDownloadFinished(INT64) override {}
  void OnDownloadFailed(INT64) override {}
  long reports = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: download_bench <url> <file>\n");
    return 2;
  }
  CountingNotify notify;
  CRangeDownloader downloader;
  downloader.SetNotify(&notify);
  auto start = std::chrono::steady_clock::now();
  int result = downloader.Download(text::CStringFromUtf8(argv[1]), text::CStringFromUtf8(argv[2]));
  std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  if (result != CRangeDownloader::kComplete) {
    std::fprintf(stderr, "download failed with %d\n", result);
    return 1;
  }
  std::printf("%.3f %ld %ld\n", took.count(), notify.reports, usage.ru_maxrss);
  return 0;
}
