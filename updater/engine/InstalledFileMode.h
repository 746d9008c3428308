#pragma once

// The permissions an updated file gets: a file that replaces another keeps
// the permissions of the one it replaces; a file new to the installation is
// executable (0755) when it starts like a program (an ELF header or "#!"),
// since our programs and scripts must run, and readable by all (0644)
// otherwise.

// The mode for the new content open at `content` that will take the name
// `name` in the open folder `folder` (whatever is there now is looked at
// without following a link).
unsigned ModeForUpdatedFile(int folder, const char* name, int content);

// The mode of new content alone, by its first bytes.
unsigned ModeForNewFile(int content);
