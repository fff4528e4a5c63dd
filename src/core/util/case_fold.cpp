/*
 * Folds case for comparing names: pure ASCII text is lowered byte by byte, and text with any byte
 * of 0x80 or above goes through Qt's full Unicode case folding.
 */
#include "core/util/case_fold.h"

#include <QString>

namespace kh::util {

std::string foldCase(std::string_view text) {
    bool ascii = true;
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii) {
        std::string out(text);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return out;
    }
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toCaseFolded().toStdString();
}

} // namespace kh::util
