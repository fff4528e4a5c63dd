// What the research export prints: sections by folder, each item's printed record, the files that
// can go with it, their names inside the ZIP, and the Word document's escaping.
#include "core/records/research_export.h"

#include <gtest/gtest.h>

using namespace kh::records;

namespace {

// Builds a research item whose id is "info_" plus the title. An empty folder means the item has
// none. Entries in extra override the defaults.
Json item(const char* title, const char* folder = "", Json extra = Json::object()) {
    Json out{{"id", std::string("info_") + title}, {"type", "note"},     {"title", title},
             {"confidence", "possible"},           {"status", "active"}, {"folder", folder}};
    for (const auto& [key, value] : extra.items())
        out[key] = value;
    return out;
}

// Lists the section titles in the order the export puts them.
std::vector<std::string> sectionTitles(const ResearchExport& content) {
    std::vector<std::string> out;
    for (const auto& section : content.sections)
        out.push_back(section.title);
    return out;
}

// Lists an item title for each entry of a section, in the order the export puts them.
std::vector<std::string> itemTitles(const ExportSection& section) {
    std::vector<std::string> out;
    for (const auto& entry : section.items)
        out.push_back(entry.title);
    return out;
}

} // namespace

TEST(ResearchExport, SectionsFollowTheFoldersAndCountTheItems) {
    // No folder anywhere: one section holding everything, titles in order, a blank title "Untitled".
    ResearchExport content = researchExport(Json{{"information", {item("Zoe"), item(""), item("Anna")}}});
    ASSERT_EQ(sectionTitles(content), (std::vector<std::string>{"All research"}));
    EXPECT_EQ(itemTitles(content.sections[0]), (std::vector<std::string>{"Anna", "Untitled", "Zoe"}));
    EXPECT_EQ(itemCountText(content), "3 items");
    EXPECT_EQ(content.title, "Research Document Export");

    // One folder holding every item: that one section, no "across".
    content = researchExport(Json{{"information", {item("A", " Agency ")}}, {"researchFolders", {"Agency"}}});
    EXPECT_EQ(sectionTitles(content), (std::vector<std::string>{"Agency"}));
    EXPECT_EQ(itemCountText(content), "1 item");

    // Stored folders in their order (empty ones left out), then folders only items use (first use
    // first), then Unfiled.
    content = researchExport(
        Json{{"information",
              {item("Card", "Zebra"), item("Loose"), item("Hospital card", "Birth mother"),
               item("Letter", "Apple"), item("Birth record", "Birth mother")}},
             {"researchFolders", {"Birth mother", "Empty", "  "}},
             {"profile", {{"displayName", " "}, {"givenName", "Ida"}, {"familyName", "Moss"}}}});
    EXPECT_EQ(sectionTitles(content),
              (std::vector<std::string>{"Birth mother", "Zebra", "Apple", "Unfiled"}));
    // Within a section, items are sorted by title.
    EXPECT_EQ(itemTitles(content.sections[0]), (std::vector<std::string>{"Birth record", "Hospital card"}));
    // The folder count covers every section, Unfiled included, giving 4.
    EXPECT_EQ(itemCountText(content), "5 items across 4 folders");
    // The blank displayName falls back to the given and family names.
    EXPECT_EQ(content.title, "Research Document Export from Ida Moss");
}

TEST(ResearchExport, AnItemsPrintedRecord) {
    // One item touches every printed part: a blank title, trimmed text fields, blank and unknown
    // fields, missing and unnamed people and places, empty links and a blank tag.
    const Json document{
        {"people",
         {{{"id", "per_1"}, {"givenName", "Maria"}, {"familyName", "Ortiz"}},
          {{"id", "per_2"}, {"displayRelationship", "Birth Mother"}, {"group", "birth"}},
          {{"id", "per_3"}}}},
        {"locations", {{{"id", "loc_1"}, {"name", "Tucson"}}, {{"id", "loc_2"}, {"name", ""}}}},
        {"information",
         {{{"id", "info_1"},
           {"type", "dna-match"},
           {"title", "  "},
           {"confidence", "na"},
           {"status", "waiting"},
           {"date", " 2019 "},
           {"description", "  Matched on two segments.\n"},
           {"fields",
            {{"company", "23andme"},
             {"firstName", "Ana"},
             {"sharedCm", " 412 "},
             {"relationshipEstimate", "   "},
             {"favouriteColour", "green"}}},
           {"relatedPersonIds", {"per_1", "per_gone", "per_2", "per_3"}},
           {"relatedLocationIds", {"loc_2", "loc_1"}},
           {"relatedInfoIds", {"info_other"}},
           {"links",
            {{{"label", ""}, {"url", ""}},
             {{"label", "Profile"}, {"url", "https://x.example"}},
             {{"url", "a.example"}}}},
           {"notes", "**Bold** and [a link](https://x.example)\n"},
           {"tags", {"DNA", " "}}}}}};
    const ResearchExport content = researchExport(document);
    ASSERT_EQ(content.sections.size(), 1u);
    const ExportItem& printed = content.sections[0].items[0];
    EXPECT_EQ(printed.title, "Untitled");
    // The meta line joins the type's label, the status's label and the trimmed date, separated by
    // a middle dot with two spaces on each side. The "na" confidence adds nothing.
    EXPECT_EQ(printed.meta, "DNA match  \u00b7  Waiting on reply  \u00b7  2019");
    EXPECT_EQ(printed.description, "Matched on two segments.");
    const std::vector<std::pair<std::string, std::string>> fields{
        {"Testing company", "23andme"}, {"Shared cM", "412"}, {"Favourite Colour", "green"}};
    // Known keys get their labels and values are trimmed. The blank estimate is dropped, firstName
    // is not printed, and the unknown key becomes "Favourite Colour".
    EXPECT_EQ(printed.fields, fields);
    // The missing per_gone is skipped. A person without names is shown by displayRelationship, and
    // one with nothing at all as "Person".
    EXPECT_EQ(printed.people, (std::vector<std::string>{"Maria Ortiz", "Birth Mother", "Person"}));
    // Places follow the related order, and a blank name prints as "Location".
    EXPECT_EQ(printed.places, (std::vector<std::string>{"Location", "Tucson"}));
    // A link with neither label nor URL is dropped. A URL with no label is kept.
    ASSERT_EQ(printed.links.size(), 2u);
    EXPECT_EQ(printed.links[0].label, "Profile");
    EXPECT_EQ(printed.links[1].url, "a.example");
    EXPECT_EQ(printed.notes, "**Bold** and [a link](https://x.example)"); // the markup as typed
    // A blank tag is dropped.
    EXPECT_EQ(printed.tags, (std::vector<std::string>{"DNA"}));

    EXPECT_EQ(exportFieldLabel("personSpokenWith"), "Person spoken with");
    EXPECT_EQ(exportFieldLabel("category"), "Type");
}

