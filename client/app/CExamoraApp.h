#pragma once

// CExamoraApp: the start of the exam client. It lets the browser library
// decide whether this process is one of its helpers, ends stray copies of
// the client, makes sure that only one instance runs (activating the running
// one otherwise), opens the log, reads an optional student number from the
// command line, runs the login dialog or the main window modally and finally
// ends the process itself. UI thread.

#include "platform/process/NamedMutex.h"
#include "platform/text/CString.h"

#include <vector>

class CExamoraApp {
 public:
  CExamoraApp() = default;
  CExamoraApp(const CExamoraApp&) = delete;
  CExamoraApp& operator=(const CExamoraApp&) = delete;

  // The whole start-up. Returns only when this process is a finished helper
  // of the browser (the result its exit code); every other path ends the
  // process from inside.
  int Run(int argc, char** argv);

  // The log file's path: the student's own folder in "Log" (StudentFolders.h),
  // "/", the UTC+8 start time and ".txt"; empty when that folder cannot be had.
  static CString MakeLogFileName();

  // The instance mutex's name: the project name, "@Instance", "/u" and the
  // user id. Each user's clients are one instance of their own; another
  // user's client, or another user's process holding a name, holds nobody
  // else back.
  static CString InstanceMutexName();
  // `name` followed by "/u" and the user id.
  static CString UserName(const CString& name);

  // Takes the instance mutex; false when it already exists or cannot be
  // made. A mutex still held by this object is released first.
  bool CreateInstanceMutex(const CString& name);
  void ReleaseInstanceMutex();
  bool HoldsInstanceMutex() const { return m_mutex.IsHeld(); }

  // Restores and raises the running instance's main window (found by the
  // project's window property); 1065 goes to a hidden one first.
  static void ActivateRunningInstance();

  // The process-wide objects made before everything else and released at
  // the program's end: the picture controls' download centre, registered
  // with the download library.
  static void CreateProcessObjects();
  static void ReleaseProcessObjects();

 private:
  // How long an instance being torn down may keep its mutex.
  static constexpr int kTeardownWaitMs = 5000;

  enum class Taken {
    Held,          // this process holds the name now, or it cannot be had at all
    HeldByUs,      // a process of this user holds it
    HeldByOthers,  // held by a process that is not this user's: not waited for
  };
  static Taken TakeName(process::NamedMutex& mutex, const CString& name);

  // Takes the mutex, waiting for an instance that is being torn down. When
  // a process of this user still holds it after kTeardownWaitMs and no
  // window of it can be reached, says "Lumova已在运行" and ends the process.
  void BecomeTheOnlyInstance(const CString& mutexName, bool fromExitLogin);
  // True once the mutex is held or is another user's; false after
  // kTeardownWaitMs with a process of this user holding it.
  bool WaitForInstanceMutex(const CString& mutexName);
  // Waits until no other start of this program is between ending the other
  // clients and taking the instance mutex; held until ReleaseStartTurn.
  void TakeStartTurn();
  void ReleaseStartTurn() { m_startTurn.Release(); }
  void LogProductVersion();
  [[noreturn]] void EndProcess();

  process::NamedMutex m_mutex;
  process::NamedMutex m_startTurn;
  bool m_nameHeldByOthers = false;  // the instance name was another user's
  std::vector<CString> m_arguments;
};
