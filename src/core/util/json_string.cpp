/*
 * Streams a JsonString by writing its character view.
 */
#include "core/util/json_string.h"

#include <ostream>

namespace kh {

std::ostream& operator<<(std::ostream& out, const JsonString& text) {
    return out << text.view();
}

} // namespace kh
