#pragma once

// A test suite that drives the built exam client through whole exams: one
// invigilator simulator and the test microphone speaking for all its tests.

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <memory>

#include "tests/support/ExamClientDriver.h"
#include "tests/support/GuiTestApp.h"
#include "tests/support/InvigilatorSim.h"

namespace testing_support {

class ExamClientSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    GuiTestApp();
    // Chromium refuses its sandbox to root; the tests may run as root.
    if (geteuid() == 0) setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
    s_sim = std::make_unique<InvigilatorSim>();
    s_speech = std::make_unique<MicrophoneSpeech>("Good morning. My name is Tom. I like reading books at weekends.");
  }
  static void TearDownTestSuite() {
    s_speech.reset();
    s_sim.reset();
  }

  static inline std::unique_ptr<InvigilatorSim> s_sim;
  static inline std::unique_ptr<MicrophoneSpeech> s_speech;
};

}  // namespace testing_support
