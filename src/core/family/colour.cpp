// Colour arithmetic on hex colours.
#include "core/family/colour.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace kh::family {

namespace {

// The -1 result lets callers stop at the first non-hex character.
int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

int clampChannel(double v) {
    return std::clamp(int(std::lround(v)), 0, 255);
}

std::string mix(std::string_view hex, double fraction, int target) {
    auto c = parseHexColour(hex);
    if (!c)
        return std::string(hex);
    auto move = [&](int v) {
        return clampChannel(v + (target - v) * fraction);
    };
    return hexColour({move(c->r), move(c->g), move(c->b)});
}

double luminanceOf(Rgb c) {
    auto linear = [](int v) {
        double s = v / 255.0;
        // This applies the WCAG linearisation of an sRGB channel, with its threshold of 0.03928.
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

} // namespace

std::optional<Rgb> parseHexColour(std::string_view text) {
    if (text.empty() || text.front() != '#')
        return std::nullopt;
    // After the '#' is removed, only lengths 3 and 6 are accepted, so 4- and 8-digit forms with
    // alpha are refused.
    text.remove_prefix(1);
    if (text.size() != 3 && text.size() != 6)
        return std::nullopt;
    int d[6];
    for (size_t i = 0; i < text.size(); ++i)
        if ((d[i] = hexDigit(text[i])) < 0)
            return std::nullopt;
    if (text.size() == 3)
        return Rgb{d[0] * 17, d[1] * 17, d[2] * 17};
    return Rgb{d[0] * 16 + d[1], d[2] * 16 + d[3], d[4] * 16 + d[5]};
}

std::string hexColour(Rgb c) {
    // The buffer holds '#', six digits and the terminator. The clamp keeps each channel to two
    // digits.
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", std::clamp(c.r, 0, 255), std::clamp(c.g, 0, 255),
                  std::clamp(c.b, 0, 255));
    return buf;
}

std::string mixTowardWhite(std::string_view hex, double fraction) {
    return mix(hex, fraction, 255);
}

std::string mixTowardBlack(std::string_view hex, double fraction) {
    return mix(hex, fraction, 0);
}

std::string rgbaText(std::string_view hex, double alpha) {
    auto c = parseHexColour(hex);
    if (!c)
        return std::string(hex);
    char buf[64];
    // "%g" gives compact alpha text, for example 0.3 becomes "0.3".
    std::snprintf(buf, sizeof buf, "rgba(%d,%d,%d,%g)", c->r, c->g, c->b, alpha);
    return buf;
}

double relativeLuminance(std::string_view hex) {
    auto c = parseHexColour(hex);
    return c ? luminanceOf(*c) : 1.0;
}

double gradientLuminance(std::string_view css) {
    std::vector<double> found;
    for (size_t i = 0; i < css.size(); ++i) {
        if (css[i] == '#') {
            // A run of hex digits is read until the first non-hex character. A run that is not 3
            // or 6 digits long adds nothing, and `i` jumps past the run either way.
            size_t j = i + 1;
            while (j < css.size() && hexDigit(css[j]) >= 0)
                ++j;
            if (auto c = parseHexColour(css.substr(i, j - i)))
                found.push_back(luminanceOf(*c));
            i = j - 1;
        } else if (css.compare(i, 3, "rgb") == 0) {
            size_t open = css.find('(', i);
            size_t close = css.find(')', i);
            if (open == std::string_view::npos || close == std::string_view::npos || open > close)
                continue;
            std::string inside(css.substr(open + 1, close - open - 1));
            std::replace(inside.begin(), inside.end(), ',', ' ');
            double r, g, b;
            if (std::sscanf(inside.c_str(), "%lf %lf %lf", &r, &g, &b) == 3)
                found.push_back(luminanceOf({clampChannel(r), clampChannel(g), clampChannel(b)}));
            i = close;
        }
    }
    if (found.empty())
        return 1.0;
    double sum = 0;
    for (double v : found)
        sum += v;
    // This is a plain mean. For example, "linear-gradient(#000, #fff)" gives (0+1)/2 = 0.5.
    return sum / double(found.size());
}

} // namespace kh::family
