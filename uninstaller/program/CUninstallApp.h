#pragma once

// The Uninstall program: goes on from a copy in the temporary folder, waits
// until the exam client has been closed (ending no process), and runs the
// uninstall wizard modally.

class CUninstallApp {
 public:
  // The whole run; returns the exit code. Main thread.
  int Run(int argc, char** argv);

 private:
  int InitInstance();
};
