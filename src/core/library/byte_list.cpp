#include "core/library/byte_list.h"

namespace kh::library {

nlohmann::ordered_json byteList(std::string_view bytes) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    list.get_ref<nlohmann::ordered_json::array_t&>().reserve(bytes.size());
    for (char c : bytes)
        list.push_back(static_cast<unsigned char>(c));
    return list;
}

} // namespace kh::library
