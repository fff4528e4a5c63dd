// Colour functions shared by the window and the exports: hex parsing, mixing toward white or black,
// rgba() text, and WCAG relative luminance of a colour or of a CSS gradient.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kh::family {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// "#abc" or "#aabbcc" (any case); nothing for anything else.
std::optional<Rgb> parseHexColour(std::string_view text);
std::string hexColour(Rgb colour); // "#" + six lowercase digits

// Each channel moved `fraction` of the way toward white (or black), rounded and clamped.
// An unreadable colour comes back unchanged.
std::string mixTowardWhite(std::string_view hex, double fraction);
std::string mixTowardBlack(std::string_view hex, double fraction);

// "rgba(r,g,b,alpha)"; an unreadable colour comes back unchanged.
std::string rgbaText(std::string_view hex, double alpha);

// WCAG relative luminance; 1 when the colour cannot be read.
double relativeLuminance(std::string_view hex);
// Mean luminance of the hex and rgb()/rgba() colours in a CSS gradient; 1 when it has none.
double gradientLuminance(std::string_view css);

} // namespace kh::family
