// load_data, save_data and export_json against real library folders.
#include "library_fixture.h"

#include "core/util/packed_text.h"

namespace fs = std::filesystem;
using kh::library::Json;
using kh::test::readFile;
using kh::test::writeFile;

namespace {

// Adds nothing to LibraryTest; the tests below use value for a command's result and error for its
// error text, as their checks show.
class DocumentStorage : public kh::test::LibraryTest {};

// A library.db holding only blanks such as " \n\t" counts as missing, so data.json's text is
// loaded; data.json itself is answered as it stands, even when it is only "  ".
TEST_F(DocumentStorage, LoadFallsBackToDataJsonOnlyWhenLibraryDbIsBlank) {
    const fs::path folder = makeLibrary();
    // Each case holds the text of library.db and of data.json, or nullopt where that file is
    // absent, and the text load_data must answer.
    struct Case {
        std::optional<std::string> db, old;
        const char* loaded;
    } cases[] = {
        {"{\"a\":1}", "{\"old\":1}", "{\"a\":1}"},
        {"", "{\"old\":1}", "{\"old\":1}"},
        {" \n\t", "{\"old\":1}", "{\"old\":1}"},
        {std::nullopt, "{\"old\":1}", "{\"old\":1}"},
        {std::nullopt, "  ", "  "}, // data.json is answered blank or not
        {" \n", std::nullopt, ""},
        {std::nullopt, std::nullopt, ""},
        {"not even json", std::nullopt, "not even json"}, // the text is opaque here
    };
    // Both files are removed first so that no case sees a file an earlier case wrote.
    for (const auto& c : cases) {
        fs::remove(folder / "library.db");
        fs::remove(folder / "data.json");
        if (c.db)
            writeFile(folder / "library.db", *c.db);
        if (c.old)
            writeFile(folder / "data.json", *c.old);
        // The streamed pair names the case that failed.
        EXPECT_EQ(value("load_data"), c.loaded)
            << c.db.value_or("(none)") << " / " << c.old.value_or("(none)");
    }
}

// library.db is present but cannot be read, first as text rejected as invalid UTF-8, then as a
// folder; each time the error is answered and data.json is not loaded in its place.
TEST_F(DocumentStorage, LoadFailsOnUnreadableDocumentWithoutFallingBack) {
    const fs::path folder = makeLibrary();
    writeFile(folder / "data.json", "{\"old\":1}");
    writeFile(folder / "library.db", "{\"name\": \"\xc3\x28\"}");
    EXPECT_EQ(error("load_data"), "library.db is not valid UTF-8 text.");
    fs::remove(folder / "library.db");
    fs::create_directory(folder / "library.db");
    EXPECT_EQ(error("load_data"), "Is a directory (os error 21)");
}

// A stale .library.db.tmp from a cut-short save is overwritten by the save and gone afterwards,
// and data.json is left untouched.
TEST_F(DocumentStorage, SaveReplacesLibraryDbAndLeavesDataJson) {
    const fs::path folder = makeLibrary();
    writeFile(folder / "data.json", "{\"old\":1}");
    writeFile(folder / ".library.db.tmp", "leftover of a cut-short save");
    const std::string document = "{\n  \"people\": [\n    \"\u00e9\"\n  ]\n}";
    EXPECT_TRUE(value("save_data", {{"json", document}}).is_null());
    EXPECT_EQ(readFile(folder / "library.db"), document);
    EXPECT_EQ(readFile(folder / "data.json"), "{\"old\":1}");
    EXPECT_FALSE(fs::exists(folder / ".library.db.tmp"));
    EXPECT_EQ(value("load_data"), document);
    EXPECT_TRUE(fs::is_empty(folder / "Backups")); // a readable document needs no spare copy
}

// With no library registered the save still answers null but creates nothing, and load_data
// answers empty text.
TEST_F(DocumentStorage, SaveWithNoLibraryWritesNothing) {
    EXPECT_TRUE(value("save_data", {{"json", "{}"}}).is_null());
    EXPECT_EQ(value("load_data"), "");
    EXPECT_FALSE(fs::exists(documents()));
}

TEST_F(DocumentStorage, SaveToAnUnpluggedDriveFailsAndWritesNothing) {
    const fs::path folder = makeLibrary();
    // Without its marker file the folder counts as unreachable, so the save is refused before any
    // temporary file is made and library.db keeps its empty text.
    fs::remove(folder / "Library.hearth");
    EXPECT_EQ(error("save_data", {{"json", "{\"new\":1}"}}),
              "Your library can't be reached right now. Please reconnect the drive it's stored on.");
    EXPECT_EQ(readFile(folder / "library.db"), "");
    EXPECT_FALSE(fs::exists(folder / ".library.db.tmp"));
    EXPECT_EQ(value("load_data"), "");
}

// Text that does not parse is copied into Backups, under a name starting library.db.unreadable-,
// before the first save replaces it.
TEST_F(DocumentStorage, UnreadableDocumentIsKeptInBackupsBeforeItIsReplaced) {
    const fs::path folder = makeLibrary();
    const std::string damaged = "{\"people\": [{\"name\": \"Ann\"}, {\"na";
    writeFile(folder / "library.db", damaged);
    ASSERT_TRUE(value("save_data", {{"json", "{}"}}).is_null());
    ASSERT_TRUE(value("save_data", {{"json", "{\"second\":1}"}}).is_null());
    std::vector<fs::path> kept(fs::directory_iterator(folder / "Backups"), {});
    // The second save finds the valid JSON the first one wrote, so nothing more is kept.
    ASSERT_EQ(kept.size(), 1u); // only before the first save that replaces it
    EXPECT_TRUE(kept[0].filename().string().starts_with("library.db.unreadable-"));
    EXPECT_EQ(readFile(kept[0]), damaged);
    EXPECT_EQ(readFile(folder / "library.db"), "{\"second\":1}");

    // Damaged again behind the application's back, after its own saves: kept again.
    writeFile(folder / "library.db", "{\"second\":");
    // The file was damaged again after the last save, so this save keeps a second copy.
    ASSERT_TRUE(value("save_data", {{"json", "{\"third\":1}"}}).is_null());
    EXPECT_EQ(std::distance(fs::directory_iterator(folder / "Backups"), {}), 2);
}

// The text the window loaded is not read again before its first save (the window asks when it
// could not read it), but a file changed after that load is checked like any other.
TEST_F(DocumentStorage, AFileChangedAfterItWasLoadedIsCheckedBeforeItIsReplaced) {
    const fs::path folder = makeLibrary();
    writeFile(folder / "library.db", "{\"people\": []}");
    ASSERT_EQ(value("load_data"), "{\"people\": []}");
    // Changed after load_data read it, the file is checked again by the save and its damaged text
    // is kept.
    writeFile(folder / "library.db", "{\"people\": [{\"na");
    ASSERT_TRUE(value("save_data", {{"json", "{}"}}).is_null());
    std::vector<fs::path> kept(fs::directory_iterator(folder / "Backups"), {});
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(readFile(kept[0]), "{\"people\": [{\"na");
}

// JSON that the window could read only in part (a list where records belong): kept when the
// caller asks, and never twice for the same file; where Backups cannot be made, kept beside it.
TEST_F(DocumentStorage, AFileTheCallerCouldNotReadIsKeptWhenAsked) {
    const fs::path folder = makeLibrary();
    // "{\"people\": 5}" parses, so only keepPrevious gets it kept; the second request finds the
    // "{}" the first save wrote and adds no copy.
    writeFile(folder / "library.db", "{\"people\": 5}");
    ASSERT_TRUE(value("save_data", {{"json", "{}"}, {"keepPrevious", true}}).is_null());
    ASSERT_TRUE(value("save_data", {{"json", "{\"x\":1}"}, {"keepPrevious", true}}).is_null());
    std::vector<fs::path> kept(fs::directory_iterator(folder / "Backups"), {});
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(readFile(kept[0]), "{\"people\": 5}");

    fs::remove_all(folder / "Backups");
    // With a plain file named Backups the copy is put in the library folder itself; beside counts
    // such copies holding the damaged text and must reach exactly one.
    writeFile(folder / "Backups", "a file where the folder should be");
    writeFile(folder / "library.db", "{\"people\": 6}");
    ASSERT_TRUE(value("save_data", {{"json", "{}"}, {"keepPrevious", true}}).is_null());
    int beside = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().starts_with("library.db.unreadable-"))
            beside += readFile(entry.path()) == "{\"people\": 6}";
    EXPECT_EQ(beside, 1);
}

