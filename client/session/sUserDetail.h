#pragma once

// The student's user information from the invigilator machine. Filled by
// ZProxyProtocol::GetUserInfo except userIdText, which the login steps set
// to the decimal user id. Copied whole.

#include "platform/text/CString.h"

#include <cstdint>

struct sUserDetail {
  std::int32_t userId = 0;
  CString realName;
  CString avatar;
  CString nickName;
  CString mobile;
  CString userIdText;
  CString clientId;
  CString brandId;
  CString studentNo;
  CString schoolName;
  CString className;
  CString passWord;
  CString loginStatus;
};
