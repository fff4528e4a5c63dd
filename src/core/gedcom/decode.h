// Turns the bytes of a GEDCOM file into UTF-8 text: UTF-8 (with or without byte-order mark),
// UTF-16 in either byte order (by its mark or its byte pattern) and the 8-bit encodings named in
// the header's CHAR line.
#pragma once

#include <string>
#include <string_view>

namespace kh::gedcom {

enum class Encoding { Utf8, Utf16Le, Utf16Be, Ansel, Windows1252, Cp437, MacRoman };

// The encoding the bytes are in. A declared 8-bit encoding loses to UTF-8 when the bytes are
// valid UTF-8 with multi-byte sequences (the declaration is then wrong); an unknown name reads as
// UTF-8.
Encoding detectEncoding(std::string_view bytes);

// The header's CHAR value (upper-cased, trimmed), read from bytes in an ASCII-compatible
// encoding; empty when there is none.
std::string declaredCharset(std::string_view bytes);

// The text of the file as valid UTF-8. A UTF-8 byte-order mark is kept (the parser drops it);
// a UTF-16 one is consumed by the decoding.
std::string decodeGedcom(std::string_view bytes);

// Decodes UTF-16 to UTF-8; unpaired surrogates and a trailing odd byte become U+FFFD.
std::string decodeUtf16(std::string_view bytes, bool bigEndian);

} // namespace kh::gedcom
