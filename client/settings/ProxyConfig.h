#pragma once

// "ProxyConfigInfo.json" beside the program: the address of the invigilator
// machine's API service and the exit password that lets a student leave the
// client before logging in. In an installation it is root's and only read;
// an address that a student sets in the login window goes into a file of the
// same name in the student's own Audio folder (StudentFolders.h), whose keys
// are read over the installed ones. The exit password is the installed
// file's alone: no student sets it for the others, nor for himself. Nothing
// is cached: every call reads the files.

#include "platform/text/CString.h"

struct sProxyConfig {
  CString ServerIP;       // read and carried; nothing acts on it
  CString ServerPort;     // read and carried
  CString ServerAPIIP;    // address of the API service
  CString ServerAPIPort;  // port of the API service
  int NetMode = 0;        // read and carried
  int EnableProxy = 0;    // read and carried
};

// The program folder followed by "/ProxyConfigInfo.json".
CString ProxyConfigInfoPath();

// The student's own settings: "ProxyConfigInfo.json" in the student's own
// Audio folder; empty when that folder cannot be had.
CString StudentProxyConfigPath();

// The settings: each key from the student's own file when it has it, else
// from the installed one; the defaults where neither gives a value (a file
// that is absent, empty, unreadable or not JSON gives none). Values are read
// through their text form (a number as its decimal text); "EnableProxy" and
// "NetMode" as leading decimal integers.
sProxyConfig ReadProxyConfig();

// "exitPwd" of the installed file, or an empty text when there is none.
CString ReadExitPassword();

// Stores the address that the student set: "EnableProxy" and "ServerAPIIP"
// from the record, in the student's own file, replacing what it held. The
// installed file is never written. A file that cannot be written stays as
// it was.
void WriteProxyConfig(const sProxyConfig& config);
