#pragma once

// What an upload must deliver, byte for byte.

#include <string>
#include <utility>
#include <vector>

#include "foundation/http/MultipartBody.h"
#include "tests/support/HttpTestServer.h"

using testing_support::Base64Decode;

// The whole multipart body of an upload with the default boundary: the text
// fields (two blanks after each name), the file part and the closing line.
inline std::string ExpectedUploadBody(const std::vector<std::pair<std::string, std::string>>& texts,
                                      const std::string& fileName, const std::string& fileBytes) {
  const std::string boundary = kDefaultFormBoundary;
  std::string body;
  for (const auto& [name, value] : texts) {
    body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"  \r\n\r\n" + value + "\r\n";
  }
  body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"voice\"; filename=\"" + fileName +
          "\"\r\nContent-Type:multipart/form-data\r\n\r\n";
  body += fileBytes;
  body += "\r\n--" + boundary + "--\r\n";
  return body;
}

// Bytes that no text path keeps by accident: every value, zeros included.
inline std::string BinaryBytes(size_t n) {
  std::string bytes(n, '\0');
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
  return bytes;
}
