// Sides come from two breadth-first searches from the home individual's adoptive and then birth
// parents; labels from the kinship tables over the file's families.
#include "core/gedcom/import_plan.h"

#include "core/family/kinship.h"

#include <deque>
#include <span>

namespace kh::gedcom {

namespace {

// A family member's tag, empty when the family names none.
std::string_view tagOf(const std::optional<std::string>& tag) {
    // The view points into the optional's string, so it is valid only while that optional lives.
    return tag ? std::string_view(*tag) : std::string_view();
}

// The file's links by position, resolved once: each family's members found by their tags, and
// each individual's families. Looking tags up at every step of the searches instead made a big
// file's plan grow faster than the file (every lookup lands somewhere else in a big table).
class FileGraph {
public:
    struct Child {
        int at;       // -1 when no individual has the tag
        bool adopted; // adopted into this family
    };
    struct ChildOf {
        int family;
        bool adoptive;
    };

    // Works in two passes. The first resolves family members to individual positions; the second
    // resolves each individual's family tags to family positions. Each lookup result is read back
    // in the exact order its tag was pushed, using the cursor next.
    explicit FileGraph(const ParsedFile& file) {
        // Every tag is looked up in one go, so that later ones are fetched while earlier ones
        // are found.
        std::vector<std::string_view> tags;
        for (const Family& fam : file.families) {
            tags.push_back(tagOf(fam.husband));
            tags.push_back(tagOf(fam.wife));
            tags.insert(tags.end(), fam.children.begin(), fam.children.end());
        }
        // members holds two entries per family, then one per child, in the same order as the tags
        // pushed above.
        const std::vector<int> members = file.individualIndex.findAll(tags);
        const std::size_t families = file.families.size();
        husband_.reserve(families);
        wife_.reserve(families);
        childStart_.reserve(families + 1);
        // childStart_ has one offset per family plus a final end offset, so the children of family
        // k sit at childStart_[k] up to childStart_[k+1].
        childStart_.push_back(0);
        std::size_t next = 0;
        for (const Family& fam : file.families) {
            husband_.push_back(members[next++]);
            wife_.push_back(members[next++]);
            for (std::size_t k = 0; k < fam.children.size(); ++k) {
                const int c = members[next++];
                // adopted is read only for children that resolved, from the child's own record of
                // this family's tag.
                children_.push_back({c, c >= 0 && file.individuals[std::size_t(c)].isAdoptiveIn(fam.tag)});
            }
            childStart_.push_back(children_.size());
        }

        tags.clear();
        for (const Individual& p : file.individuals) {
            tags.insert(tags.end(), p.childOf.items().begin(), p.childOf.items().end());
            tags.insert(tags.end(), p.spouseIn.items().begin(), p.spouseIn.items().end());
        }
        // A tag for a family the file lacks resolves negative and gets no entry below. next still
        // moves past it so that the reads stay in step with joined.
        const std::vector<int> joined = file.familyIndex.findAll(tags);
        const std::size_t n = file.individuals.size();
        childOfStart_.reserve(n + 1);
        spouseInStart_.reserve(n + 1);
        childOfStart_.push_back(0);
        spouseInStart_.push_back(0);
        next = 0;
        // Each individual's childOf tags must be read before their spouseIn tags, exactly as they
        // were pushed; otherwise entries of joined would be matched to the wrong tags.
        for (const Individual& p : file.individuals) {
            for (const auto& tag : p.childOf.items())
                if (const int family = joined[next++]; family >= 0)
                    childOf_.push_back({family, p.isAdoptiveIn(tag)});
            for (std::size_t k = 0; k < p.spouseIn.items().size(); ++k)
                if (const int family = joined[next++]; family >= 0)
                    spouseIn_.push_back(family);
            childOfStart_.push_back(childOf_.size());
            spouseInStart_.push_back(spouseIn_.size());
        }
    }

    int husband(int family) const { return husband_[std::size_t(family)]; }
    int wife(int family) const { return wife_[std::size_t(family)]; }
    // All three lists use the same offset layout. For example, childStart_ = {0, 2, 2, 5} gives
    // family 1 no children and family 2 children 2 to 4.
    std::span<const Child> children(int family) const {
        return range(children_, childStart_, std::size_t(family));
    }
    // The families an individual is a child of (those the file has), in the order given.
    std::span<const ChildOf> childOf(std::size_t i) const { return range(childOf_, childOfStart_, i); }
    std::span<const int> spouseIn(std::size_t i) const { return range(spouseIn_, spouseInStart_, i); }

