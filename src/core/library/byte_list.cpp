#include "core/library/byte_list.h"

namespace kh::library {

nlohmann::ordered_json byteList(std::string_view bytes) {
    return nlohmann::ordered_json::binary(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

} // namespace kh::library