TEST(ResearchExport, AttachmentsThatCanGoAndTheirNamesInTheZip) {
    // The first item offers a PDF, a folder, a .docx and an upper-case JPG. The second, untitled
    // item offers another scan.pdf.
    const Json document{
        {"information",
         {{{"title", "Birth mother"},
           {"attachments",
            {{{"fileName", "scan.pdf"}, {"ext", "pdf"}, {"path", "/a/scan.pdf"}, {"kind", "file"}},
             {{"fileName", "Letters"}, {"ext", ""}, {"path", "/a/Letters"}, {"kind", "folder"}},
             {{"fileName", "notes.docx"}, {"ext", "docx"}, {"path", "/a/notes.docx"}, {"kind", "file"}},
             {{"fileName", "PHOTO.JPG"}, {"ext", "JPG"}, {"path", "/a/PHOTO.JPG"}, {"kind", "file"}}}}},
          {{"title", ""},
           {"attachments",
            {{{"fileName", "scan.pdf"}, {"ext", "pdf"}, {"path", "/b/scan.pdf"}, {"kind", "file"}}}}}}}};
    const auto candidates = attachmentCandidates(document);
    // The folder and the .docx are not candidates. The two PDFs and the JPG are, with the JPG's
    // ext lowercased.
    ASSERT_EQ(candidates.size(), 3u);
    EXPECT_EQ(candidates[0].path, "/a/scan.pdf");
    EXPECT_EQ(candidates[1].ext, "jpg");
    EXPECT_EQ(candidates[2].itemTitle, "Untitled");

    const struct {
        std::size_t position;
        const char* fileName;
        const char* entry;
    } cases[] = {
        {1, "scan.pdf", "attachments/01-scan.pdf"},
        {2, "scan.pdf", "attachments/02-scan.pdf"},
        {3, "Birth record 12:30.pdf", "attachments/03-Birth record 12_30.pdf"},
        {12, "a\\/:*?\"<>|b.png", "attachments/12-a_b.png"},
        {4, "письмо?.jpg", "attachments/04-письмо_.jpg"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(attachmentEntryName(c.position, c.fileName), c.entry) << c.fileName;
}

TEST(ResearchExport, WordDocumentEscapesTextAndAdmitsOnlySafeLinks) {
    // The item's title holds a script tag, its notes hold raw HTML and a line break, and it has
    // one https link and one javascript link.
    const Json document{{"information",
                         {item("<script>alert(1)</script>", "",
                               {{"notes", "**Bold** <b>raw</b>\nline two"},
                                {"links",
                                 {{{"label", "Record"}, {"url", "https://x.example/?a=1&b=\"2\""}},
                                  {{"label", "Run"}, {"url", "javascript:alert(1)"}}}}})}}};
    const std::string word =
        researchWordDocument(researchExport(document), "17 December 2026", "  A <caseworker>  ", 1);
    EXPECT_TRUE(word.starts_with("<html xmlns:o=\"urn:schemas-microsoft-com:office:office\""));
    EXPECT_EQ(word.find("<script>"), std::string::npos);
    EXPECT_EQ(word.find("<b>raw"), std::string::npos);
    EXPECT_NE(word.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
    // Notes are escaped and their newlines become <br>, while the markup stays as typed.
    EXPECT_NE(word.find("**Bold** &lt;b&gt;raw&lt;/b&gt;<br>line two"), std::string::npos);
    EXPECT_NE(word.find("Exported 17 December 2026 \u00b7 Prepared for A &lt;caseworker&gt; \u00b7 1 item"),
              std::string::npos);
    // The admitted URL is escaped inside the href.
    EXPECT_NE(word.find("<a href=\"https://x.example/?a=1&amp;b=&quot;2&quot;\">Record</a>"),
              std::string::npos);
    EXPECT_EQ(word.find("href=\"javascript"), std::string::npos);
    // The refused link is printed as text, its label and address joined by an em dash.
    EXPECT_NE(word.find("Run \u2014 javascript:alert(1)"), std::string::npos);
    EXPECT_NE(word.find("refers to 1 attached file, included"), std::string::npos);

    // An empty export prints a placeholder sentence. A blank recipient leaves out "Prepared for",
    // and zero attached files leave out the attachment sentence.
    const std::string empty = researchWordDocument(researchExport(Json::object()), "1 May 2026", "", 0);
    EXPECT_NE(empty.find("No research items have been added yet."), std::string::npos);
    EXPECT_EQ(empty.find("Prepared for"), std::string::npos);
    EXPECT_EQ(empty.find("attached"), std::string::npos);
}
