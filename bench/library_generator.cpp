/*
 * Builds a deterministic synthetic library document for benchmarks. Gen wraps one seeded mt19937
 * and gives model::Stamps a clock lambda that adds 37 to `ms_` on each call, plus a random lambda
 * that draws twice from that same engine, so ids, timestamps and choices all come from one stream.
 * generateLibrary starts from model::newDocument, fills the profile and settings, then adds
 * people, relationships and the LibraryShape counts of events, research items, documents, DNA
 * matches, locations and notes, plus fixed numbers of folders, albums and activity entries.
 * Because every draw comes from that one engine in a fixed order, adding, removing or reordering a
 * draw changes every record after it.
 */
#include "library_generator.h"

#include "core/model/schema.h"
#include "core/model/stamps.h"
#include "core/util/json.h"

#include <array>
#include <random>
#include <string>

namespace kh::bench {

namespace {

using Json = kh::Json;

// Latin, Cyrillic and accented names, so the output contains multibyte UTF-8.
const std::array<const char*, 16> kGiven = {"Anna",  "Olga",  "Maria", "Ivan",    "Pyotr", "Elena",
                                            "James", "Sarah", "Ольга", "Дмитрий", "Zoë",   "José",
                                            "Li",    "Ava",   "Noah",  "Mia"};
const std::array<const char*, 12> kFamily = {"Petrova", "Smith",  "Kowalski", "Иванов", "Müller",  "García",
                                             "Chen",    "O'Neil", "Novak",    "Brown",  "Сидоров", "Lee"};
const std::array<const char*, 12> kMonths = {"January",   "February", "March",    "April",
                                             "May",       "June",     "July",     "August",
                                             "September", "October",  "November", "December"};
const std::array<const char*, 8> kPlaces = {"Omsk, Russia",    "Kyiv, Ukraine",   "Leeds, UK",
                                            "Kraków, Poland",  "Boston, USA",     "Lyon, France",
                                            "Porto, Portugal", "Tbilisi, Georgia"};
const std::array<const char*, 4> kGroups = {"birth", "adoptive", "foster", "dna-match"};
const std::array<const char*, 6> kResearchKinds = {"person",  "social",   "website",
                                                   "contact", "registry", "note"};

class Gen {
public:
    // The first timestamp is 1600000000037 ms, and each later one is 37 ms after the last. The
    // random lambda combines two 32-bit draws into a wider value.
    explicit Gen(std::uint32_t seed)
        : rng_(seed)
        , stamps_([this] { return ms_ += 37; },
                  [this] { return static_cast<std::uint64_t>(rng_()) << 20 ^ rng_(); }) {}

