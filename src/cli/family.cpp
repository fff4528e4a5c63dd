// `kinhaven-cli kinship` and `kinhaven-cli chart`: the family tree logic over a library document,
// read from a file or, without one, from the active library.
#include "cli/document_source.h"
#include "cli/subcommand.h"
#include "core/family/chart.h"
#include "core/family/kinship.h"
#include "core/family/relation_labels.h"
#include "core/library/command_bus.h"
#include "core/library/commands.h"
#include "core/model/json_reader.h"
#include "core/util/utf8.h"

#include "core/util/json.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fstream>
#include <iostream>
#include <sstream>
#include <unordered_set>

namespace kh::cli {

namespace {

using Json = kh::Json;

// Adds `key` at the end of `object` without looking for it first; the caller knows it is new.
// (Setting a key through operator[] searches an ordered object's keys one by one.)
void appendNewKey(Json& object, std::string key, Json value) {
    // The cast reaches the ordered object's underlying container so the pair goes straight onto
    // its end. Nothing here checks for an existing entry, so keys stay unique only because every
    // caller passes a key that is not already there.
    auto& members = static_cast<Json::object_t::Container&>(object.get_ref<Json::object_t&>());
    members.emplace_back(std::move(key), std::move(value));
}

// The result refers either into `doc` or to `fallback`, so the fallback must outlive every use of
// it; callers pass function-level statics for that reason.
const Json& member(const Json& doc, const char* key, const Json& fallback) {
    auto it = doc.find(key);
    return it == doc.end() ? fallback : *it;
}

// On a terminal the JSON is indented by two spaces and ends with a newline. Piped output is
// compact single-line JSON with no trailing newline.
void print(Io& io, const Json& value) {
    io.out << value.dump(io.outIsTerminal ? 2 : -1);
    if (io.outIsTerminal)
        io.out << "\n";
    io.out.flush();
}

} // namespace

// A non-empty path is read from disk; an empty path asks the active library through the
// "load_data" command. Either way, empty text becomes an empty object, and text that does not
// parse to a JSON object is an error.
Result<Json> loadDocument(const std::string& path) {
    Json::string_t textOfDocument;
    if (!path.empty()) {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return fail("Could not read " + path + ": " + util::osError(errno));
        // The size comes from seeking to the end. A failed `tellg` returns -1, which is clamped to
        // 0 so `resize` never gets a huge count; an empty file then becomes an empty tree.
        in.seekg(0, std::ios::end);
        textOfDocument.resize(static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)));
        in.seekg(0);
        // A short read leaves the stream failed, and that is reported with the current errno.
        in.read(textOfDocument.data(), static_cast<std::streamsize>(textOfDocument.size()));
        if (!in)
            return fail("Could not read " + path + ": " + util::osError(errno));
    } else {
        library::CommandBus bus(library::makeCommandTable());
        library::Answer answer = bus.call("load_data", Json::object());
        if (!answer)
            return fail(answer.error());
        // An answer that is not a string leaves the text empty, so it loads as an empty tree, the
        // same as a library with nothing stored.
        if (answer->is_string())
            textOfDocument = std::move(answer->get_ref<Json::string_t&>());
    }
    if (textOfDocument.empty())
        return Json::object(); // nothing stored yet: an empty tree
    // The depth limit bounds nesting. A parse failure, or valid JSON that is not an object (for
    // example a top-level array), is an error rather than an empty tree.
    std::optional<Json> doc = model::readJsonOnce(std::move(textOfDocument), model::kMaxDocumentDepth);
    if (!doc || !doc->is_object())
        return fail("The library document is not a JSON object.");
    return std::move(*doc);
}

// The whole string must be a non-negative decimal int. "12" gives 12. "12a" stops early, so `end`
// falls short and the result is nullopt. "-3" parses but is rejected by `n < 0`. "+5" fails
// because from_chars takes no plus sign. A value too big for int sets `ec` and is rejected.
std::optional<int> wholeNumber(const std::string& v) {
    int n = -1;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    if (ec != std::errc() || end != v.data() + v.size() || n < 0)
        return std::nullopt;
    return n;
}

