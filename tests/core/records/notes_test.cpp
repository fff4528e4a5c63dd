// The texts derived from notes, the list's order and filters, the research item a note becomes,
// and the text exports (plain text, Markdown, the HTML page).
#include "core/records/note_export.h"
#include "core/records/notes.h"
#include "core/util/json.h"

#include <gtest/gtest.h>

using Json = kh::Json;
using namespace kh::records;

namespace {

// Builds a note. createdAt equals updatedAt, and a null folderId leaves the note unfiled.
Json note(const std::string& id, const std::string& title, const std::string& body = "",
          const std::string& updatedAt = "2026-01-01T00:00:00.000Z", bool pinned = false,
          const Json& folderId = nullptr) {
    return {{"id", id},
            {"title", title},
            {"body", body},
            {"folderId", folderId},
            {"pinned", pinned},
            {"imageDocIds", Json::array()},
            {"createdAt", updatedAt},
            {"updatedAt", updatedAt}};
}

// Reads each id through the pointers that notesIn returns.
std::vector<std::string> idsOf(const std::vector<const Json*>& notes) {
    std::vector<std::string> ids;
    for (const Json* n : notes)
        ids.push_back((*n)["id"].get<std::string>());
    return ids;
}

} // namespace

TEST(NoteTexts, FileStems) {
    // Stems keep ASCII letters, digits, '-' and '_'. Each run of blanks, including a no-break
    // space, becomes one hyphen, ends are trimmed, and every other character is dropped. So "a -
    // b" gives "a---b", and "Café" loses its é. If nothing is kept, the stem is "note".
    const std::pair<const char*, const char*> cases[] = {
        {"Letters to Mum (first try)", "Letters-to-Mum-first-try"},
        {"Письма маме", "note"}, // nothing of the title is kept
        {"  Café   notes\t2024 ", "Caf-notes-2024"},
        {"a - b", "a---b"},
        {"under_score/slash:colon", "under_scoreslashcolon"},
        {"Untitled note", "Untitled-note"},
        {"Mama\u00a0Kari", "Mama-Kari"}, // a no-break space is a blank too
    };
    for (const auto& [title, stem] : cases)
        EXPECT_EQ(noteFileStem(title), stem) << title;
}

TEST(NoteTexts, TitlePreviewAndWordCount) {
    // The shown title is the trimmed title. If that is blank, "Untitled note" is shown instead.
    EXPECT_EQ(noteTitleShown(note("a", "  Kari  ")), "Kari");
    EXPECT_EQ(noteTitleShown(note("a", " \n ")), "Untitled note");

    // The first line that is not blank, trimmed; long lines are cut to 90 characters (not bytes).
    EXPECT_EQ(notePreview("\n   \n  Called the agency today  \nsecond"), "Called the agency today");
    EXPECT_EQ(notePreview(" \n\t\n"), "");
    // Each "ж" takes two bytes in UTF-8, so 100 of them are 200 bytes. Cutting at 90 characters
    // must keep 180 bytes; cutting at 90 bytes would keep only 45 letters.
    std::string cyrillic;
    for (int i = 0; i < 100; ++i)
        cyrillic += "ж";
    const std::string preview = notePreview(cyrillic);
    EXPECT_EQ(preview.size(), 90u * 2) << "cut in the middle of a character";

    // Words are runs of non-blank characters, so empty or all-blank text counts zero.
    EXPECT_EQ(wordCount(""), 0u);
    EXPECT_EQ(wordCount("   \n\t "), 0u);
    EXPECT_EQ(wordCount("one"), 1u);
    EXPECT_EQ(wordCount("  one two\n\nthree\tfour  "), 4u);
    EXPECT_EQ(wordCount("слово\u00a0слово\u3000词"), 3u); // Unicode blanks separate words
    // The apostrophe does not split "don't", and the standalone dash adds one: 3 words.
    EXPECT_EQ(wordCount("don't — stop"), 3u);             // a dash between blanks is a word
}

TEST(NoteList, PinnedFirstThenNewestAndEachFilter) {
    // Pinned notes come first whatever their date, then the rest by updatedAt, newest first.
    // kUnfiledNotes selects notes whose folderId is null. A folder no note uses counts zero.
    const Json notes = Json::array({
        note("old", "Old", "", "2026-01-01T00:00:00.000Z"),
        note("new", "New", "", "2026-03-01T00:00:00.000Z", false, "nfolder_a"),
        note("pinnedOld", "Pinned", "", "2025-01-01T00:00:00.000Z", true),
        note("mid", "Mid", "", "2026-02-01T00:00:00.000Z", false, "nfolder_b"),
    });
    EXPECT_EQ(idsOf(notesIn(notes, kAllNotes)), (std::vector<std::string>{"pinnedOld", "new", "mid", "old"}));
    EXPECT_EQ(idsOf(notesIn(notes, kUnfiledNotes)), (std::vector<std::string>{"pinnedOld", "old"}));
    EXPECT_EQ(idsOf(notesIn(notes, "nfolder_a")), (std::vector<std::string>{"new"}));
    EXPECT_EQ(noteCount(notes, kAllNotes), 4u);
    EXPECT_EQ(noteCount(notes, kUnfiledNotes), 2u);
    EXPECT_EQ(noteCount(notes, "nfolder_b"), 1u);
    EXPECT_EQ(noteCount(notes, "nfolder_gone"), 0u);
}

