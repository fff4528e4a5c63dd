// libFuzzer target: any bytes through the strict document reader, which must accept and refuse
// exactly what the general-purpose parser does and build the same value (same number kinds, same
// key order). A disagreement aborts, so the fuzzer keeps the input.
#include "core/model/json_reader.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<kh::model::Json> ours = kh::model::readJson(text, 10000);
    // The reference does not skip a byte-order mark or limit nesting the same way; compare where
    // both rules agree.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        return 0;
    // A NUL byte is never valid JSON, but the reference stops reading at one (it takes "0\0x" for 0).
    if (text.find('\0') != std::string_view::npos) {
        if (ours) {
            std::fprintf(stderr, "reader accepts a text with a NUL byte\n");
            std::abort();
        }
        return 0;
    }
    const kh::model::Json reference = kh::model::Json::parse(text.begin(), text.end(), nullptr, false);
    if (ours.has_value() != !reference.is_discarded()) {
        std::fprintf(stderr, "reader %s what the reference %s\n", ours ? "accepts" : "refuses",
                     ours ? "refuses" : "accepts");
        std::abort();
    }
    if (ours && ours->dump() != reference.dump()) {
        std::fprintf(stderr, "reader builds a different value\n");
        std::abort();
    }
    return 0;
}