    // Parents from child-of families that are not adoptive for the individual, children (except
    // those adopted into the family) and partners.
    template <class F> void forEachNeighbour(std::size_t i, F&& f) const {
        // Adoptive child-of families are skipped, so the search never moves from an individual to
        // their adoptive parents. Children adopted into a family are skipped in the same way
        // below.
        for (const ChildOf& family : childOf(i)) {
            if (family.adoptive)
                continue;
            visit(husband(family.family), f);
            visit(wife(family.family), f);
        }
        for (const int family : spouseIn(i))
            for (const Child& child : children(family))
                if (child.at >= 0 && !child.adopted)
                    f(static_cast<std::size_t>(child.at));
        forEachPartner(i, f);
    }

    // A family yields no partner when its other spouse is missing or is the individual themselves.
    template <class F> void forEachPartner(std::size_t i, F&& f) const {
        for (const int family : spouseIn(i))
            for (const int s : {husband(family), wife(family)})
                if (s >= 0 && static_cast<std::size_t>(s) != i)
                    f(static_cast<std::size_t>(s));
    }

private:
    template <class T>
    static std::span<const T> range(const std::vector<T>& items, const std::vector<std::size_t>& start,
                                    std::size_t k) {
        // start must hold one more entry than there are groups.
        return std::span<const T>(items.data() + start[k], start[k + 1] - start[k]);
    }
    template <class F> static void visit(int i, F& f) {
        if (i >= 0)
            f(static_cast<std::size_t>(i));
    }

    std::vector<int> husband_, wife_;
    std::vector<Child> children_;
    std::vector<std::size_t> childStart_;
    std::vector<ChildOf> childOf_;
    std::vector<std::size_t> childOfStart_;
    std::vector<int> spouseIn_;
    std::vector<std::size_t> spouseInStart_;
};

// Only ASCII letters are folded.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) {
            return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// Splits on ASCII whitespace. Runs of blanks, and leading or trailing ones, produce no empty
// words.
std::vector<std::string> splitAtBlanks(const std::string& text) {
    std::vector<std::string> words;
    std::string current;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
            if (!current.empty())
                words.push_back(std::move(current));
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty())
        words.push_back(std::move(current));
    return words;
}

// Words before from are skipped; a from past the end gives an empty string.
std::string joinWords(const std::vector<std::string>& words, std::size_t from) {
    std::string out;
    for (std::size_t i = from; i < words.size(); ++i) {
        if (!out.empty())
            out += ' ';
        out += words[i];
    }
    return out;
}

NewPerson newPersonRecord(const Individual& p, FileSide side, std::string label) {
    // The first word of the given names becomes the given name and the remaining words the middle
    // name. For example, "Anna  Maria Luise" gives "Anna" and "Maria Luise".
    const auto words = splitAtBlanks(p.given);
    NewPerson person;
    person.group = side == FileSide::Adoptive ? "adoptive" : "birth";
    if (!words.empty())
        person.givenName = words.front();
    person.middleName = joinWords(words, 1);
    person.familyName = p.surname;
    // Other names are joined with "; " between them.
    for (const auto& other : p.otherNames) {
        if (!person.alternativeNames.empty())
            person.alternativeNames += "; ";
        person.alternativeNames += other;
    }
    person.displayRelationship = std::move(label);
    person.sex = p.sex;
    person.birthDate = p.birth;
    person.deathDate = p.death;
    person.location = p.place;
    person.notes = p.note;
    return person;
}

// The profile fields the home individual fills when the user asks for it; only non-empty ones.
Json homeProfilePatch(const Individual& p) {
    Json patch = Json::object();
    const auto put = [&](const char* key, const std::string& value) {
        if (!value.empty())
            patch[key] = value;
    };
    put("givenName", p.given);
    put("familyName", p.surname);
    // Given name and surname are joined by a space, with no space when either part is empty.
    std::string display = p.given;
    if (!p.surname.empty())
        display += (display.empty() ? "" : " ") + p.surname;
    put("displayName", display);
    // A sex of "unknown" is not written into the patch.
    if (p.sex != "unknown")
        put("sex", p.sex);
    put("birthDate", p.birth);
    put("birthCountry", p.place);
    return patch;
}

} // namespace

// Appends to the object's underlying storage in a fixed key order. The reserve of 13 matches the
// thirteen fields appended.
Json NewPerson::toJson() const {
    Json person(Json::value_t::object);
    auto& fields = person.get_ref<Json::object_t&>();
    fields.reserve(13);
    fields.emplace_back("group", group);
    fields.emplace_back("givenName", givenName);
    fields.emplace_back("middleName", middleName);
    fields.emplace_back("familyName", familyName);
    fields.emplace_back("alternativeNames", alternativeNames);
    fields.emplace_back("displayRelationship", displayRelationship);
    fields.emplace_back("sex", sex);
    fields.emplace_back("birthDate", birthDate);
    fields.emplace_back("deathDate", deathDate);
    fields.emplace_back("location", location);
    fields.emplace_back("status", "possible");
    fields.emplace_back("isPlaceholder", false);
    fields.emplace_back("notes", notes);
    return person;
}

