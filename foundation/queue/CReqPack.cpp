/*
 * Each constructor fills only the fields its form names. Every other field keeps its in-class
 * default of zero or an empty text.
 */
#include "foundation/queue/CReqPack.h"

#include <utility>

CReqPack::CReqPack(int code, CString text1) : code(code), text1(std::move(text1)) {}

CReqPack::CReqPack(int code) : code(code) {}

CReqPack::CReqPack(int code, std::int64_t value1) : code(code), value1(value1) {}

CReqPack::CReqPack(int code, std::int64_t value1, std::int64_t value2) : code(code), value1(value1), value2(value2) {}

void CReqPack::CopyTo(CReqPack& target) const { target = *this; }
