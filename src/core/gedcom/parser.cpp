// The reader is driven by two tag tables, one for individuals and one for families: each row names
// the level and tag it reads and the handler that applies it, so the tables read as the grammar.
#include "core/gedcom/parser.h"

#include "core/gedcom/decode.h"
#include "core/gedcom/lines.h"

#include <array>

namespace kh::gedcom {

bool OrderedSet::insert(const std::string& value) {
    if (contains(value))
        return false;
    items_.push_back(value);
    if (!index_.empty())
        index_.insert(value);
    else if (items_.size() > 16)
        index_.insert(items_.begin(), items_.end());
    return true;
}

bool OrderedSet::contains(const std::string& value) const {
    if (!index_.empty())
        return index_.count(value) > 0;
    for (const auto& item : items_)
        if (item == value)
            return true;
    return false;
}

const Individual* ParsedFile::individual(const std::string& tag) const {
    const auto it = individualIndex.find(tag);
    return it == individualIndex.end() ? nullptr : &individuals[it->second];
}

const Family* ParsedFile::family(const std::string& tag) const {
    const auto it = familyIndex.find(tag);
    return it == familyIndex.end() ? nullptr : &families[it->second];
}

namespace {

enum class Context { None, Birth, Death, Note, Marriage, Divorce };

struct ReadState {
    ParsedFile& file;
    Individual* person = nullptr;
    Family* family = nullptr;
    Context context = Context::None;
    std::string currentChildOf; // the family of the open level-1 FAMC, empty when none
};

using PersonHandler = void (*)(ReadState&, Individual&, std::string_view value);
using FamilyHandler = void (*)(ReadState&, Family&, std::string_view value);

template <class Handler> struct TagRow {
    int level;
    std::string_view tag;
    Handler handler;
};

bool containsAdopt(std::string_view value) {
    static constexpr std::string_view word = "adopt";
    for (std::size_t i = 0; i + word.size() <= value.size(); ++i) {
        std::size_t k = 0;
        while (k < word.size() && (value[i + k] | 0x20) == word[k])
            ++k;
        if (k == word.size())
            return true;
    }
    return false;
}

void readName(ReadState&, Individual& p, std::string_view value) {
    std::string_view given = value;
    std::string_view surname;
    if (const auto slash = value.find('/'); slash != std::string_view::npos) {
        given = value.substr(0, slash);
        surname = value.substr(slash + 1);
        surname = surname.substr(0, surname.find('/'));
    }
    given = trimText(given);
    surname = trimText(surname);
    if (!given.empty())
        p.given = given;
    if (!surname.empty())
        p.surname = surname;
}

void readSex(ReadState&, Individual& p, std::string_view value) {
    p.sex = (value == "M" || value == "m") ? "male" : (value == "F" || value == "f") ? "female" : "unknown";
}

void openBirth(ReadState& s, Individual&, std::string_view) {
    s.context = Context::Birth;
}

void openDeath(ReadState& s, Individual&, std::string_view) {
    s.context = Context::Death;
}

void readChildOf(ReadState& s, Individual& p, std::string_view value) {
    if (value.empty())
        return;
    s.currentChildOf = value;
    p.childOf.insert(s.currentChildOf);
}

void readSpouseIn(ReadState&, Individual& p, std::string_view value) {
    if (!value.empty())
        p.spouseIn.insert(std::string(value));
}

void readNote(ReadState& s, Individual& p, std::string_view value) {
    s.context = Context::Note;
    if (!value.empty() && value.front() == '@')
        return; // a pointer to a shared note record
    if (p.note.empty()) {
        p.note = value;
    } else {
        p.note += '\n';
        p.note += value;
    }
}

void readContinuation(ReadState& s, Individual& p, std::string_view value) {
    if (s.context != Context::Note)
        return;
    p.note += '\n';
    p.note += value;
}

void readConcatenation(ReadState& s, Individual& p, std::string_view value) {
    if (s.context == Context::Note)
        p.note += value;
}

void readEventDate(ReadState& s, Individual& p, std::string_view value) {
    if (s.context == Context::Birth)
        p.birth = value;
    else if (s.context == Context::Death)
        p.death = value;
}

void readPlace(ReadState& s, Individual& p, std::string_view value) {
    if (s.context == Context::Birth && p.place.empty())
        p.place = value;
}

void readGivenPart(ReadState&, Individual& p, std::string_view value) {
    if (p.given.empty())
        p.given = value;
}

void readSurnamePart(ReadState&, Individual& p, std::string_view value) {
    if (p.surname.empty())
        p.surname = value;
}

void readPedigree(ReadState& s, Individual& p, std::string_view value) {
    if (!s.currentChildOf.empty() && containsAdopt(value))
        p.adoptiveChildOf.insert(s.currentChildOf);
}

constexpr std::array<TagRow<PersonHandler>, 14> kIndividualTags = {{
    {1, "NAME", readName},
    {1, "SEX", readSex},
    {1, "BIRT", openBirth},
    {1, "DEAT", openDeath},
    {1, "FAMC", readChildOf},
    {1, "FAMS", readSpouseIn},
    {1, "NOTE", readNote},
    {2, "CONT", readContinuation},
    {2, "CONC", readConcatenation},
    {2, "DATE", readEventDate},
    {2, "PLAC", readPlace},
    {2, "GIVN", readGivenPart},
    {2, "SURN", readSurnamePart},
    {2, "PEDI", readPedigree},
}};

void readHusband(ReadState&, Family& f, std::string_view value) {
    f.husband = value;
}

void readWife(ReadState&, Family& f, std::string_view value) {
    f.wife = value;
}

void readChild(ReadState&, Family& f, std::string_view value) {
    if (!value.empty())
        f.children.emplace_back(value);
}

void openMarriage(ReadState& s, Family& f, std::string_view) {
    f.married = true;
    s.context = Context::Marriage;
}

void openDivorce(ReadState& s, Family& f, std::string_view) {
    f.divorced = true;
    s.context = Context::Divorce;
}

void readFamilyDate(ReadState& s, Family& f, std::string_view value) {
    if (s.context == Context::Marriage && !f.marriageDate)
        f.marriageDate = value;
    else if (s.context == Context::Divorce && !f.divorceDate)
        f.divorceDate = value;
}

constexpr std::array<TagRow<FamilyHandler>, 6> kFamilyTags = {{
    {1, "HUSB", readHusband},
    {1, "WIFE", readWife},
    {1, "CHIL", readChild},
    {1, "MARR", openMarriage},
    {1, "DIV", openDivorce},
    {2, "DATE", readFamilyDate},
}};

template <class Row, std::size_t N>
const Row* findRow(const std::array<Row, N>& table, int level, std::string_view tag) {
    for (const auto& row : table)
        if (row.level == level && row.tag == tag)
            return &row;
    return nullptr;
}

// Tags are short; longer ones match nothing in the tables and need no upper-casing.
std::string_view upperTag(std::string_view tag, std::array<char, 8>& buffer) {
    if (tag.size() > buffer.size())
        return {};
    for (std::size_t i = 0; i < tag.size(); ++i) {
        const char c = tag[i];
        buffer[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return {buffer.data(), tag.size()};
}

template <class Record>
Record& startRecord(std::vector<Record>& records, std::unordered_map<std::string, std::size_t>& index,
                    std::string_view xref) {
    std::string tag(xref);
    const auto [it, isNew] = index.emplace(tag, records.size());
    if (isNew) {
        records.emplace_back();
    } else {
        records[it->second] = Record{}; // the later record wins, in the place of the first
    }
    Record& record = records[it->second];
    record.tag = std::move(tag);
    return record;
}

void readOneLine(ReadState& s, const Line& line) {
    std::array<char, 8> buffer;
    const std::string_view tag = upperTag(line.tag, buffer);
    if (line.level == 0) {
        s.person = nullptr;
        s.family = nullptr;
        s.context = Context::None;
        s.currentChildOf.clear();
        if (line.xref.empty())
            return;
        if (tag == "INDI")
            s.person = &startRecord(s.file.individuals, s.file.individualIndex, line.xref);
        else if (tag == "FAM")
            s.family = &startRecord(s.file.families, s.file.familyIndex, line.xref);
        return;
    }
    if (line.level > 2 || (!s.person && !s.family))
        return;
    if (line.level == 1) {
        s.context = Context::None;
        s.currentChildOf.clear();
    }
    if (s.person) {
        if (const auto* row = findRow(kIndividualTags, line.level, tag))
            row->handler(s, *s.person, line.value);
    } else if (const auto* row = findRow(kFamilyTags, line.level, tag)) {
        row->handler(s, *s.family, line.value);
    }
}

// Every child-of family named by an individual lists that individual among its children.
void completeFamilies(ParsedFile& file) {
    std::vector<std::unordered_set<std::string>> listed(file.families.size());
    std::vector<bool> indexed(file.families.size(), false);
    for (const auto& person : file.individuals) {
        for (const auto& famTag : person.childOf.items()) {
            const auto it = file.familyIndex.find(famTag);
            if (it == file.familyIndex.end())
                continue;
            Family& family = file.families[it->second];
            auto& seen = listed[it->second];
            if (!indexed[it->second]) {
                seen.insert(family.children.begin(), family.children.end());
                indexed[it->second] = true;
            }
            if (seen.insert(person.tag).second)
                family.children.push_back(person.tag);
        }
    }
}

} // namespace

ParsedFile parseGedcom(std::string_view text) {
    ParsedFile file;
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    ReadState state{file, nullptr, nullptr, Context::None, {}};
    forEachLine(text, [&](std::string_view raw) {
        const std::string_view trimmed = trimText(raw);
        if (trimmed.empty())
            return;
        if (const auto line = readLine(trimmed))
            readOneLine(state, *line);
    });
    completeFamilies(file);
    return file;
}

ParsedFile parseGedcomBytes(std::string_view bytes) {
    const std::string text = decodeGedcom(bytes);
    return parseGedcom(text);
}

} // namespace kh::gedcom
