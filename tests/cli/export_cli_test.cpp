// `kinhaven-cli export timeline|note|research` on a real library: the files, their printed texts,
// and the failures a user can meet.
#include "core/library/library_folder.h"
#include "support/run_process.h"
#include "support/temp_dir.h"

#include "core/util/json.h"
#include <gtest/gtest.h>

#include <filesystem>

using kh::test::runProcess;
using Json = kh::Json;

namespace {

// Each Cli has its own temporary HOME. XDG_DATA_HOME is set empty, which under the XDG
// base-directory rules means the data folder is taken from HOME.
struct Cli {
    kh::test::TempDir home;
    kh::test::ProcessResult operator()(const std::vector<std::string>& args,
                                       const std::string& input = {}) const {
        // input is passed to the child's standard input, which "apply -" reads.
        return runProcess(KH_CLI_PATH, args, {{"HOME", home.path().string()}, {"XDG_DATA_HOME", ""}}, input);
    }
};

} // namespace

TEST(CliExport, TimelinePdfOfTheActiveLibrary) {
    Cli cli;
    const std::string out = (cli.home.path() / "timeline.pdf").string();
    // Without a library there is nothing to export.
    auto r = cli({"export", "timeline", "-o", out});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("no active library"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(out));

    const std::string folder = (cli.home.path() / "Test").string();
    ASSERT_TRUE(kh::library::initialiseLibrary(folder, "Test").ok());
    // Makes the new folder the active library for later commands run with this same HOME.
    ASSERT_EQ(cli({"call", "set_active_library", Json{{"path", folder}}.dump()}).status, 0);
    const Json actions = Json::array(
        {Json{{"action", "updateProfile"},
              {"args", {{{"displayName", "Ida Moss"}, {"birthDate", "1985-03-12"}}}}},
         Json{{"action", "addEvent"},
              {"args", {{{"kind", "reunion"}, {"title", "Встреча в Осло"}, {"date", "2019-08-01"}}}}}});
    // "apply -" reads the JSON array of actions from standard input.
    r = cli({"apply", "-"}, actions.dump());
    ASSERT_EQ(r.status, 0) << r.err;
    r = cli({"export", "timeline", "-o", out});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string bytes = kh::test::readFile(out);
    EXPECT_TRUE(bytes.starts_with("%PDF-"));
    // Written again, the file is the same.
    const std::string again = (cli.home.path() / "again.pdf").string();
    ASSERT_EQ(cli({"export", "timeline", "-o", again}).status, 0);
    // Exporting twice must give byte-identical PDFs.
    EXPECT_TRUE(kh::test::readFile(again) == bytes);

    const auto text = runProcess("/usr/bin/pdftotext", {out, "-"});
    // The text checks run only when pdftotext exists and succeeded on this machine.
    if (text.status == 0) {
        EXPECT_NE(text.out.find("Ida Moss · generated"), std::string::npos) << text.out;
        // The birth entry must come before the 2019 reunion in the timeline's text.
        EXPECT_LT(text.out.find("Born"), text.out.find("Встреча в Осло")) << text.out;
    }
}

