/*
 * Adapts libmp3lame, loaded at run time with dlopen, to the audio layer's table of MP3 encoder
 * entry points. LoadLameEncoderLibrary resolves every needed symbol into a LameApi table and keeps
 * the first complete one in g_api. The static functions it hands out all call through g_api. A
 * handle is a heap Stream: InitStream builds it from a little-endian configuration record,
 * EncodeChunk and DeinitStream feed and flush it, and CloseStream or WriteInfoTag free it.
 * CloseStream also keeps the stream's info tag in g_lastTag, where WriteVbrHeader later finds it
 * and writes it over a file's start.
 */
#include "platform/lame/LameEncoderLibrary.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace lame {

namespace {

// libmp3lame's own API, declared here from its documented signatures; its
// encoder state is opaque to us.
struct LameFlags;
// g_api receives a copy only when ResolveAll filled every pointer, so the entry points call
// through it without null checks.
struct LameApi {
  LameFlags* (*init)() = nullptr;
  int (*setInSamplerate)(LameFlags*, int) = nullptr;
  int (*setOutSamplerate)(LameFlags*, int) = nullptr;
  int (*setNumChannels)(LameFlags*, int) = nullptr;
  int (*setMode)(LameFlags*, int) = nullptr;
  int (*setBrate)(LameFlags*, int) = nullptr;
  int (*setVbr)(LameFlags*, int) = nullptr;
  int (*setOriginal)(LameFlags*, int) = nullptr;
  int (*setEmphasis)(LameFlags*, int) = nullptr;
  int (*setWriteVbrTag)(LameFlags*, int) = nullptr;
  int (*setDisableReservoir)(LameFlags*, int) = nullptr;
  int (*setQuality)(LameFlags*, int) = nullptr;
  int (*initParams)(LameFlags*) = nullptr;
  int (*getFramesize)(const LameFlags*) = nullptr;
  int (*encodeBuffer)(LameFlags*, const short*, const short*, int, unsigned char*, int) = nullptr;
  int (*encodeBufferInterleaved)(LameFlags*, short*, int, unsigned char*, int) = nullptr;
  int (*encodeFlush)(LameFlags*, unsigned char*, int) = nullptr;
  std::size_t (*getLametagFrame)(const LameFlags*, unsigned char*, std::size_t) = nullptr;
  int (*close)(LameFlags*) = nullptr;
  const char* (*getVersion)() = nullptr;
};

// Passed to setVbr, so every stream is encoded at the constant bit rate from the record.
constexpr int kVbrOff = 0;
// The encoder's quality scale: 0 is its most careful (and slowest) search, 9
// its quickest.
constexpr int kBestQuality = 0;
constexpr int kQuickestQuality = 9;
constexpr int kMaxTagBytes = 2880;  // the largest MPEG audio frame
// Results of the entry points, where 0 is success: invalid config for missing arguments or an
// unusable record, encoder for a null handle or a negative encoder result, and file for tag
// writing.
constexpr int kErrorInvalidConfig = 1;
constexpr int kErrorEncoder = 2;
constexpr int kErrorFile = 3;

std::mutex g_lock;  // guards the API table's loading and the last tag
LameApi g_api;      // complete once loaded, then only read
// Only the first successful load fills g_api; later loads hand out the same functions and keep
// that table.
bool g_loaded = false;
std::vector<unsigned char> g_lastTag;  // info tag of the last closed stream

template <typename F>
bool Resolve(void* library, const char* name, F& target) {
  target = reinterpret_cast<F>(dlsym(library, name));
  return target != nullptr;
}

// The && chain stops at the first missing symbol and leaves api partly filled; the caller then
// discards it.
bool ResolveAll(void* library, LameApi& api) {
  return Resolve(library, "lame_init", api.init) && Resolve(library, "lame_set_in_samplerate", api.setInSamplerate) &&
         Resolve(library, "lame_set_out_samplerate", api.setOutSamplerate) &&
         Resolve(library, "lame_set_num_channels", api.setNumChannels) &&
         Resolve(library, "lame_set_mode", api.setMode) && Resolve(library, "lame_set_brate", api.setBrate) &&
         Resolve(library, "lame_set_VBR", api.setVbr) && Resolve(library, "lame_set_original", api.setOriginal) &&
         Resolve(library, "lame_set_emphasis", api.setEmphasis) &&
         Resolve(library, "lame_set_bWriteVbrTag", api.setWriteVbrTag) &&
         Resolve(library, "lame_set_disable_reservoir", api.setDisableReservoir) &&
         Resolve(library, "lame_set_quality", api.setQuality) && Resolve(library, "lame_init_params", api.initParams) &&
         Resolve(library, "lame_get_framesize", api.getFramesize) &&
         Resolve(library, "lame_encode_buffer", api.encodeBuffer) &&
         Resolve(library, "lame_encode_buffer_interleaved", api.encodeBufferInterleaved) &&
         Resolve(library, "lame_encode_flush", api.encodeFlush) &&
         Resolve(library, "lame_get_lametag_frame", api.getLametagFrame) && Resolve(library, "lame_close", api.close) &&
         Resolve(library, "get_lame_version", api.getVersion);
}

// Little-endian 32-bit value at a byte offset: the bytes 0x40 0x1F 0x00 0x00 give 8000.
std::uint32_t ReadField(const std::uint8_t* config, int offset) {
  return static_cast<std::uint32_t>(config[offset]) | static_cast<std::uint32_t>(config[offset + 1]) << 8 |
         static_cast<std::uint32_t>(config[offset + 2]) << 16 | static_cast<std::uint32_t>(config[offset + 3]) << 24;
}

// channels converts between sample counts over all channels and per-channel frames.
struct Stream {
  LameFlags* flags = nullptr;
  int channels = 1;
};

Stream* AsStream(audio::Mp3Stream handle) { return reinterpret_cast<Stream*>(handle); }

// Applies the configuration record; false when it does not describe a LAME
// stream we can make.
bool Configure(LameFlags* flags, const std::uint8_t* config, int* channels) {
  // The record must name the LAME kind at offset 0 and carry exactly kMp3ConfigSize at offset 8.
  if (ReadField(config, 0) != audio::kMp3ConfigKindLame || ReadField(config, 8) != audio::kMp3ConfigSize) {
    return false;
  }
  int inRate = static_cast<int>(ReadField(config, 12));
  int outRate = static_cast<int>(ReadField(config, 16));
  int mode = static_cast<int>(ReadField(config, 20));
  int bitRate = static_cast<int>(ReadField(config, 24));
  int quality = static_cast<int>(ReadField(config, 32));
  if (inRate <= 0 || bitRate <= 0 || (mode != audio::kMp3ModeMono && mode != audio::kMp3ModeStereo)) return false;
  if (quality < kBestQuality || quality > kQuickestQuality) return false;
  *channels = mode == audio::kMp3ModeMono ? 1 : 2;
  // An output rate of 0 means the input's rate; the encoder itself would
  // read 0 as "choose one for the bit rate" (44.1 kHz became 24 kHz at
  // 64 kbit/s). The MPEG version follows from the rate (MPEG-2 below 32 kHz).
  if (outRate == 0) outRate = inRate;
  // The setters run in order and stop at the first negative result; initParams comes last because
  // it takes the settings made before it.
  return g_api.setInSamplerate(flags, inRate) >= 0 && g_api.setOutSamplerate(flags, outRate) >= 0 &&
         g_api.setQuality(flags, quality) >= 0 && g_api.setNumChannels(flags, *channels) >= 0 &&
         g_api.setMode(flags, mode) >= 0 && g_api.setVbr(flags, kVbrOff) >= 0 && g_api.setBrate(flags, bitRate) >= 0 &&
         g_api.setEmphasis(flags, static_cast<int>(ReadField(config, 44))) >= 0 &&
         g_api.setOriginal(flags, ReadField(config, 60) != 0) >= 0 &&
         g_api.setWriteVbrTag(flags, ReadField(config, 64) != 0) >= 0 &&
         g_api.setDisableReservoir(flags, ReadField(config, 84) != 0) >= 0 && g_api.initParams(flags) >= 0;
}

// For example, a frame size of 1152 in stereo gives 2304 samples per chunk and a buffer of 2304 ×
// 5/4 + 7200 = 10080 bytes.
int InitStream(const std::uint8_t* config, std::uint32_t* samplesPerChunk, std::uint32_t* mp3BufferSize,
               audio::Mp3Stream* stream) {
  if (!config || !samplesPerChunk || !mp3BufferSize || !stream) return kErrorInvalidConfig;
  auto* s = new Stream;
  s->flags = g_api.init();
  // On failure the encoder state is closed and the Stream deleted, so nothing is left behind.
  if (!s->flags || !Configure(s->flags, config, &s->channels)) {
    if (s->flags) g_api.close(s->flags);
    delete s;
    return kErrorInvalidConfig;
  }
  *samplesPerChunk = static_cast<std::uint32_t>(g_api.getFramesize(s->flags) * s->channels);
  // The encoder's documented worst case: 1.25 x samples + 7200.
  *mp3BufferSize = *samplesPerChunk * 5 / 4 + 7200;
  *stream = reinterpret_cast<audio::Mp3Stream>(s);
  return 0;
}

int EncodeChunk(audio::Mp3Stream handle, std::uint32_t samples, const std::int16_t* pcm, std::uint8_t* mp3,
                std::uint32_t* mp3Bytes) {
  Stream* s = AsStream(handle);
  if (!s || !mp3Bytes) return kErrorEncoder;
  // samples counts every channel. The mono call passes pcm as both the left and the right input;
  // the interleaved call needs a non-const pointer.
  int frames = static_cast<int>(samples) / s->channels;
  // This never exceeds the mp3BufferSize from InitStream while samples stays within
  // samplesPerChunk, since frames ≤ samples.
  int capacity = frames * 5 / 4 + 7200;
  int written = s->channels == 1
                    ? g_api.encodeBuffer(s->flags, pcm, pcm, frames, mp3, capacity)
                    : g_api.encodeBufferInterleaved(s->flags, const_cast<short*>(pcm), frames, mp3, capacity);
  if (written < 0) {
    *mp3Bytes = 0;
    return kErrorEncoder;
  }
  *mp3Bytes = static_cast<std::uint32_t>(written);
  return 0;
}

int DeinitStream(audio::Mp3Stream handle, std::uint8_t* mp3, std::uint32_t* mp3Bytes) {
  Stream* s = AsStream(handle);
  if (!s || !mp3Bytes) return kErrorEncoder;
  // 7200 bytes is within every mp3BufferSize. The stream stays allocated, so CloseStream or
  // WriteInfoTag must still follow.
  int written = g_api.encodeFlush(s->flags, mp3, 7200);
  *mp3Bytes = written > 0 ? static_cast<std::uint32_t>(written) : 0;
  return written < 0 ? kErrorEncoder : 0;
}

std::vector<unsigned char> TagOf(Stream* s) {
  std::vector<unsigned char> tag(kMaxTagBytes);
  std::size_t size = g_api.getLametagFrame(s->flags, tag.data(), tag.size());
  // A reported size beyond the buffer means the tag did not fit, and the result is then empty, as
  // it is when the encoder made no tag.
  tag.resize(size <= tag.size() ? size : 0);
  return tag;
}

void FreeStream(Stream* s) {
  g_api.close(s->flags);
  delete s;
}

int CloseStream(audio::Mp3Stream handle) {
  Stream* s = AsStream(handle);
  if (!s) return kErrorEncoder;
  // The tag is taken before FreeStream because it is read from the encoder state. It replaces the
  // tag of any stream closed before.
  std::vector<unsigned char> tag = TagOf(s);
  {
    std::lock_guard<std::mutex> lock(g_lock);
    g_lastTag = std::move(tag);
  }
  FreeStream(s);
  return 0;
}

// The encoder left room for the tag in the first frame of the file.
int WriteTagAtStart(const char* path, const std::vector<unsigned char>& tag) {
  // An empty tag is reported as a file error. Mode r+b keeps the file's length and writes at
  // offset 0, over the first frame.
  if (!path || tag.empty()) return kErrorFile;
  std::FILE* file = std::fopen(path, "r+b");
  if (!file) return kErrorFile;
  bool ok = std::fwrite(tag.data(), 1, tag.size(), file) == tag.size();
  // fclose's result counts because buffered bytes may fail to reach the file only when it is
  // closed.
  ok = std::fclose(file) == 0 && ok;
  return ok ? 0 : kErrorFile;
}

// Writes the tag of the stream closed most recently in this process; the path is not matched to
// any stream. The tag is copied under the lock and written without it.
int WriteVbrHeader(const char* path) {
  std::vector<unsigned char> tag;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    tag = g_lastTag;
  }
  return WriteTagAtStart(path, tag);
}

