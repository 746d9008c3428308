#pragma once

// Fetching the update server's two documents, whose addresses come from the
// setup configuration ("updatedescurl", "updatefilelisturl"), and logging what
// arrived to the update log.

#include <vector>

#include "platform/text/CString.h"
#include "updater/documents/UpdateInfo.h"

// GET through CHttpConnect; the reply decoded from UTF-8; empty on failure.
CString HttpGetText(const CString& url);

// 1 when the version description was fetched and parsed into `info`.
int GetNewestVersionInfo(UpdateInfo& info);

// 1 when the file list was fetched and parsed; entries are appended.
int ParseUpdateFileList(std::vector<UpdateFileInfo>& list);