TEST_F(DocumentStorage, SaveFailureKeepsThePreviousDocument) {
    const fs::path folder = makeLibrary();
    writeFile(folder / "library.db", "{\"v\":1}");
    fs::create_directory(folder / ".library.db.tmp"); // the temporary file cannot be written
    // The write error is answered as the system gives it, and library.db keeps the earlier
    // document.
    EXPECT_EQ(error("save_data", {{"json", "{\"v\":2}"}}), "Is a directory (os error 21)");
    EXPECT_EQ(readFile(folder / "library.db"), "{\"v\":1}");
}

// The window hands its saves over packed; a packed text that is damaged never replaces the file.
TEST_F(DocumentStorage, APackedSaveIsWrittenUnpackedAndADamagedOneReplacesNothing) {
    const fs::path folder = makeLibrary();
    std::string document = "{\n  \"notes\": [\n";
    // The multiplier and modulus only vary the numbers, e.g. i = 2 gives 15838 % 10007 = 5831;
    // twenty thousand similar lines pack to under a quarter of the text's size.
    for (int i = 0; i < 20000; ++i)
        document += "    \"note " + std::to_string(i * 7919 % 10007) + " \u00e9\",\n";
    document += "    \"end\"\n  ]\n}";
    kh::util::TextPacker packer;
    // The text reaches the packer in two pieces, 1000 bytes and the rest, yet finish yields a
    // single block.
    packer.add(std::string_view(document).substr(0, 1000));
    packer.add(std::string_view(document).substr(1000));
    const kh::util::PackedText packed = packer.finish();
    ASSERT_EQ(packed.size(), 1u);
    ASSERT_LT(packed[0].size(), document.size() / 4);
    // Handed over as the store hands it: the blocks as binary values, here split in three.
    const auto blocks = [](std::vector<std::uint8_t> bytes) {
        // For 301 bytes third is 100, so the pieces hold 100, 101 and 100 bytes; the middle one
        // takes what the division leaves over.
        const std::size_t third = bytes.size() / 3;
        return Json::array({Json::binary({bytes.begin(), bytes.begin() + third}),
                            Json::binary({bytes.begin() + third, bytes.end() - third}),
                            Json::binary({bytes.end() - third, bytes.end()})});
    };

    EXPECT_TRUE(value("save_data", {{"json", blocks(packed[0])}}).is_null());
    EXPECT_EQ(readFile(folder / "library.db"), document);

    // Dropping the last three bytes leaves a block the command reports as cut short.
    EXPECT_EQ(error("save_data", {{"json", blocks({packed[0].begin(), packed[0].end() - 3})}}),
              "The text to write is cut short.");
    std::vector<std::uint8_t> damaged = packed[0];
    // Two bytes flipped in the middle must make the save fail, leaving the earlier document and no
    // temporary file.
    damaged[damaged.size() / 2] ^= 0x5a;
    damaged[damaged.size() / 2 + 1] ^= 0xa5;
    EXPECT_FALSE(call("save_data", {{"json", blocks(damaged)}}).ok());
    EXPECT_EQ(readFile(folder / "library.db"), document);
    EXPECT_FALSE(fs::exists(folder / ".library.db.tmp"));
}

TEST_F(DocumentStorage, ExportJsonWritesAnywhere) {
    const kh::test::TempDir out;
    // The longer earlier text checks that the export replaces the whole file and leaves no tail of
    // the old content.
    writeFile(out / "copy.json", "a much longer earlier content");
    EXPECT_TRUE(value("export_json", {{"dest", (out / "copy.json").string()}, {"json", "{}"}}).is_null());
    EXPECT_EQ(readFile(out / "copy.json"), "{}");
    // A missing parent folder, a folder as the target and an empty path each fail with the
    // system's own error text.
    const std::pair<fs::path, const char*> failures[] = {
        {out / "missing" / "copy.json", "No such file or directory (os error 2)"},
        {out.path(), "Is a directory (os error 21)"},
        {"", "No such file or directory (os error 2)"},
    };
    for (const auto& [dest, message] : failures)
        EXPECT_EQ(error("export_json", {{"dest", dest.string()}, {"json", "{}"}}), message) << dest;
}

} // namespace
