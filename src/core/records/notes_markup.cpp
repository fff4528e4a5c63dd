// Notes markup: lines become headings, list items or paragraphs; inside them code, bold, italic and
// links are found in that order. Marks are matched on a tree of plain-text and element nodes, so the
// output is always well nested, and the user's text reaches HTML only through escaping.
#include "core/records/notes_markup.h"

#include "core/draw/svg_text.h"

#include <functional>
#include <optional>
#include <vector>

namespace kh::records {

namespace {

enum class Kind { Text, Code, Strong, Em, Link };

struct Node {
    Kind kind = Kind::Text;
    std::string text; // the characters of a text node; the address of a link
    std::vector<Node> children;
};

Node textNode(std::string text) {
    return Node{Kind::Text, std::move(text), {}};
}

// Appends `text` to `out`, joining it to a text node at the end.
void appendText(std::vector<Node>& out, std::string_view text) {
    if (text.empty())
        return;
    if (!out.empty() && out.back().kind == Kind::Text)
        out.back().text += text;
    else
        out.push_back(textNode(std::string(text)));
}

void appendNode(std::vector<Node>& out, Node node) {
    if (node.kind == Kind::Text)
        appendText(out, node.text);
    else
        out.push_back(std::move(node));
}

// A place in a list of sibling nodes: a text node and an offset in it.
struct Place {
    std::size_t node;
    std::size_t offset;
};

// The first `mark` in a text node at or after `from` (a node index and an offset into it).
std::optional<Place> findMark(const std::vector<Node>& nodes, Place from, std::string_view mark) {
    for (std::size_t i = from.node; i < nodes.size(); ++i) {
        if (nodes[i].kind != Kind::Text)
            continue;
        const std::size_t start = i == from.node ? from.offset : 0;
        if (start > nodes[i].text.size())
            continue;
        const std::size_t at = nodes[i].text.find(mark, start);
        if (at != std::string::npos)
            return Place{i, at};
    }
    return std::nullopt;
}

// Whether anything lies between the end of `open` (its mark `openLength` long) and `close`.
bool hasContent(const std::vector<Node>& nodes, Place open, std::size_t openLength, Place close) {
    if (open.node == close.node)
        return close.offset > open.offset + openLength;
    if (nodes[open.node].text.size() > open.offset + openLength || close.offset > 0)
        return true;
    for (std::size_t i = open.node + 1; i < close.node; ++i)
        if (nodes[i].kind != Kind::Text || !nodes[i].text.empty())
            return true;
    return false;
}

// Moves everything from place `a` up to place `b` (not included) to the end of `out`. A place at
// offset 0 of an element node is before it.
void moveRange(std::vector<Node>& nodes, Place a, Place b, std::vector<Node>& out) {
    const auto piece = [&](std::size_t node, std::size_t from, std::size_t to) {
        if (nodes[node].kind == Kind::Text)
            appendText(out, std::string_view(nodes[node].text).substr(from, to - from));
        else if (from == 0 && to > 0)
            appendNode(out, std::move(nodes[node]));
    };
    if (a.node >= nodes.size())
        return;
    if (a.node == b.node) {
        piece(a.node, a.offset, b.offset);
        return;
    }
    piece(a.node, a.offset, std::string::npos);
    for (std::size_t i = a.node + 1; i < b.node && i < nodes.size(); ++i)
        appendNode(out, std::move(nodes[i]));
    if (b.node < nodes.size())
        piece(b.node, 0, b.offset);
}

void descend(std::vector<Node>& nodes, const std::function<void(std::vector<Node>&)>& pass) {
    for (auto& node : nodes)
        if (node.kind != Kind::Text && node.kind != Kind::Code)
            pass(node.children);
}

// Wraps text between a pair of marks into an element, leftmost first, the nearest closing mark
// winning. `minInside` is the least number of characters between the marks when they sit in one
// text node; code may not hold its own mark, so an empty pair moves the opening mark on.
void pairPass(std::vector<Node>& nodes, std::string_view mark, Kind kind, std::size_t minInside) {
    descend(nodes, [&](std::vector<Node>& children) { pairPass(children, mark, kind, minInside); });
    std::vector<Node> out;
    Place done{0, 0}; // everything before it is in `out`
    Place from = done;
    while (true) {
        const auto open = findMark(nodes, from, mark);
        if (!open)
            break;
        const auto close = findMark(nodes, Place{open->node, open->offset + mark.size() + minInside}, mark);
        if (kind == Kind::Code && close && !hasContent(nodes, *open, mark.size(), *close)) {
            from = *close;
            continue;
        }
        // Without a closing mark for the leftmost opening one, no later one has one either.
        if (!close || !hasContent(nodes, *open, mark.size(), *close))
            break;
        moveRange(nodes, done, *open, out);
        Node element{kind, {}, {}};
        moveRange(nodes, Place{open->node, open->offset + mark.size()}, *close, element.children);
        out.push_back(std::move(element));
        done = from = Place{close->node, close->offset + mark.size()};
    }
    moveRange(nodes, done, Place{nodes.size(), 0}, out);
    nodes = std::move(out);
}

// [text](address): the text may span other marks; "](address)" sits in one text node.
void linkPass(std::vector<Node>& nodes, NotesLinks links) {
    descend(nodes, [&](std::vector<Node>& children) { linkPass(children, links); });
    std::vector<Node> out;
    Place done{0, 0};
    Place from = done;
    while (true) {
        const auto open = findMark(nodes, from, "[");
        if (!open)
            break;
        const auto close = findMark(nodes, Place{open->node, open->offset + 1}, "]");
        if (!close)
            break;
        const std::string& tail = nodes[close->node].text;
        const std::size_t addressEnd = tail.size() > close->offset + 2 && tail[close->offset + 1] == '('
                                           ? tail.find(')', close->offset + 3)
                                           : std::string::npos;
        // Every "[" before this "]" would end at it too.
        from = Place{close->node, close->offset + 1};
        if (addressEnd == std::string::npos || !hasContent(nodes, *open, 1, *close))
            continue;
        const std::size_t addressStart = close->offset + 2;
        std::string address = tail.substr(addressStart, addressEnd - addressStart);
        moveRange(nodes, done, *open, out);
        std::vector<Node> label;
        moveRange(nodes, Place{open->node, open->offset + 1}, *close, label);
        if (links == NotesLinks::Admitted && isAdmittedLink(address)) {
            out.push_back(Node{Kind::Link, std::move(address), std::move(label)});
        } else {
            for (auto& node : label)
                appendNode(out, std::move(node));
        }
        done = from = Place{close->node, addressEnd + 1};
    }
    moveRange(nodes, done, Place{nodes.size(), 0}, out);
    nodes = std::move(out);
}

std::vector<Node> inlineNodes(std::string_view text, NotesLinks links) {
    std::vector<Node> nodes{textNode(std::string(text))};
    pairPass(nodes, "`", Kind::Code, 0);
    pairPass(nodes, "**", Kind::Strong, 1);
    pairPass(nodes, "*", Kind::Em, 1);
    linkPass(nodes, links);
    return nodes;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

enum class BlockKind { Empty, Heading, Item, Paragraph };

struct Line {
    BlockKind kind;
    int level = 0;         // of a heading
    std::string_view text; // what the inline marks are found in
};

Line classify(std::string_view line) {
    while (!line.empty() && (isBlank(line.back()) || line.back() == '\r'))
        line.remove_suffix(1);
    if (line.empty())
        return {BlockKind::Empty, 0, {}};
    std::size_t hashes = 0;
    while (hashes < line.size() && line[hashes] == '#')
        ++hashes;
    if (hashes >= 1 && hashes <= 3 && hashes < line.size() && isBlank(line[hashes])) {
        std::size_t start = hashes;
        while (isBlank(line[start]))
            ++start; // the line ends in a non-blank, so this stops inside it
        return {BlockKind::Heading, static_cast<int>(hashes), line.substr(start)};
    }
    std::size_t lead = 0;
    while (lead < line.size() && isBlank(line[lead]))
        ++lead;
    if (lead + 1 < line.size() && (line[lead] == '-' || line[lead] == '*') && isBlank(line[lead + 1])) {
        std::size_t start = lead + 1;
        while (isBlank(line[start]))
            ++start;
        return {BlockKind::Item, 0, line.substr(start)};
    }
    return {BlockKind::Paragraph, 0, line};
}

template <typename Visit> void forEachLine(std::string_view notes, Visit visit) {
    std::size_t start = 0;
    while (start <= notes.size()) {
        const std::size_t end = notes.find('\n', start);
        const std::size_t stop = end == std::string_view::npos ? notes.size() : end;
        visit(classify(notes.substr(start, stop - start)));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
}

// Control characters other than tab never reach the output.
bool isDropped(unsigned char c) {
    return (c < 0x20 && c != '\t') || c == 0x7f;
}

void appendEscaped(std::string& out, std::string_view text) {
    std::string kept;
    kept.reserve(text.size());
    for (const char c : text)
        if (!isDropped(static_cast<unsigned char>(c)))
            kept += c;
    out += draw::escapeXml(kept);
}

void appendHtml(std::string& out, const std::vector<Node>& nodes) {
    for (const auto& node : nodes) {
        switch (node.kind) {
        case Kind::Text:
            appendEscaped(out, node.text);
            break;
        case Kind::Code:
            out += "<code>";
            appendHtml(out, node.children);
            out += "</code>";
            break;
        case Kind::Strong:
            out += "<strong>";
            appendHtml(out, node.children);
            out += "</strong>";
            break;
        case Kind::Em:
            out += "<em>";
            appendHtml(out, node.children);
            out += "</em>";
            break;
        case Kind::Link:
            out += "<a href=\"";
            appendEscaped(out, node.text);
            out += "\">";
            appendHtml(out, node.children);
            out += "</a>";
            break;
        }
    }
}

void appendPlain(std::string& out, const std::vector<Node>& nodes) {
    for (const auto& node : nodes) {
        if (node.kind == Kind::Text) {
            for (const char c : node.text)
                if (!isDropped(static_cast<unsigned char>(c)))
                    out += c;
        } else {
            appendPlain(out, node.children);
        }
    }
}

bool isSchemeChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '-' || c == '.';
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

std::string notesToHtml(std::string_view notes, NotesLinks links) {
    std::string out;
    bool inList = false;
    const auto closeList = [&] {
        if (inList)
            out += "</ul>";
        inList = false;
    };
    forEachLine(notes, [&](const Line& line) {
        if (line.kind == BlockKind::Empty) {
            closeList();
            return;
        }
        const auto nodes = inlineNodes(line.text, links);
        if (line.kind == BlockKind::Item) {
            if (!inList)
                out += "<ul>";
            inList = true;
            out += "<li>";
            appendHtml(out, nodes);
            out += "</li>";
            return;
        }
        closeList();
        static const char* const opening[] = {"<p>", "<h1>", "<h2>", "<h3>"};
        static const char* const closing[] = {"</p>", "</h1>", "</h2>", "</h3>"};
        const int level = line.kind == BlockKind::Heading ? line.level : 0;
        out += opening[level];
        appendHtml(out, nodes);
        out += closing[level];
    });
    closeList();
    return out;
}

std::string notesToPlainText(std::string_view notes) {
    std::vector<std::string> lines;
    forEachLine(notes, [&](const Line& line) {
        std::string text;
        if (line.kind == BlockKind::Item)
            text = "• ";
        if (line.kind != BlockKind::Empty)
            appendPlain(text, inlineNodes(line.text, NotesLinks::TextOnly));
        // Runs of empty lines collapse to one.
        if (line.kind != BlockKind::Empty || (!lines.empty() && !lines.back().empty()))
            lines.push_back(std::move(text));
    });
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            out += '\n';
        out += lines[i];
    }
    return out;
}

bool isAdmittedLink(std::string_view address) {
    for (const char c : address)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f)
            return false;
    const std::size_t colon = address.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return false;
    std::string scheme;
    for (std::size_t i = 0; i < colon; ++i) {
        if (!isSchemeChar(address[i]))
            return false;
        scheme += lower(address[i]);
    }
    const std::string_view rest = address.substr(colon + 1);
    if (scheme == "http" || scheme == "https")
        return rest.size() > 2 && rest.substr(0, 2) == "//";
    return (scheme == "mailto" || scheme == "tel") && !rest.empty();
}

} // namespace kh::records
