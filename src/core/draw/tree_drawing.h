// The tree as a self-contained SVG drawing for the exports, made with the chart's own members,
// couples, family units and layout: person cards ("cards") or names-only line art ("names").
#pragma once

#include "core/family/chart_design.h"
#include "core/util/json.h"

#include <nlohmann/json_fwd.hpp>

#include <map>
#include <optional>
#include <string>

namespace kh::draw {

using Json = kh::Json;

struct DrawingRequest {
    DrawingRequest(const Json& profile, const Json& people, const Json& links)
        : profile(profile)
        , people(people)
        , links(links) {}
    const Json& profile;
    const Json& people;
    const Json& links;
    std::string side = "birth"; // "birth", "adoptive", "foster" or "both"
    std::string title;
    bool hideTitle = false;
    std::optional<int> maxGenerations; // none: everyone
    bool showCousins = true;
    family::ChartDesign design = family::chartDesign("classic");
    std::string style = "cards"; // "cards" or "names"
    // Person id (the user's own id included) → image data URL.
    std::map<std::string, std::string> photos;
};

struct Drawing {
    std::string svg;
    int width = 0;
    int height = 0;
};

Drawing drawTree(const DrawingRequest& request);

// The display name packed into at most three lines for a card.
std::vector<std::string> nameLines(std::string_view name);

// The SVG body of a drawing without its outer element, its full-size background and its title:
// what a poster places over its own background.
std::string drawingContent(const Drawing& drawing);
// The font-family of the drawing's outer element.
std::string drawingFont(const Drawing& drawing);

} // namespace kh::draw
