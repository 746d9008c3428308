#pragma once

// The student whom the invigilator machine simulator knows, as the session
// holds him after his login: for window tests that start behind the login.

#include "client/session/ZUser.h"

namespace testing_support {

inline void LogInSimulatorStudent() {
  sUserDetail user;
  user.userId = 1001;
  user.userIdText = u"1001";
  user.realName = u"张小明";
  user.studentNo = u"20230101";
  TheUser().SetLoggedInUser(user);
}

}  // namespace testing_support
