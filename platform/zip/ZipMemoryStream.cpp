/*
 * Gives minizip a read-only stream over a ZipMemoryBlock. FillMemoryFileFunctions points the
 * callback table at the block. Open creates a Cursor for each opened stream, holding the block and
 * a read position. Read, Tell and Seek move that position within the block's size, and Close
 * deletes the Cursor. Write accepts nothing and reports zero bytes, and Error always reports no
 * error.
 */
#include "platform/zip/ZipMemoryStream.h"

#include <algorithm>
#include <cstring>

namespace {

// One Cursor per open stream, so streams that minizip opens on the same block keep separate
// positions; the block is borrowed, not owned.
struct Cursor {
  const ZipMemoryBlock* block;
  ZPOS64_T position;
};

voidpf ZCALLBACK Open(voidpf opaque, const void*, int mode) {
  // Any mode other than plain reading gets no stream, which minizip treats as a failed open.
  if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ) return nullptr;
  return new Cursor{static_cast<ZipMemoryBlock*>(opaque), 0};
}

uLong ZCALLBACK Read(voidpf, voidpf stream, void* buffer, uLong size) {
  auto* cursor = static_cast<Cursor*>(stream);
  // The bytes left after the position, or zero when the position is at or past the end; e.g. size
  // 100, position 90 and a request for 32 copies 10 bytes.
  ZPOS64_T available = cursor->position < cursor->block->size ? cursor->block->size - cursor->position : 0;
  uLong count = static_cast<uLong>(std::min<ZPOS64_T>(size, available));
  std::memcpy(buffer, cursor->block->data + cursor->position, count);
  cursor->position += count;
  return count;
}

uLong ZCALLBACK Write(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK Tell(voidpf, voidpf stream) { return static_cast<Cursor*>(stream)->position; }

long ZCALLBACK Seek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto* cursor = static_cast<Cursor*>(stream);
  ZPOS64_T base = 0;
  switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET: base = 0; break;
    case ZLIB_FILEFUNC_SEEK_CUR: base = cursor->position; break;
    case ZLIB_FILEFUNC_SEEK_END: base = cursor->block->size; break;
    default: return -1;
  }
  // The target may equal the size (the end of the data) but not pass it; a refused seek leaves the
  // position unchanged.
  if (base + offset > cursor->block->size) return -1;
  cursor->position = base + offset;
  return 0;
}

int ZCALLBACK Close(voidpf, voidpf stream) {
  delete static_cast<Cursor*>(stream);
  return 0;
}

int ZCALLBACK Error(voidpf, voidpf) { return 0; }

}  // namespace

void FillMemoryFileFunctions(zlib_filefunc64_def& functions, ZipMemoryBlock& block) {
  functions.zopen64_file = Open;
  functions.zread_file = Read;
  functions.zwrite_file = Write;
  functions.ztell64_file = Tell;
  functions.zseek64_file = Seek;
  functions.zclose_file = Close;
  functions.zerror_file = Error;
  functions.opaque = &block;
}
