#include "core/library/byte_list.h"
#include "core/util/json.h"

namespace kh::library {

kh::Json byteList(std::string_view bytes) {
    return kh::Json::binary(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

} // namespace kh::library
