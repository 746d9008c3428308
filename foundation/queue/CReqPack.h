#pragma once

// CReqPack: one queued request of an engine (CPackHandle). The exam client
// uses every field; the setup programs use the short form - the code, the
// three numbers and one text (text1) - built with the constructors that take
// numbers.

#include <cstdint>

#include "platform/text/CString.h"

class CReqPack {
 public:
  // The exam client's form: a request type and its first text.
  CReqPack(int code, CString text1);
  // The setup programs' short forms (updater, installer, uninstaller); the
  // numbers are widened with their sign.
  explicit CReqPack(int code);
  CReqPack(int code, std::int64_t value1);
  CReqPack(int code, std::int64_t value1, std::int64_t value2);

  // Assigns every field to `target`.
  void CopyTo(CReqPack& target) const;

  int code = 0;
  std::int64_t value1 = 0;
  std::int64_t value2 = 0;
  std::int64_t value3 = 0;
  CString text1;
  CString text2;
  CString text3;
  CString text4;
  int number = 0;
  CString text5;
};