    // A value in [0, n), or 0 when n is zero or negative. Example: pick(4) gives 0 to 3.
    int pick(int n) { return n > 0 ? static_cast<int>(rng_() % static_cast<std::uint32_t>(n)) : 0; }
    // chance(30) is true when pick(100) falls in 0 to 29.
    bool chance(int percent) { return pick(100) < percent; }
    std::string id(const char* prefix) { return stamps_.recordId(prefix); }
    std::string now() { return stamps_.timestamp(); }
    // pick(4) = 0 gives "1972" and 1 gives "March 1972". 2 and 3 give a full date such as "14
    // March 1972", so full dates appear half the time. Days run from 1 to 28.
    std::string date(int year) {
        switch (pick(4)) {
        case 0:
            return std::to_string(year);
        case 1:
            return std::string(kMonths[pick(12)]) + " " + std::to_string(year);
        default:
            return std::to_string(1 + pick(28)) + " " + kMonths[pick(12)] + " " + std::to_string(year);
        }
    }
    // Sentences are joined by single spaces; zero sentences give an empty string. The parts
    // include quotes, Cyrillic text and a newline, so the serializer has to escape them.
    std::string prose(int sentences) {
        static const std::array<const char*, 6> parts = {
            "Found in the regional archive after a long search.",
            "Her letter mentions a brother who moved to \"the city\" in spring.",
            "Записи из детского дома № 3 подтверждают дату.",
            "Called the registry office; they will reply within six weeks.",
            "Photo shows the family outside the old house —\nthe address is on the back.",
            "DNA results suggest a second cousin on the birth side.",
        };
        std::string out;
        for (int i = 0; i < sentences; ++i)
            out += std::string(i ? " " : "") + parts[pick(static_cast<int>(parts.size()))];
        return out;
    }
    // An `auto` parameter, so it works for any of the arrays above and returns a uniformly chosen
    // entry.
    const char* of(const auto& list) { return list[pick(static_cast<int>(list.size()))]; }

private:
    std::mt19937 rng_;
    std::int64_t ms_ = 1600000000000;
    model::Stamps stamps_;
};

// Sex is drawn first, because it decides whether a maiden name may follow. Group is "birth" 70% of
// the time; otherwise it comes uniformly from kGroups, which includes "birth" again.
Json person(Gen& g, int generation) {
    const bool female = g.chance(50);
    Json p{{"id", g.id("per_")},
           {"createdAt", g.now()},
           {"group", g.chance(70) ? "birth" : g.of(kGroups)},
           {"givenName", g.of(kGiven)}};
    if (g.chance(30))
        p["middleName"] = g.of(kGiven);
    p["familyName"] = g.of(kFamily);
    if (female && g.chance(30))
        p["maidenName"] = g.of(kFamily);
    // Always present, and empty in most people.
    p["alternativeNames"] = g.chance(10) ? "Anya, Annie" : "";
    if (g.chance(5))
        p["localizedNames"] = Json::array({Json{{"language", "Russian"}, {"name", "Анна Петрова"}}});
    p["displayRelationship"] = g.chance(50) ? "Relative" : "Birth Cousin";
    p["sex"] = female ? "female" : "male";
    // Generation 0 is born in 2000 to 2009 and generation 2 in 1944 to 1953. Only generation 3 and
    // later get a death date, 60 to 89 years after birth.
    const int born = 2000 - generation * 28 + g.pick(10);
    p["birthDate"] = g.date(born);
    p["deathDate"] = generation > 2 ? g.date(born + 60 + g.pick(30)) : "";
    p["location"] = g.of(kPlaces);
    if (g.chance(10))
        p["photo"] = Json{
            {"path", "/Users/me/Kinhaven Library/Photos/photo-" + std::to_string(g.pick(99999)) + ".jpg"},
            {"storageMode", "copy"}};
    p["status"] = g.chance(70) ? "confirmed" : "possible";
    p["isPlaceholder"] = g.chance(3);
    p["notes"] = g.chance(30) ? g.prose(1 + g.pick(3)) : "";
    return p;
}

// Endpoints take the `id` of the given person objects. Only "partner" links get `married` and
// sometimes a marriage date between 1950 and 2009.
Json link(Gen& g, const Json& from, const Json& to, const char* kind) {
    Json l{{"id", g.id("rel_")},
           {"createdAt", g.now()},
           {"fromPersonId", from["id"]},
           {"toPersonId", to["id"]},
           {"relationship", kind},
           {"status", g.chance(90) ? "confirmed" : "possible"},
           {"notes", ""}};
    if (std::string(kind) == "partner") {
        l["married"] = g.chance(80);
        if (g.chance(40))
            l["marriageDate"] = g.date(1950 + g.pick(60));
    }
    return l;
}

} // namespace

// `shape.people` must not be negative, since it sizes the generation vector.
Json generateLibrary(const LibraryShape& shape) {
    Gen g(shape.seed);
    Json doc = model::newDocument();
    doc["profile"]["givenName"] = "Anna";
    doc["profile"]["familyName"] = "Lee";
    doc["profile"]["displayName"] = "Anna Lee";
    doc["profile"]["birthDate"] = "12 March 1985";
    doc["profile"]["birthCity"] = "Omsk";
    doc["profile"]["adoptionYear"] = 1989;
    doc["settings"]["onboarded"] = true;
    doc["settings"]["enabledTreeSides"] = Json::array({"birth", "adoptive"});

    // People come in couples (2k, 2k+1); person j >= 2 is a child of couple (j - 2) / 3, so
    // each couple has three children and the generations widen downwards through the list.
    Json& people = doc["people"];
    // A person's generation is that of the first parent plus one. j = 2, 3, 4 belong to couple 0
    // (people 0, 1) and are generation 1. j = 5, 6, 7 belong to couple 1 (people 2, 3) and are
    // generation 2. The parent's index 2c is always below j, so it is already set.
    std::vector<int> generationOf(static_cast<std::size_t>(shape.people), 0);
    for (int j = 0; j < shape.people; ++j) {
        if (j >= 2)
            generationOf[j] = generationOf[(j - 2) / 3 * 2] + 1;
        people.push_back(person(g, generationOf[j]));
    }
    Json& links = doc["relationships"];
    // With fewer than four people there are too few pairs to fill the links with.
    auto full = [&] {
        // Stops every link loop once `shape.links` is reached, so the parent links are filled
        // first, then partners, then siblings.
        return shape.people < 4 || static_cast<int>(links.size()) >= shape.links;
    };
    // With no people, events and documents link to "profile" instead.
    auto anyPersonId = [&]() -> Json {
        return shape.people > 0 ? people[g.pick(shape.people)]["id"] : Json("profile");
    };
    // Each child always gets a link from person 2c and, half the time, one of the same kind from
    // 2c + 1. The kind is "parent" 85% of the time, otherwise adoptive (70%) or foster.
    for (int j = 2; j < shape.people && !full(); ++j) {
        const int couple = (j - 2) / 3;
        const char* kind = g.chance(85) ? "parent" : (g.chance(70) ? "adoptive-parent" : "foster-parent");
        links.push_back(link(g, people[2 * couple], people[j], kind));
        if (!full() && g.chance(50))
            links.push_back(link(g, people[2 * couple + 1], people[j], kind));
    }
    // About 80% of couples get a partner link.
    for (int c = 0; 2 * c + 1 < shape.people && !full(); ++c)
        if (g.chance(80))
            links.push_back(link(g, people[2 * c], people[2 * c + 1], "partner"));
    // Links neighbouring people, cycling j over 3 to people - 1 and wrapping back to 3 until the
    // link count is reached, so pairs repeat when more links are asked for than there are
    // neighbours.
    for (int j = 3; !full() && shape.people > 3; j = j + 1 < shape.people ? j + 1 : 3)
        links.push_back(link(g, people[j - 1], people[j], g.chance(70) ? "sibling" : "cousin"));

    // Each event links 0 to 2 people. The date is built as text: "19" + 50..99, "-0" + 1..9, "-1"
    // + 0..9, giving for example "1973-04-15", with months 01 to 09 and days 10 to 19.
    for (int i = 0; i < shape.events; ++i) {
        Json linked = Json::array();
        for (int k = g.pick(3); k > 0; --k)
            linked.push_back(anyPersonId());
        doc["timeline"].push_back(
            Json{{"id", g.id("evt_")},
                 {"createdAt", g.now()},
                 {"kind", g.chance(50) ? "custom" : "reunion"},
                 {"title", "Visited the archive in " + std::string(g.of(kPlaces))},
                 {"date", "19" + std::to_string(50 + g.pick(50)) + "-0" + std::to_string(1 + g.pick(9)) +
                              "-1" + std::to_string(g.pick(10))},
                 {"approxLabel", ""},
                 {"location", g.of(kPlaces)},
                 {"notes", g.prose(g.pick(3))},
                 {"linkedPersonIds", linked}});
    }
    // A related item is drawn with pick(i), so it is always an earlier item that already exists.
    // The first item has no related item.
    for (int i = 0; i < shape.research; ++i) {
        Json item = model::newResearchItem(g.of(kResearchKinds));
        item["id"] = g.id("info_");
        item["title"] = std::string("Lead about ") + g.of(kFamily);
        item["description"] = g.prose(2);
        item["notes"] = g.prose(1);
        item["tags"] = Json::array({"archive", "1980s"});
        if (i > 0 && g.chance(30))
            item["relatedInfoIds"].push_back(doc["information"][g.pick(i)]["id"]);
        item["relatedPersonIds"].push_back(anyPersonId());
        item["fields"] =
            Json{{"firstName", g.of(kGiven)}, {"lastName", g.of(kFamily)}, {"birthYear", "1961"}};
        item["folder"] = g.chance(50) ? "Letters" : "";
        item["createdAt"] = g.now();
        item["updatedAt"] = g.now();
        doc["information"].push_back(std::move(item));
    }
    // Folders and albums are created before documents, because documents draw from these 20
    // folders and 50 albums.
    doc["researchFolders"] = Json::array({"Letters", "Registry", "Orphanage"});
    for (int i = 0; i < 20; ++i)
        doc["docFolders"].push_back(
            Json{{"id", g.id("fld_")}, {"name", "Folder " + std::to_string(i)}, {"createdAt", g.now()}});
    for (int i = 0; i < 50; ++i)
        doc["albums"].push_back(Json{{"id", g.id("alb_")},
                                     {"name", "Album " + std::to_string(i)},
                                     {"description", ""},
                                     {"createdAt", g.now()}});
    // About 60% of documents are photos, each in one album. Half of the remaining letters get a
    // folder.
    for (int i = 0; i < shape.documents; ++i) {
        const bool photo = g.chance(60);
        const std::string file =
            (photo ? "photo-" : "letter-") + std::to_string(i) + (photo ? ".jpg" : ".pdf");
        Json d{{"id", g.id("doc_")},
               {"title", photo ? "" : "Letter from the registry"},
               {"description", g.prose(g.pick(2))},
               {"tags", Json::array()},
               {"path", "/Users/me/Kinhaven Library/" + std::string(photo ? "Photos/" : "Documents/") + file},
               {"fileName", file},
               {"ext", photo ? "jpg" : "pdf"},
               {"storageMode", "copy"},
               {"dateAdded", g.now()},
               {"linkedPersonIds", Json::array({anyPersonId()})},
               {"linkedEventIds", Json::array()}};
        if (photo) {
            d["gallery"] = true;
            d["caption"] = "At the lake";
            d["photoDate"] = "Summer 1995";
            d["albumIds"] = Json::array({doc["albums"][g.pick(50)]["id"]});
        } else if (g.chance(50)) {
            d["folderId"] = doc["docFolders"][g.pick(20)]["id"];
        }
        doc["documents"].push_back(std::move(d));
    }
    // Shared cM runs from 120 to 1019.
    for (int i = 0; i < shape.dnaMatches; ++i)
        doc["dna"].push_back(Json{{"id", g.id("dna_")},
                                  {"createdAt", g.now()},
                                  {"matchName", g.of(kGiven)},
                                  {"sharedCm", 120 + g.pick(900)}});
    // Latitude runs from 54.98 to about 55.98. Longitude is null half the time.
    for (int i = 0; i < shape.locations; ++i)
        doc["locations"].push_back(
            Json{{"id", g.id("loc_")},
                 {"createdAt", g.now()},
                 {"kind", "birthplace"},
                 {"name", g.of(kPlaces)},
                 {"address", "Ulitsa Lenina 12"},
                 {"lat", 54.98 + g.pick(1000) / 1000.0},
                 {"lng", g.chance(50) ? Json(73.36 + g.pick(1000) / 1000.0) : Json(nullptr)},
                 {"notes", ""}});
    for (int i = 0; i < 40; ++i)
        doc["activity"].push_back(
            Json{{"id", g.id("act_")}, {"at", g.now()}, {"message", "Added Relative to the family tree"}});
    for (int i = 0; i < 10; ++i)
        doc["noteFolders"].push_back(
            Json{{"id", g.id("nfolder_")}, {"name", "Notes " + std::to_string(i)}, {"createdAt", g.now()}});
    // Each note takes one timestamp for both `createdAt` and `updatedAt`, so it starts unedited.
    // Half the notes sit in one of the 10 note folders.
    for (int i = 0; i < shape.notes; ++i) {
        const std::string at = g.now();
        doc["notes"].push_back(
            Json{{"id", g.id("note_")},
                 {"title", "Chapter " + std::to_string(i)},
                 {"body", g.prose(8 + g.pick(20))},
                 {"folderId", g.chance(50) ? doc["noteFolders"][g.pick(10)]["id"] : Json(nullptr)},
                 {"pinned", g.chance(5)},
                 {"imageDocIds", Json::array()},
                 {"createdAt", at},
                 {"updatedAt", at}});
    }
    // Appended last, with a fixed id, so it follows the random events in the timeline and links to
    // the profile.
    doc["timeline"].push_back(Json{{"id", "evt_self_birth"},
                                   {"kind", "birth"},
                                   {"title", "Born"},
                                   {"date", "12 March 1985"},
                                   {"approxLabel", ""},
                                   {"location", "Omsk"},
                                   {"notes", ""},
                                   {"linkedPersonIds", Json::array({"profile"})},
                                   {"createdAt", g.now()}});
    return doc;
}

} // namespace kh::bench
