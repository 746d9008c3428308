#pragma once

// The PapyraInstall program: waits until the exam client has been closed,
// ends leftover client processes and runs the installer's window modally.
// Exit code 0, or 1 when the installation failed.

class CLumonInstallApp {
 public:
  // The whole run; returns the exit code. Main thread.
  int Run(int argc, char** argv);

 private:
  int InitInstance();
};
