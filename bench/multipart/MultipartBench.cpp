// Posts one file with the exam client's upload fields as multipart form data,
// for bench/multipart/run. Exit code 0 when the server answered "ok".

#include <cstdio>

#include "foundation/http/ZFormUploader.h"
#include "foundation/util/TextConversion.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: multipart_bench <url> <file>\n");
    return 2;
  }
  ZFormUploader uploader;
  uploader.AddTextField(u"userid", u"2024001");
  uploader.AddTextField(u"versionId", u"v1");
  uploader.AddNumberField(u"refScore", 85.5f);
  int code = uploader.Post(CString(WStringFromUtf8(argv[1])), CString(WStringFromUtf8(argv[2])), u"", u"");
  return code == ZFormUploader::kPosted && uploader.GetReplyText() == u"ok" ? 0 : 1;
}
