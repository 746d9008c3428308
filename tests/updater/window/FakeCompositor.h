#pragma once

// Owns the screen's compositing-manager selection for as long as it lives,
// so that the drop shadow takes the display for a composited one. Xvfb has
// the translucent visuals; only the manager is missing.

#include <memory>

namespace testing_support {

class FakeCompositor {
 public:
  FakeCompositor();
  ~FakeCompositor();
  FakeCompositor(const FakeCompositor&) = delete;
  FakeCompositor& operator=(const FakeCompositor&) = delete;
  bool IsOwner() const;

 private:
  struct State;
  std::unique_ptr<State> m_state;
};

}  // namespace testing_support
