/*
 * Reads a GEDCOM file into a GedcomReading in three slow steps: the whole file's bytes, the parse,
 * then the candidate list plus their names for the search. The cancel callback is checked between
 * the steps.
 */
#include "app/tree/gedcom_reading.h"

#include "core/gedcom/parser.h"

#include <QFile>

namespace kh::app {

GedcomReading readGedcomFile(const QString& path, const std::string& userName, const CancelledFn& cancelled) {
    GedcomReading reading;
    QFile file(path);
    // A failed open or read sets only error; the file and candidates stay empty.
    if (!file.open(QIODevice::ReadOnly)) {
        reading.error = file.errorString();
        return reading;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        reading.error = file.errorString();
        return reading;
    }
    file.close();
    // A cancelled read returns with no error, file or candidates.
    if (cancelled())
        return reading;
    auto parsed = std::make_shared<gedcom::ParsedFile>(gedcom::parseGedcomBytes(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))));
    if (cancelled())
        return reading;
    reading.candidates = gedcom::listCandidates(*parsed, userName);
    reading.names.reserve(static_cast<qsizetype>(reading.candidates.size()));
    for (const auto& candidate : reading.candidates)
        reading.names.append(QString::fromStdString(candidate.name));
    // The file is set last, so a reading that has a file also has its candidates listed.
    reading.file = std::move(parsed);
    return reading;
}

} // namespace kh::app
