#pragma once

// What an upload must deliver, byte for byte, and the test server's base64.

#include <string>
#include <utility>
#include <vector>

#include "foundation/http/MultipartBody.h"

// The bytes of base64 text (the test server's echo of a body).
inline std::string Base64Decode(const std::string& text) {
  static const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  int bits = 0;
  unsigned value = 0;
  for (char c : text) {
    size_t index = kAlphabet.find(c);
    if (index == std::string::npos) continue;
    value = (value << 6) | static_cast<unsigned>(index);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((value >> bits) & 0xFF));
    }
  }
  return out;
}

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
