/*
 * Sets both variables in SetUp to folders under m_dir, a new temporary folder for each test, and
 * unsets both in TearDown so no later test inherits them.
 */
#pragma once

// A private registry and autostart folder for one test.

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/TempDir.h"

class RegistryFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("LUMOVA_REGISTRY_ROOT", (m_dir / "registry").c_str(), 1);
    setenv("LUMOVA_AUTOSTART_DIR", (m_dir / "autostart").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("LUMOVA_REGISTRY_ROOT");
    unsetenv("LUMOVA_AUTOSTART_DIR");
  }

  testing_support::TempDir m_dir;
};
