// A big text kept compressed in memory while it waits to be written: a saved library document
// is tens of megabytes of text that would otherwise sit beside the document it was made from
// until the disk has it. Handed in piece by piece as it is made, it packs to a few megabytes
// (zstd, one frame, with a checksum) in blocks of a fixed size, so the packed text never moves
// to a bigger block as it grows; it is unpacked piece by piece into the file.
#pragma once

#include "core/util/file_io.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace kh::util {

using PackedText = std::vector<std::vector<std::uint8_t>>;

class TextPacker {
public:
    TextPacker();
    ~TextPacker();
    TextPacker(const TextPacker&) = delete;
    TextPacker& operator=(const TextPacker&) = delete;

    void add(std::string_view text);
    // The packed text; the packer is empty afterwards.
    PackedText finish();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Hands the text packed by a TextPacker to `write` piece by piece. Fails without writing the
// rest when `write` fails or the packed bytes are damaged or cut short.
Status unpackText(const PackedText& packed, const ChunkWriter& write);

} // namespace kh::util
