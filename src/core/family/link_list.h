// Links read once per computation: ends, kind and partner flags, so the chart's pieces do not
// look fields up in the JSON records again and again.
#pragma once

#include "core/util/json.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string_view>
#include <vector>

namespace kh::family {

using Json = kh::Json;

enum class LinkKind { ParentLike, ChildLike, Partner, Sibling, Other };

struct LinkEntry {
    std::string_view from, to; // views into the link records
    LinkKind kind = LinkKind::Other;
    std::optional<bool> married, divorced;
    bool ended = false; // divorced, or a divorce date is set
    const Json* record = nullptr;

    // For parent-like and child-like links: the parent and the child.
    std::string_view parent() const { return kind == LinkKind::ChildLike ? to : from; }
    std::string_view child() const { return kind == LinkKind::ChildLike ? from : to; }
    bool isParentLink() const { return kind == LinkKind::ParentLike || kind == LinkKind::ChildLike; }
};

// The links in stored order; records that are not objects are skipped. The views stay valid while
// `links` is alive and unchanged.
std::vector<LinkEntry> readLinks(const Json& links);

} // namespace kh::family
