#pragma once

// The work-data JSON that the page asks for with page message type 12.

#include "client/record/WorkRecord.h"
#include "platform/text/CString.h"

// The styled JSON object of the record: one member per field (the reserved
// field 20 is left out), texts as strings ("answerJson" and "WorkDataJson"
// too, not nested), "moduleId" an integer, "workScore" a number, and
// "AgentMode" the string "1".
CString BuildWorkDataJson(const WorkRecord& record);