TEST(NoteList, ResearchItemTitleFallsBackToPreviewThenNote) {
    // The research item's title is the trimmed note title. Failing that, it is the body's preview,
    // and failing both it is "Note". The notes field carries the body untrimmed.
    Json item = researchItemFromNote(note("a", "  ", "\n\nCalled the agency today\nThey will write."));
    EXPECT_EQ(item["type"], "note");
    EXPECT_EQ(item["title"], "Called the agency today");
    EXPECT_EQ(item["notes"], "\n\nCalled the agency today\nThey will write.");
    EXPECT_EQ(item["confidence"], "possible"); // a research item's defaults
    EXPECT_EQ(researchItemFromNote(note("a", " Kari ", "body"))["title"], "Kari");
    EXPECT_EQ(researchItemFromNote(note("a", "", " \n "))["title"], "Note");
}

TEST(NoteExportText, TextMarkdownAndPhotosThatStillExist) {
    // An empty title makes the text open with "Untitled note", a blank line, then the body as
    // written.
    Json n = note("a", "", "Line one\n\nLine three");
    n["imageDocIds"] = {"doc_gone", "doc_1", "doc_2"};
    const Json documents = Json::array({
        {{"id", "doc_1"},
         {"title", "Harbour"},
         {"fileName", "harbour.png"},
         {"ext", "png"},
         {"path", "/x/harbour.png"}},
        {{"id", "doc_2"}, {"title", ""}, {"fileName", "b.jpg"}, {"ext", "jpg"}, {"caption", "Kari"}},
    });
    EXPECT_EQ(noteAsText(n), "Untitled note\n\nLine one\n\nLine three");
    // notePhotos follows imageDocIds in order and skips ids with no matching document. A document
    // with an empty title is called "Photo".
    const auto photos = notePhotos(n, documents);
    ASSERT_EQ(photos.size(), 2u); // the removed photo is skipped
    EXPECT_EQ(photos[1].title, "Photo");
    // Markdown image lines point at the file name, not the stored path.
    EXPECT_EQ(noteAsMarkdown(n, photos),
              "# Untitled note\n\nLine one\n\nLine three\n\n![Harbour](harbour.png)\n![Photo](b.jpg)");
}

TEST(NoteExportText, HtmlEscapesUserTextAndEmbedsReadPhotos) {
    Json n = note("a", "<script>alert(\"x\")</script> & co", "a < b\n\n\"quoted\"");
    std::vector<NotePhoto> photos(2);
    // The last member holds the file's bytes. std::nullopt in the next photo means it could not be
    // read.
    photos[0] = {"Photo <1>", "one.png", "Caption & more", "png", "/x/one.png", std::string("\x89PNG", 4)};
    photos[1] = {"Unreadable", "two.jpg", "", "jpg", "/x/two.jpg", std::nullopt};
    const std::string html = noteAsHtml(n, photos);
    EXPECT_EQ(html.find("<script>"), std::string::npos);
    EXPECT_NE(html.find("<title>&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt; &amp; co</title>"),
              std::string::npos);
    EXPECT_NE(html.find("<h1>&lt;script&gt;"), std::string::npos);
    // The blank line in the body becomes its own paragraph holding &nbsp;, so it still takes up a
    // line on the page.
    EXPECT_NE(html.find("<p>a &lt; b</p>\n<p>&nbsp;</p>\n<p>&quot;quoted&quot;</p>"), std::string::npos);
    EXPECT_NE(html.find("<meta charset=\"utf-8\">"), std::string::npos);
    // A readable photo is embedded as a data URL whose image type comes from its ext. Its alt text
    // and caption are escaped.
    EXPECT_NE(html.find("<img src=\"data:image/png;base64,iVBORw==\" alt=\"Photo &lt;1&gt;\">"
                        "<figcaption>Caption &amp; more</figcaption>"),
              std::string::npos);
    EXPECT_EQ(html.find("Unreadable"), std::string::npos); // a photo that could not be read is left out
}

TEST(NoteExportText, FormatOfAFileName) {
    // The format comes from the text after the last dot, in any case. ".docx" is not a known
    // format, and a name with no dot gives nothing.
    EXPECT_EQ(noteFormatOfFile("/tmp/a.PDF"), NoteFormat::Pdf);
    EXPECT_EQ(noteFormatOfFile("a.doc"), NoteFormat::Word);
    EXPECT_EQ(noteFormatOfFile("a.b.html"), NoteFormat::Html);
    EXPECT_EQ(noteFormatOfFile("a.md"), NoteFormat::Markdown);
    EXPECT_EQ(noteFormatOfFile("a.txt"), NoteFormat::Text);
    EXPECT_EQ(noteFormatOfFile("a.docx"), std::nullopt);
    EXPECT_EQ(noteFormatOfFile("txt"), std::nullopt);
}
