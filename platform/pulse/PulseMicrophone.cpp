/*
 * Lists the server's sources and picks the microphone by the rule in PulseMicrophone.h.
 * ListSources runs two queries in order on the caller's locked connection: server info for the
 * default source's name, then the list of sources. Both fill one shared Listing from callbacks
 * that wake the caller. ChooseMicrophone only looks at the finished list.
 */
#include "platform/pulse/PulseMicrophone.h"

#include "platform/pulse/PulseConnection.h"

namespace pulse {

namespace {

struct Listing {
  pa_threaded_mainloop* loop = nullptr;
  SourceList list;
};

void OnServerInfo(pa_context*, const pa_server_info* info, void* userdata) {
  auto* listing = static_cast<Listing*>(userdata);
  // The name can be null when the server has no default source; defaultSource then stays empty.
  if (info && info->default_source_name) listing->list.defaultSource = info->default_source_name;
  SignalLoop(listing->loop);
}

void OnSourceInfo(pa_context*, const pa_source_info* info, int eol, void* userdata) {
  auto* listing = static_cast<Listing*>(userdata);
  if (eol != 0) {
    SignalLoop(listing->loop);
    return;
  }
  if (info && info->name) {
    // A source that is a sink's monitor carries that sink's index; real inputs carry
    // PA_INVALID_INDEX.
    listing->list.sources.push_back({info->name, info->monitor_of_sink != PA_INVALID_INDEX});
  }
}

}  // namespace

// One pass through the list. With sources [A monitor, B, C] and A as default, A is skipped, B is
// remembered as the first real input, C is not the default, so B is returned.
std::optional<std::string> ChooseMicrophone(const SourceList& list) {
  const SourceList::Source* first = nullptr;
  for (const SourceList::Source& source : list.sources) {
    if (source.monitor) continue;
    if (source.name == list.defaultSource) return source.name;
    if (!first) first = &source;
  }
  if (!first) return std::nullopt;
  return first->name;
}

std::optional<SourceList> ListSources(PulseConnection& connection) {
  Listing listing;
  listing.loop = connection.Loop();
  if (!connection.Wait(pa_context_get_server_info(connection.Context(), OnServerInfo, &listing))) return std::nullopt;
  if (!connection.Wait(pa_context_get_source_info_list(connection.Context(), OnSourceInfo, &listing))) {
    return std::nullopt;
  }
  return listing.list;
}

std::optional<std::string> FindMicrophone(PulseConnection& connection) {
  std::optional<SourceList> list = ListSources(connection);
  if (!list) return std::nullopt;
  return ChooseMicrophone(*list);
}

}  // namespace pulse
