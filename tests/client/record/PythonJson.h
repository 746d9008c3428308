#pragma once

// Round trips through Python's json module: a text is written to a file and
// Python reads it and prints a canonical form (sorted keys, ASCII escapes).

#include "tests/support/TempDir.h"

#include <string>

inline std::string PythonCanonicalJson(const testing_support::TempDir& dir, const std::string& utf8) {
  const auto path = dir / "doc.json";
  testing_support::WriteBytes(path, utf8);
  return testing_support::RunShell(
      "python3 -c 'import json,sys; print(json.dumps(json.load(open(sys.argv[1], encoding=\"utf-8\")),"
      " sort_keys=True))' " +
      path.string());
}