int WriteInfoTag(audio::Mp3Stream handle, const char* path) {
  Stream* s = AsStream(handle);
  if (!s) return kErrorEncoder;
  int result = WriteTagAtStart(path, TagOf(s));
  // The stream is freed whatever the write's result, so the handle is invalid afterwards.
  FreeStream(s);
  return result;
}

void Version(audio::Mp3EncoderVersion* version) {
  if (!version) return;
  *version = {};
  std::sscanf(g_api.getVersion(), "%d.%d", &version->major, &version->minor);
}

}  // namespace

bool LoadLameEncoderLibrary(const char* libraryName, audio::Mp3EncoderEntryPoints* entryPoints) {
  *entryPoints = {};
  std::lock_guard<std::mutex> lock(g_lock);
  // RTLD_NOW binds all of the library's symbols at open, so a library that cannot be bound fails
  // here rather than at a later call.
  void* library = dlopen(libraryName, RTLD_NOW | RTLD_LOCAL);
  if (!library) return false;
  LameApi api;
  if (!ResolveAll(library, api)) {
    dlclose(library);
    return true;  // loaded, but it offers none of the entry points
  }
  if (!g_loaded) {
    g_api = api;
    g_loaded = true;
  }
  // The library stays loaded until the process ends: the table points into it.
  entryPoints->beInitStream = InitStream;
  entryPoints->beEncodeChunk = EncodeChunk;
  entryPoints->beDeinitStream = DeinitStream;
  entryPoints->beCloseStream = CloseStream;
  entryPoints->beVersion = Version;
  entryPoints->beWriteVBRHeader = WriteVbrHeader;
  entryPoints->beWriteInfoTag = WriteInfoTag;
  return true;
}

}  // namespace lame
