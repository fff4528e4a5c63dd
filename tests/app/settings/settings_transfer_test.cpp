// Moving the library to another computer: the archive name, progress, the typed confirmation,
// the archive preview with its same-name warning, and the import itself.
#include "settings_fixture.h"

#include "app/settings/settings_card.h"
#include "core/library/zip_reader.h"
#include "core/util/json.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QSignalSpy>
#include <filesystem>

using Json = kh::Json;
using kh::test::SettingsFixture;
namespace fs = std::filesystem;

namespace {

Json namedLibrary(const char* name = "Ana Lima") {
    return {{"profile", {{"displayName", name}, {"givenName", "Ana"}}},
            {"settings", Json::object()},
            {"people", Json::array({{{"id", "per_1"}, {"firstName", "Kari"}}})}};
}

QWidget* card(SettingsFixture& f) {
    return f.find<QWidget>("transferCard");
}

// An archive in the older layout (a data.json at its root), whose profile is called `name`: the
// preview reads only that layout.
QString writeArchive(const fs::path& where, const char* name) {
    auto table = kh::library::makeCommandTable();
    const std::string zip = (where / "other.zip").string();
    const auto written = table->call(
        "zip_files", {{"dest", zip},
                      {"textFiles", Json::array({Json::array({"data.json", namedLibrary(name).dump()})})},
                      {"filePaths", Json::array()}});
    EXPECT_TRUE(written.ok()) << (written.ok() ? "" : written.error());
    return QString::fromStdString(zip);
}

// The text of library.db inside an archive.
std::string libraryDbIn(const fs::path& zip) {
    auto reader = kh::library::ZipReader::open(zip.string());
    if (!reader)
        return {};
    std::string text;
    for (std::uint64_t i = 0; i < (*reader)->entryCount(); ++i)
        if (auto entry = (*reader)->entry(i); entry && entry->name.ends_with("library.db"))
            (void)(*reader)->read(i, [&text](const char* bytes, std::size_t size) {
                text.append(bytes, size);
                return kh::okStatus();
            });
    return text;
}

} // namespace

TEST(SettingsTransfer, ArchiveNamesJoinTheLibraryNameAndTheDate) {
    const QDate day(2025, 3, 2);
    EXPECT_EQ(kh::app::archiveFileName("My Kinhaven Profile", "", day), "My-Kinhaven-Profile-2025-03-02.zip");
    EXPECT_EQ(kh::app::archiveFileName("  Lima \t  Family ", "-backup", day),
              "Lima-Family-backup-2025-03-02.zip");
    EXPECT_EQ(kh::app::archiveFileName("   ", "", day), "kinhaven-2025-03-02.zip");
}

TEST(SettingsTransfer, ExportWritesTheArchiveWithAProgressBar) {
    SettingsFixture f(namedLibrary());
    // Enough bytes in the library for the archive writer to report its way.
    QImage noise(600, 600, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, qRgb((x * 7 + y * 13) % 256, (x * y) % 256, (x ^ y) % 256));
    ASSERT_TRUE(noise.save(f.libraryPath() + "/Photos/noise.png"));
    f.store().updateProfile({{"displayName", "Ana B. Lima"}}); // waiting to be saved as the export starts

    auto* bar = f.find<QProgressBar>("transferProgress");
    QSignalSpy reported(bar, &QProgressBar::valueChanged);
    const fs::path dest = f.home.path() / "out.zip";
    f.shell().saveAnswers.enqueue(QString::fromStdString(dest.string()));
    f.click("exportLibrary");
    const auto& asked = f.shell().asked.last();
    EXPECT_EQ(asked.title, kh::app::archiveFileName(kh::app::textOf(f.store().libraryStatus(), "name"), "",
                                                    kh::app::todayUtc()));
    ASSERT_EQ(asked.filters.size(), 1);
    EXPECT_EQ(asked.filters[0].name, "ZIP archive");
    EXPECT_EQ(f.find<QPushButton>("exportLibrary")->text(), "Exporting…");
    f.waitForNotice(card(f),
                    "Your library and profile were exported. Copy this ZIP to your other computer, then "
                    "use “Import” there.");
    EXPECT_GT(reported.count(), 0);
    EXPECT_EQ(bar->value(), 1000);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(f.newestLog(), "Exported library + profile");
    // The archive holds the change made just before (it was saved first).
    EXPECT_NE(libraryDbIn(dest).find("Ana B. Lima"), std::string::npos);
}

