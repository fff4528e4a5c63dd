// Reading the relationships collection once into compact entries.
#include "core/family/link_list.h"

#include "core/family/family_json.h"
#include "core/family/link_kinds.h"
#include "core/util/json.h"

namespace kh::family {

std::vector<LinkEntry> readLinks(const Json& links) {
    std::vector<LinkEntry> out;
    // Anything but an array, null included, gives an empty list.
    if (!links.is_array())
        return out;
    out.reserve(links.size());
    const auto recordAt = [&](size_t i) -> const Json& {
        return links[i];
    };
    readRecordsAhead(links.size(), recordAt, [&](size_t, const Json& link) {
        if (!link.is_object())
            return;
        LinkEntry e;
        // This is a pointer into `links`, valid only while that collection lives unchanged.
        e.record = &link;
        // One pass over the record's keys instead of a search per field.
        std::string_view kind, divorceDate;
        // Views, so that a key of another length is refused before any character is compared.
        for (auto it = link.begin(); it != link.end(); ++it) {
            const std::string_view key = it.key();
            const Json& value = it.value();
            // A known key whose value has the wrong type is skipped, which leaves its field empty
            // or unset, and the same happens to any other key.
            if (key == "fromPersonId" && value.is_string())
                e.from = value.get_ref<const kh::Json::string_t&>();
            else if (key == "toPersonId" && value.is_string())
                e.to = value.get_ref<const kh::Json::string_t&>();
            else if (key == "relationship" && value.is_string())
                kind = value.get_ref<const kh::Json::string_t&>();
            else if (key == "married" && value.is_boolean())
                e.married = value.get<bool>();
            else if (key == "divorced" && value.is_boolean())
                e.divorced = value.get<bool>();
            else if (key == "divorceDate" && value.is_string())
                divorceDate = value.get_ref<const kh::Json::string_t&>();
        }
        // Parent-like kinds are tested before child-like ones, and a missing or unknown
        // relationship becomes Other.
        e.kind = isParentLike(kind)  ? LinkKind::ParentLike
                 : isChildLike(kind) ? LinkKind::ChildLike
                 : kind == "partner" ? LinkKind::Partner
                 : kind == "sibling" ? LinkKind::Sibling
                                     : LinkKind::Other;
        // Any non-empty divorce date ends the partnership even when divorced is false, and married
        // plays no part.
        e.ended = e.divorced.value_or(false) || !divorceDate.empty();
        // The entry's from, to and record point into the JSON records themselves, not into copies
        // of them.
        out.push_back(e);
    });
    return out;
}

} // namespace kh::family