namespace {

std::vector<FileSide> sidesOf(const ParsedFile& file, const FileGraph& graph, std::size_t home) {
    const std::size_t n = file.individuals.size();
    std::vector<FileSide> side(n, FileSide::None);
    std::vector<char> visited(n, 0);
    // Home is marked visited before either search starts, so no search passes through it and it
    // keeps FileSide::None.
    visited[home] = 1;

    // Each search starts from the home individual's parents in child-of families of the given
    // kind, then spreads outward through forEachNeighbour.
    const auto search = [&](bool adoptive) {
        const FileSide mark = adoptive ? FileSide::Adoptive : FileSide::Birth;
        std::deque<std::size_t> queue;
        const auto reach = [&](std::size_t i) {
            if (visited[i])
                return;
            visited[i] = 1;
            side[i] = mark;
            queue.push_back(i);
        };
        for (const auto& family : graph.childOf(home)) {
            if (family.adoptive != adoptive)
                continue;
            for (const int i : {graph.husband(family.family), graph.wife(family.family)})
                if (i >= 0)
                    reach(static_cast<std::size_t>(i));
        }
        while (!queue.empty()) {
            const std::size_t i = queue.front();
            queue.pop_front();
            graph.forEachNeighbour(i, reach);
        }
    };
    // visited is shared between the searches and the adoptive search runs first, so anyone
    // reachable from both sides ends up Adoptive.
    search(true);
    search(false);

    // Siblings through the home individual's own child-of families.
    for (const auto& family : graph.childOf(home)) {
        // Only children the searches did not reach get a side here, taken from whether the home
        // individual's own family is adoptive.
        for (const auto& child : graph.children(family.family)) {
            const int c = child.at;
            if (c >= 0 && static_cast<std::size_t>(c) != home && side[std::size_t(c)] == FileSide::None)
                side[std::size_t(c)] = family.adoptive ? FileSide::Adoptive : FileSide::Birth;
        }
    }

    // Partners take the side of their first partner that has one, in one pass in file order.
    for (std::size_t i = 0; i < n; ++i) {
        if (i == home || side[i] != FileSide::None)
            continue;
        bool done = false;
        // A partner can take a side set earlier in this loop, but not one set later in it.
        graph.forEachPartner(i, [&](std::size_t s) {
            if (!done && side[s] != FileSide::None) {
                side[i] = side[s];
                done = true;
            }
        });
    }
    // Anyone still without a side becomes Birth, including individuals not connected to home; home
    // itself stays None.
    for (std::size_t i = 0; i < n; ++i)
        if (i != home && side[i] == FileSide::None)
            side[i] = FileSide::Birth;
    return side;
}

// The file's people and families by position for the kinship labels. Members no individual has
// the tag of are people of their own, numbered after the individuals in the order they are met.
family::GedcomTree kinshipTree(const ParsedFile& file, const FileGraph& graph, std::size_t home) {
    family::GedcomTree tree;
    tree.self = home;
    tree.sex.reserve(file.individuals.size());
    for (const Individual& p : file.individuals)
        tree.sex.push_back(p.sex);
    // Unrecorded tags are numbered from individuals.size() upward in the order they are met, and a
    // tag seen again reuses its number. For example, with 10 individuals, the first unknown tag
    // gets 10 and the next new one gets 11.
    std::unordered_map<std::string_view, int> unrecorded;
    const auto member = [&](int at, std::string_view tag) {
        // A resolved member keeps its position, and an absent member (empty tag) keeps its
        // negative value.
        if (at >= 0 || tag.empty())
            return at;
        const auto [it, added] =
            unrecorded.emplace(tag, static_cast<int>(file.individuals.size() + unrecorded.size()));
        return it->second;
    };
    const std::size_t families = file.families.size();
    tree.husband.reserve(families);
    tree.wife.reserve(families);
    tree.childStart.reserve(families + 1);
    tree.childStart.push_back(0);
    for (std::size_t k = 0; k < families; ++k) {
        const Family& f = file.families[k];
        tree.husband.push_back(member(graph.husband(int(k)), tagOf(f.husband)));
        tree.wife.push_back(member(graph.wife(int(k)), tagOf(f.wife)));
        const auto children = graph.children(int(k));
        for (std::size_t c = 0; c < children.size(); ++c)
            tree.children.push_back(member(children[c].at, f.children[c]));
        tree.childStart.push_back(tree.children.size());
    }
    tree.unrecorded = unrecorded.size();
    return tree;
}

} // namespace

