// QtCore does the Unicode tables and the collation; callers only see UTF-8 std::strings.
#include "core/util/text_unicode.h"

#include <algorithm>

#include <QCollator>
#include <QLocale>
#include <QString>
#include <QStringView>

namespace kh::util {

namespace {

QString toQ(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

std::string fromQ(const QString& s) {
    const QByteArray bytes = s.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

bool isAscii(std::string_view s) {
    for (unsigned char c : s)
        if (c >= 0x80)
            return false;
    return true;
}

} // namespace

std::string lowerCase(std::string_view utf8) {
    if (isAscii(utf8)) {
        std::string out(utf8);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return out;
    }
    return fromQ(toQ(utf8).toLower());
}

std::vector<std::string> lowerWords(std::string_view utf8) {
    std::vector<std::string> words;
    const QString text = toQ(utf8).toLower();
    QString current;
    const auto flush = [&] {
        if (!current.isEmpty())
            words.push_back(fromQ(current));
        current.clear();
    };
    for (qsizetype i = 0; i < text.size();) {
        char32_t cp = text[i].unicode();
        qsizetype len = 1;
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(text[i], text[i + 1]);
            len = 2;
        }
        if (QChar::isLetter(cp) || QChar::isDigit(cp))
            current.append(text.mid(i, len));
        else
            flush();
        i += len;
    }
    flush();
    return words;
}

std::string composeCanonical(std::string_view utf8) {
    if (isAscii(utf8))
        return std::string(utf8);
    return fromQ(toQ(utf8).normalized(QString::NormalizationForm_C));
}

int localeCompare(std::string_view a, std::string_view b) {
    return QCollator(QLocale()).compare(toQ(a), toQ(b));
}

std::vector<std::size_t> localeRanks(const std::vector<std::string>& texts) {
    QCollator collator{QLocale()};
    std::vector<QCollatorSortKey> keys;
    keys.reserve(texts.size());
    for (const auto& t : texts)
        keys.push_back(collator.sortKey(toQ(t)));
    std::vector<std::size_t> order(texts.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return keys[a].compare(keys[b]) < 0; });
    std::vector<std::size_t> ranks(texts.size());
    std::size_t rank = 0;
    for (std::size_t k = 0; k < order.size(); ++k) {
        if (k > 0 && keys[order[k - 1]].compare(keys[order[k]]) != 0)
            rank = k;
        ranks[order[k]] = rank;
    }
    return ranks;
}

} // namespace kh::util