TEST(SettingsTransfer, ImportAsksForConfirmWhenAProfileIsHere) {
    kh::test::TempDir archives;
    const QString archive = writeArchive(archives.path(), "ANA LIMA");
    SettingsFixture f(namedLibrary());
    f.click("importLibrary");
    auto* box = f.find<QWidget>("importConfirmation");
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(f.shell().asked.isEmpty()); // no file dialog yet
    auto* typed = f.find<QLineEdit>("confirmImport");
    auto* choose = f.find<QPushButton>("chooseArchive");
    const QPair<const char*, bool> words[] = {
        {"", false}, {"  confirm ", true}, {"CONFIRMED", false}, {"CONFIRM", true}};
    for (const auto& [word, enabled] : words) {
        typed->setText(word);
        EXPECT_EQ(choose->isEnabled(), enabled) << word;
    }
    f.click("cancelConfirmation");
    EXPECT_FALSE(box->isVisible());
    f.click("importLibrary");
    EXPECT_EQ(typed->text(), ""); // cancel cleared it

    typed->setText("confirm");
    f.click("chooseArchive"); // the open dialog is cancelled: the confirmation stays
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(typed->text(), "confirm");
    ASSERT_EQ(f.shell().asked.last().filters.size(), 1);
    EXPECT_EQ(f.shell().asked.last().filters[0].name, "Kinhaven library");

    // An archive of someone with the same name (in other letter case): the warning.
    f.shell().openAnswers.enqueue({archive});
    f.click("chooseArchive");
    auto* choice = f.find<QWidget>("archiveChoice");
    ASSERT_TRUE(QTest::qWaitFor([&] { return choice->isVisible(); }, 5000));
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(f.find<QLabel>("archivePreview")->text(), "This backup is for <b>ANA LIMA</b> · 1 person.");
    auto* warning = f.find<QLabel>("sameNameWarning");
    EXPECT_TRUE(warning->isVisible());
    EXPECT_TRUE(
        warning->text().startsWith("<b>You already have a profile for ANA LIMA.</b> Importing makes a "
                                   "<b>second, separate copy</b>"));
    EXPECT_EQ(choice->property("tone").toString(), "warn");

    // Imported into a chosen folder: the app switches to it.
    const QString before = f.libraryPath();
    const fs::path parent = f.home.path() / "Drive";
    fs::create_directories(parent);
    f.shell().folderAnswers.enqueue(QString::fromStdString(parent.string()));
    f.click("importToFolder");
    EXPECT_EQ(f.shell().asked.last().title, "Choose a folder for your library");
    f.waitForNotice(card(f), "Imported “My Kinhaven Profile”. You're now using the imported library.");
    EXPECT_NE(f.libraryPath(), before);
    EXPECT_TRUE(f.libraryPath().startsWith(QString::fromStdString(parent.string())));
    // The imported document, not the old one: a save still waiting at the start (the document is
    // saved back once after loading) once landed in the new library over the imported data.
    EXPECT_EQ(kh::app::textOf(f.store().profile(), "displayName"), "ANA LIMA");
    EXPECT_EQ(f.newestLog(), "Imported a library + profile");
    EXPECT_FALSE(choice->isVisible());
}

TEST(SettingsTransfer, AnEmptyAppGoesStraightToTheArchiveAndAFailedPreviewShowsNoName) {
    SettingsFixture f(Json{{"settings", Json::object()}});
    const fs::path notAnArchive = f.home.path() / "notes.zip";
    kh::test::writeFile(notAnArchive, "not a zip");
    f.shell().openAnswers.enqueue({QString::fromStdString(notAnArchive.string())});
    f.click("importLibrary");
    EXPECT_FALSE(f.find<QWidget>("importConfirmation")->isVisible());
    auto* choice = f.find<QWidget>("archiveChoice");
    ASSERT_TRUE(QTest::qWaitFor([&] { return choice->isVisible(); }, 5000));
    EXPECT_FALSE(f.find<QLabel>("archivePreview")->isVisible());
    EXPECT_FALSE(f.find<QLabel>("sameNameWarning")->isVisible());
    EXPECT_TRUE(f.find<QPushButton>("importToDocuments")->isVisible());

    // Importing it fails with the command's text and leaves the library as it was.
    const QString before = f.libraryPath();
    f.click("importToDocuments");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !SettingsFixture::notice(card(f)).isEmpty(); }, 10000));
    EXPECT_EQ(f.libraryPath(), before);
    EXPECT_TRUE(choice->isVisible());
    f.click("cancelArchive");
    EXPECT_FALSE(choice->isVisible());
}
