#pragma once

// minizip's file functions over a block of memory, so that an archive held in
// memory (the installer's payload) opens like one on disk.

#include <cstddef>

#include <ioapi.h>

struct ZipMemoryBlock {
  const char* data = nullptr;
  std::size_t size = 0;
};

// Fills `functions` so that opening any name reads `block`, which must
// outlive the archive.
void FillMemoryFileFunctions(zlib_filefunc64_def& functions, ZipMemoryBlock& block);
