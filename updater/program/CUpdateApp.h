#pragma once

// The Update program's run with a window (its command words are answered by
// the program itself, UpdateMain.cpp): moves itself into its work folder and
// starts again from there, waits until the exam client no longer runs, ends
// leftover client processes, opens the update log and runs the update window
// modally.

class CUpdateApp {
 public:
  // The whole run; returns the program's exit code. GUI thread (the main
  // thread), before any other thread starts.
  int Run(int argc, char** argv);

 private:
  // The interactive part, with the application object in place.
  int InitInstance();
};