std::vector<FileSide> fileSides(const ParsedFile& file, std::size_t home) {
    // Builds a new FileGraph on each call.
    return sidesOf(file, FileGraph(file), home);
}

std::string adjustLabel(const std::string& label, const std::string& kind, FileSide side) {
    std::string out = label;
    const bool adoptive = side == FileSide::Adoptive;
    // On the adoptive side, a leading "half-" in any case is removed. For example, "Half-Sister"
    // becomes "Sister" and then "Adoptive Sister".
    if (adoptive && equalsIgnoringCase(std::string_view(out).substr(0, 5), "half-"))
        out.erase(0, 5);
    // Only blood labels that match a listed word, ignoring case, get a prefix; every other label
    // is returned as it is. For example, "brother" on the birth side becomes "Birth brother".
    if (kind == "blood") {
        static constexpr std::string_view kMarked[] = {"Father",       "Mother",      "Parent",
                                                       "Brother",      "Sister",      "Sibling",
                                                       "Half-Brother", "Half-Sister", "Half-Sibling"};
        for (const auto word : kMarked) {
            if (equalsIgnoringCase(out, word))
                return (adoptive ? "Adoptive " : "Birth ") + out;
        }
    }
    return out;
}

ImportPlan planImport(const ParsedFile& file, const std::string& homeTag) {
    ImportPlan plan;
    // An unknown home tag gives an empty plan with no home set.
    const int homeAt = file.individualIndex.find(homeTag);
    if (homeAt < 0)
        return plan;
    const auto home = static_cast<std::size_t>(homeAt);
    plan.home = homeTag;
    plan.homeProfile = homeProfilePatch(file.individuals[home]);

    const FileGraph graph(file);
    const std::vector<FileSide> sides = sidesOf(file, graph, home);

    // Labels are read by individual position, the same indexing as sides.
    const std::vector<family::KinshipLabel> labels =
        family::gedcomKinshipLabels(kinshipTree(file, graph, home));
    plan.people.reserve(file.individuals.size());
    // The home individual is left out of people; prepareImport maps home to the profile instead.
    for (std::size_t i = 0; i < file.individuals.size(); ++i) {
        if (i == home)
            continue;
        const Individual& p = file.individuals[i];
        plan.people.push_back(
            {p.tag, newPersonRecord(p, sides[i], adjustLabel(labels[i].label, labels[i].kind, sides[i]))});
    }

    // Every individual of the file is either the home individual or imported.
    // (An individual of the file is found by one tag only, so two members are the same
    // individual exactly when their tags are the same.)
    for (std::size_t k = 0; k < file.families.size(); ++k) {
        const Family& f = file.families[k];
        const int husband = graph.husband(int(k)), wife = graph.wife(int(k));
        // A partner pair needs both spouses resolved and distinct. The pair refers to them by
        // their tags in the file.
        if (husband >= 0 && wife >= 0 && husband != wife)
            plan.partners.push_back(
                {*f.husband, *f.wife, f.married, f.divorced, f.marriageDate, f.divorceDate});
    }
    for (std::size_t k = 0; k < file.families.size(); ++k) {
        const Family& f = file.families[k];
        const auto children = graph.children(int(k));
        // Each resolved parent gets a link to each resolved child other than themselves, by tag.
        // Whether the child was adopted is not carried on these links.
        for (const auto& [parent, at] :
             {std::pair(&f.husband, graph.husband(int(k))), std::pair(&f.wife, graph.wife(int(k)))}) {
            if (at < 0)
                continue;
            for (std::size_t c = 0; c < children.size(); ++c)
                if (children[c].at >= 0 && children[c].at != at)
                    plan.parentChild.push_back({**parent, f.children[c]});
        }
    }
    return plan;
}

Json planToJson(const ImportPlan& plan) {
    Json out = Json::object();
    // Written as null when the plan has no home.
    out["home"] = plan.home ? Json(*plan.home) : Json(nullptr);
    Json people = Json::array();
    for (const auto& p : plan.people)
        people.push_back({{"tag", p.tag}, {"person", p.person.toJson()}});
    out["people"] = std::move(people);
    Json partners = Json::array();
    for (const auto& p : plan.partners) {
        Json pair = {
            {"husband", p.husband}, {"wife", p.wife}, {"married", p.married}, {"divorced", p.divorced}};
        if (p.marriageDate)
            pair["marriageDate"] = *p.marriageDate;
        if (p.divorceDate)
            pair["divorceDate"] = *p.divorceDate;
        partners.push_back(std::move(pair));
    }
    out["partners"] = std::move(partners);
    Json parentChild = Json::array();
    for (const auto& p : plan.parentChild)
        parentChild.push_back({{"parent", p.parent}, {"child", p.child}});
    out["parentChild"] = std::move(parentChild);
    return out;
}

} // namespace kh::gedcom
