#pragma once

// The Uninstall program: goes on from a copy in the temporary folder, waits
// until the exam client has been closed (ending no process), runs the
// uninstall wizard modally and removes its copy at the end of every run.

class CUninstallApp {
 public:
  // The whole run; returns the exit code. Main thread.
  int Run(int argc, char** argv);

 private:
  int InitInstance();
  void RunWizard();
};
