#pragma once

// "ProxyConfigInfo.json" beside the program: the address of the invigilator
// machine's API service and the exit password that lets a student leave the
// client before logging in. Nothing is cached: every call reads the file.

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

// The settings; the defaults when the file is absent, empty, unreadable or
// not JSON. Values are read through their text form (a number as its decimal
// text); "EnableProxy" and "NetMode" as leading decimal integers.
sProxyConfig ReadProxyConfig();

// "exitPwd", or an empty text when there is none.
CString ReadExitPassword();

// Rewrites the address: "EnableProxy", "ServerAPIIP" and "ServerAPIPort"
// from the record. Every other key of the file is kept, and "exitPwd" is
// written (as the installed default exit password) only when the file has
// none, so a configured exit password survives. A file that cannot be
// written stays as it was.
void WriteProxyConfig(const sProxyConfig& config);
