#pragma once

// The HTTP objects exist in two forms: the exam client's and the setup
// programs' (updater and installer), which differ in a few texts, agent names
// and options. Each object takes its form at construction.

enum class HttpVariant {
  ExamClient,
  SetupPrograms,
};
