// Sides come from two breadth-first searches from the home individual's adoptive and then birth
// parents; labels from the kinship tables over the file's families.
#include "core/gedcom/import_plan.h"

#include "core/family/kinship.h"

#include <deque>

namespace kh::gedcom {

namespace {

// The individuals linked to one individual, by position in the file.
class FileGraph {
public:
    explicit FileGraph(const ParsedFile& file)
        : file_(file) {}

    int indexOf(const std::optional<std::string>& tag) const {
        if (!tag)
            return -1;
        const auto it = file_.individualIndex.find(*tag);
        return it == file_.individualIndex.end() ? -1 : static_cast<int>(it->second);
    }

    // Parents from child-of families that are not adoptive for the individual, children (except
    // those adopted into the family) and partners.
    template <class F> void forEachNeighbour(std::size_t i, F&& f) const {
        const Individual& p = file_.individuals[i];
        for (const auto& famTag : p.childOf.items()) {
            const Family* fam = file_.family(famTag);
            if (!fam || p.isAdoptiveIn(famTag))
                continue;
            visit(indexOf(fam->husband), f);
            visit(indexOf(fam->wife), f);
        }
        for (const auto& famTag : p.spouseIn.items()) {
            const Family* fam = file_.family(famTag);
            if (!fam)
                continue;
            for (const auto& childTag : fam->children) {
                const int c = indexOf(childTag);
                if (c >= 0 && !file_.individuals[c].isAdoptiveIn(famTag))
                    f(static_cast<std::size_t>(c));
            }
        }
        forEachPartner(i, f);
    }

    template <class F> void forEachPartner(std::size_t i, F&& f) const {
        const Individual& p = file_.individuals[i];
        for (const auto& famTag : p.spouseIn.items()) {
            const Family* fam = file_.family(famTag);
            if (!fam)
                continue;
            for (const auto* spouse : {&fam->husband, &fam->wife}) {
                const int s = indexOf(*spouse);
                if (s >= 0 && static_cast<std::size_t>(s) != i)
                    f(static_cast<std::size_t>(s));
            }
        }
    }

private:
    template <class F> static void visit(int i, F& f) {
        if (i >= 0)
            f(static_cast<std::size_t>(i));
    }

    const ParsedFile& file_;
};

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
    const auto words = splitAtBlanks(p.given);
    NewPerson person;
    person.group = side == FileSide::Adoptive ? "adoptive" : "birth";
    if (!words.empty())
        person.givenName = words.front();
    person.middleName = joinWords(words, 1);
    person.familyName = p.surname;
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
    std::string display = p.given;
    if (!p.surname.empty())
        display += (display.empty() ? "" : " ") + p.surname;
    put("displayName", display);
    if (p.sex != "unknown")
        put("sex", p.sex);
    put("birthDate", p.birth);
    put("birthCountry", p.place);
    return patch;
}

} // namespace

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

std::vector<FileSide> fileSides(const ParsedFile& file, std::size_t home) {
    const FileGraph graph(file);
    const std::size_t n = file.individuals.size();
    std::vector<FileSide> side(n, FileSide::None);
    std::vector<char> visited(n, 0);
    visited[home] = 1;
    const Individual& self = file.individuals[home];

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
        for (const auto& famTag : self.childOf.items()) {
            if (self.isAdoptiveIn(famTag) != adoptive)
                continue;
            if (const Family* fam = file.family(famTag)) {
                for (const auto* parent : {&fam->husband, &fam->wife})
                    if (const int i = graph.indexOf(*parent); i >= 0)
                        reach(static_cast<std::size_t>(i));
            }
        }
        while (!queue.empty()) {
            const std::size_t i = queue.front();
            queue.pop_front();
            graph.forEachNeighbour(i, reach);
        }
    };
    search(true);
    search(false);

    // Siblings through the home individual's own child-of families.
    for (const auto& famTag : self.childOf.items()) {
        const Family* fam = file.family(famTag);
        if (!fam)
            continue;
        for (const auto& childTag : fam->children) {
            const int c = graph.indexOf(childTag);
            if (c >= 0 && static_cast<std::size_t>(c) != home && side[c] == FileSide::None)
                side[c] = self.isAdoptiveIn(famTag) ? FileSide::Adoptive : FileSide::Birth;
        }
    }

    // Partners take the side of their first partner that has one, in one pass in file order.
    for (std::size_t i = 0; i < n; ++i) {
        if (i == home || side[i] != FileSide::None)
            continue;
        bool done = false;
        graph.forEachPartner(i, [&](std::size_t s) {
            if (!done && side[s] != FileSide::None) {
                side[i] = side[s];
                done = true;
            }
        });
    }
    for (std::size_t i = 0; i < n; ++i)
        if (i != home && side[i] == FileSide::None)
            side[i] = FileSide::Birth;
    return side;
}

std::string adjustLabel(const std::string& label, const std::string& kind, FileSide side) {
    std::string out = label;
    const bool adoptive = side == FileSide::Adoptive;
    if (adoptive && equalsIgnoringCase(std::string_view(out).substr(0, 5), "half-"))
        out.erase(0, 5);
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
    const auto homeIt = file.individualIndex.find(homeTag);
    if (homeIt == file.individualIndex.end())
        return plan;
    const std::size_t home = homeIt->second;
    plan.home = homeTag;
    plan.homeProfile = homeProfilePatch(file.individuals[home]);

    const std::vector<FileSide> sides = fileSides(file, home);

    std::vector<family::GedcomIndividual> individuals;
    individuals.reserve(file.individuals.size());
    for (const auto& p : file.individuals)
        individuals.push_back({p.tag, p.sex});
    std::vector<family::GedcomFamily> families;
    families.reserve(file.families.size());
    for (const auto& f : file.families)
        families.push_back({f.husband.value_or(""), f.wife.value_or(""), f.children});
    const auto labels = family::gedcomKinshipLabels(homeTag, individuals, families);

    plan.people.reserve(file.individuals.size());
    for (std::size_t i = 0; i < file.individuals.size(); ++i) {
        if (i == home)
            continue;
        const Individual& p = file.individuals[i];
        std::string label = "Relative";
        std::string kind = "other";
        if (const auto it = labels.find(p.tag); it != labels.end()) {
            label = it->second.label;
            kind = it->second.kind;
        }
        plan.people.push_back({p.tag, newPersonRecord(p, sides[i], adjustLabel(label, kind, sides[i]))});
    }

    // Every individual of the file is either the home individual or imported.
    const auto imported = [&](const std::optional<std::string>& tag) {
        return tag && file.individualIndex.count(*tag) > 0;
    };
    for (const auto& f : file.families) {
        if (imported(f.husband) && imported(f.wife) && *f.husband != *f.wife)
            plan.partners.push_back(
                {*f.husband, *f.wife, f.married, f.divorced, f.marriageDate, f.divorceDate});
    }
    for (const auto& f : file.families) {
        for (const auto* parent : {&f.husband, &f.wife}) {
            if (!imported(*parent))
                continue;
            for (const auto& child : f.children)
                if (imported(child) && child != **parent)
                    plan.parentChild.push_back({**parent, child});
        }
    }
    return plan;
}

Json planToJson(const ImportPlan& plan) {
    Json out = Json::object();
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
