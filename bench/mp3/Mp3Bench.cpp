// Encodes a WAV file to MP3 the way the exam session converts answers, for
// bench/mp3/run.

#include "foundation/audio/CEncodeMp3.h"
#include "platform/text/TextCodec.h"

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: mp3_bench <wav> <mp3>\n");
    return 2;
  }
  CEncodeMp3 encoder;
  if (!encoder.LoadLameDll()) {
    std::fprintf(stderr, "mp3_bench: the encoder library cannot be loaded\n");
    return 1;
  }
  bool ok = encoder.EncodeFile(text::CStringFromUtf8(argv[1]), text::CStringFromUtf8(argv[2]));
  return ok ? 0 : 1;
}