int runKinship(const std::vector<std::string>& args, Io& io) {
    // The command takes at most one argument, and it must not start with "--"; `rfind("--", 0) ==
    // 0` is a prefix test. A lone "-" passes the test and is treated as a file path.
    if (args.size() > 1 || (!args.empty() && args[0].rfind("--", 0) == 0)) {
        io.err << "usage: kinhaven-cli kinship [FILE]\n";
        return ExitBadArguments;
    }
    auto doc = loadDocument(args.empty() ? "" : args[0]);
    if (!doc) {
        io.err << doc.error() << "\n";
        return ExitFailed;
    }
    // These are statics so that the references `member` returns stay valid after this statement.
    static const Json emptyList = Json::array(), emptyObject = Json::object();
    const Json& people = member(*doc, "people", emptyList);
    const Json self = family::selfPerson(member(*doc, "profile", emptyObject));
    auto labels = family::kinshipLabelsForSelf(self, people, member(*doc, "relationships", emptyList));

    // Keys are appended without a search: finding a key in an ordered object is a linear scan.
    Json out = Json::object();
    // The views point at keys inside `labels`, which lives until the end of the function. They
    // stop a person id that appears twice in `people` from reaching `appendNewKey` twice. Output
    // follows the order of `people`, and people without a label are left out.
    std::unordered_set<std::string_view> written;
    // If `people` is missing or is not an array, the command prints an empty object.
    if (people.is_array())
        for (const auto& p : people) {
            const auto& id = model::textField(p, "id");
            auto it = labels.find(id);
            if (it != labels.end() && written.insert(it->first).second)
                appendNewKey(out, it->first, it->second);
        }
    print(io, out);
    return ExitOk;
}

int runChart(const std::vector<std::string>& args, Io& io) {
    static const char* usage =
        "usage: kinhaven-cli chart [FILE] --side birth|adoptive|foster|both [--max-gen N] [--no-cousins] "
        "[--collapsed ID,...]\n";
    std::string path, side;
    family::ChartFilter filter;
    std::set<std::string> collapsed;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // An option given last, with no value after it, fails its own branch. Because it starts
        // with "--", it also fails the path branch and ends at the usage error.
        bool hasValue = i + 1 < args.size();
        if (a == "--side" && hasValue) {
            side = args[++i];
        } else if (a == "--max-gen" && hasValue) {
            const std::string& v = args[++i];
            // A value of 0 is accepted. Anything `wholeNumber` rejects stops the command before
            // the document is loaded.
            filter.maxGenerations = wholeNumber(v);
            if (!filter.maxGenerations) {
                io.err << "--max-gen needs a whole number of 0 or more, not '" << v << "'\n";
                return ExitBadArguments;
            }
        } else if (a == "--no-cousins") {
            filter.showCousins = false;
        } else if (a == "--collapsed" && hasValue) {
            // Empty pieces are skipped, and the set drops repeats: "a,,b,a," collects {a, b}.
            std::stringstream list(args[++i]);
            for (std::string id; std::getline(list, id, ',');)
                if (!id.empty())
                    collapsed.insert(id);
        } else if (a.rfind("--", 0) != 0 && path.empty()) {
            path = a;
        } else {
            io.err << usage;
            return ExitBadArguments;
        }
    }
    // `side` has no default, so leaving out --side fails here.
    if (side != "birth" && side != "adoptive" && side != "foster" && side != "both") {
        io.err << usage;
        return ExitBadArguments;
    }
    // The document is loaded only after every argument has been checked, so bad arguments never
    // read a file or the library.
    auto doc = loadDocument(path);
    if (!doc) {
        io.err << doc.error() << "\n";
        return ExitFailed;
    }
    static const Json emptyList = Json::array(), emptyObject = Json::object();
    family::ChartInput input(member(*doc, "profile", emptyObject), member(*doc, "people", emptyList),
                             member(*doc, "relationships", emptyList));
    input.side = side;
    input.filter = filter;
    input.collapsed = std::move(collapsed);
    auto chart = family::buildChart(input);
    // On a terminal the chart is built as a Json value so it can be indented. Otherwise
    // `writeChartJson` writes the nodes and edges to the stream directly.
    if (io.outIsTerminal) {
        print(io, family::chartToJson(chart.nodes, chart.edges));
    } else {
        family::writeChartJson(io.out, chart.nodes, chart.edges);
        io.out.flush();
    }
    return ExitOk;
}

} // namespace kh::cli