TEST(CliExport, BadArgumentsAndUnwritableDestination) {
    Cli cli;
    // Each of these is a usage error, with status 2: no kind, no -o, a research export to .txt,
    // --attachments with a .doc, --attachments with no output, and a bare file name without -o.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"export"},
                                                 {"export", "timeline"},
                                                 {"export", "research", "-o", "x.txt"},
                                                 {"export", "research", "-o", "x.doc", "--attachments"},
                                                 {"export", "research", "--attachments"},
                                                 {"export", "timeline", "x.pdf"}}) {
        EXPECT_EQ(cli(args).status, 2);
    }
    const std::string folder = (cli.home.path() / "Test").string();
    ASSERT_TRUE(kh::library::initialiseLibrary(folder, "Test").ok());
    ASSERT_EQ(cli({"call", "set_active_library", Json{{"path", folder}}.dump()}).status, 0);
    // A destination inside a folder that does not exist fails with status 1 and a non-empty
    // message.
    const auto r = cli({"export", "timeline", "-o", (cli.home.path() / "no-such-folder" / "t.pdf").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(r.err.empty());
}

TEST(CliExport, NoteInEachFormat) {
    Cli cli;
    const std::string folder = (cli.home.path() / "Test").string();
    ASSERT_TRUE(kh::library::initialiseLibrary(folder, "Test").ok());
    ASSERT_EQ(cli({"call", "set_active_library", Json{{"path", folder}}.dump()}).status, 0);
    // addNote is given a single null argument, and its result is printed as JSON on the first line
    // of stdout.
    auto r = cli({"apply", "-"}, Json::array({Json{{"action", "addNote"}, {"args", {nullptr}}}}).dump());
    ASSERT_EQ(r.status, 0) << r.err;
    // Only the text up to the first newline is parsed, to read the new note's id.
    const std::string id = Json::parse(r.out.substr(0, r.out.find('\n')))["id"].get<std::string>();
    const Json edit = Json::array({Json{
        {"action", "updateNote"},
        {"args",
         {id,
          {{"title", "<script>alert(1)</script> Letters"}, {"body", "Дорогая мама,\n\nI found you."}}}}}});
    ASSERT_EQ(cli({"apply", "-"}, edit.dump()).status, 0);

    const auto path = [&](const std::string& ext) {
        return (cli.home.path() / ("note." + ext)).string();
    };
    for (const char* ext : {"pdf", "doc", "html", "md", "txt"}) {
        r = cli({"export", "note", id, "-o", path(ext)});
        EXPECT_EQ(r.status, 0) << ext << ": " << r.err;
    }
    // Plain text is the title, a blank line and the body, with no final newline. Markdown adds "#
    // " before the title and ends with a newline.
    EXPECT_EQ(kh::test::readFile(path("txt")),
              "<script>alert(1)</script> Letters\n\nДорогая мама,\n\nI found you.");
    EXPECT_EQ(kh::test::readFile(path("md")),
              "# <script>alert(1)</script> Letters\n\nДорогая мама,\n\nI found you.\n");
    const std::string html = kh::test::readFile(path("html"));
    // The .doc export is byte-for-byte the same as the .html export.
    EXPECT_EQ(html, kh::test::readFile(path("doc"))); // the Word document is the same page
    EXPECT_EQ(html.find("<script>"), std::string::npos);
    // The title appears with < and > escaped, inside an h1.
    EXPECT_NE(html.find("<h1>&lt;script&gt;alert(1)&lt;/script&gt; Letters</h1>"), std::string::npos);
    EXPECT_TRUE(kh::test::readFile(path("pdf")).starts_with("%PDF-"));
    const auto text = runProcess("/usr/bin/pdftotext", {path("pdf"), "-"});
    if (text.status == 0) {
        EXPECT_NE(text.out.find("Дорогая мама,"), std::string::npos) << text.out;
    }

    // An unknown note fails; a file name that names no format is a bad argument.
    r = cli({"export", "note", "note_nope", "-o", path("txt")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("note_nope"), std::string::npos) << r.err;
    // A .docx name and a bare file name without -o are both usage errors, with status 2.
    EXPECT_EQ(cli({"export", "note", id, "-o", path("docx")}).status, 2);
    EXPECT_EQ(cli({"export", "note", id, path("txt")}).status, 2);
}

TEST(CliExport, ResearchAsPdfWordAndZip) {
    Cli cli;
    const std::string folder = (cli.home.path() / "Test").string();
    ASSERT_TRUE(kh::library::initialiseLibrary(folder, "Test").ok());
    ASSERT_EQ(cli({"call", "set_active_library", Json{{"path", folder}}.dump()}).status, 0);
    // The colon in the file name is what later turns into an underscore in the zip's entry names.
    const std::string scan = (cli.home.path() / "scan:1.pdf").string();
    // The timeline export makes a real PDF to attach.
    ASSERT_EQ(cli({"export", "timeline", "-o", scan}).status, 0); // any real PDF serves as an attachment
    const Json actions = Json::array(
        {Json{{"action", "addResearchFolder"}, {"args", {"Agencies"}}},
         Json{{"action", "addInformation"},
              {"args",
               {{{"type", "dna-match"},
                 {"title", "Двоюродный брат"},
                 {"folder", "Agencies"},
                 {"fields", {{"company", "23andme"}}},
                 {"notes", "**bold**"},
                 {"attachments",
                  {{{"path", scan}, {"fileName", "scan:1.pdf"}, {"ext", "pdf"}, {"kind", "file"}},
                   {{"path", scan}, {"fileName", "scan:1.pdf"}, {"ext", "pdf"}, {"kind", "file"}}}}}}}}});
    ASSERT_EQ(cli({"apply", "-"}, actions.dump()).status, 0);
    const auto path = [&](const std::string& name) {
        return (cli.home.path() / name).string();
    };

    // With --attachments the PDF lists the attached files. The second export below must match it
    // byte for byte.
    auto r = cli({"export", "research", "-o", path("r.pdf"), "--prepared-for", "Jane", "--attachments"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto text = runProcess("/usr/bin/pdftotext", {path("r.pdf"), "-"});
    if (text.status == 0) {
        for (const char* expected :
             {"Prepared for Jane", "Agencies", "Двоюродный брат", "Testing company: 23andme", "**bold**",
              "2 files attached to your research.", "scan:1.pdf — from"})
            EXPECT_NE(text.out.find(expected), std::string::npos) << expected << " in\n" << text.out;
    }
    ASSERT_EQ(cli({"export", "research", "-o", path("again.pdf"), "--prepared-for", "Jane", "--attachments"})
                  .status,
              0);
    EXPECT_TRUE(kh::test::readFile(path("again.pdf")) == kh::test::readFile(path("r.pdf")));

    ASSERT_EQ(cli({"export", "research", "-o", path("r.doc")}).status, 0);
    const std::string word = kh::test::readFile(path("r.doc"));
    EXPECT_NE(word.find("<span class=\"label\">Testing company:</span> 23andme"), std::string::npos);
    // Without --attachments, the Word export does not mention attached files.
    EXPECT_EQ(word.find("attached"), std::string::npos);

    ASSERT_EQ(cli({"export", "research", "-o", path("r.zip")}).status, 0);
    const auto listing = runProcess("/usr/bin/unzip", {"-Z1", path("r.zip")});
    if (listing.status == 0) {
        // The zip holds the Word document and each attachment under attachments/, prefixed with a
        // two-digit index, with the colon replaced by an underscore.
        EXPECT_EQ(listing.out,
                  "Research Document Export.doc\nattachments/01-scan_1.pdf\nattachments/02-scan_1.pdf\n");
    }
}
