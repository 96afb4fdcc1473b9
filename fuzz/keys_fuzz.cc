// The key decoder on arbitrary terminal bytes arriving in arbitrary pieces and pauses.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "console/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider fdp(data, size);
  zeb::KeyDecoder decoder(fdp.ConsumeBool() ? zeb::KeyDialect::kRxvt : zeb::KeyDialect::kStandard);
  while (fdp.remaining_bytes() > 0) {
    decoder.feed(fdp.ConsumeRandomLengthString(16));
    int idle_ms = fdp.ConsumeIntegralInRange(0, 100);
    while (decoder.ready(idle_ms)) {
      int code = decoder.take();
      if (code < 0 || code > 255) __builtin_trap();
    }
  }
  // Silence resolves whatever is left: nothing may stay waiting.
  while (decoder.ready(1000)) decoder.take();
  if (decoder.waiting_for_more()) __builtin_trap();
  return 0;
}
