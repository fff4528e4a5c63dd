#include "core/util/packed_text.h"

#include <zstd.h>

#include <stdexcept>
#include <string>

namespace kh::util {

namespace {

// The fastest regular level: at about a gigabyte a second it adds a fraction of the time the
// text takes to make, and a library's text still packs to a fifteenth.
constexpr int kLevel = 1;

} // namespace

// A packed library of 50,000 people is about twelve blocks.
constexpr std::size_t kBlockSize = 256 << 10;

struct TextPacker::State {
    ZSTD_CCtx* context = ZSTD_createCCtx();
    PackedText blocks;
    ~State() { ZSTD_freeCCtx(context); }

    void run(std::string_view text, ZSTD_EndDirective mode) {
        ZSTD_inBuffer in{text.data(), text.size(), 0};
        for (;;) {
            if (blocks.empty() || blocks.back().size() == kBlockSize) {
                blocks.emplace_back();
                blocks.back().reserve(kBlockSize);
            }
            std::vector<std::uint8_t>& block = blocks.back();
            const std::size_t used = block.size();
            block.resize(kBlockSize);
            ZSTD_outBuffer buffer{block.data() + used, kBlockSize - used, 0};
            const std::size_t left = ZSTD_compressStream2(context, &buffer, &in, mode);
            block.resize(used + buffer.pos);
            if (ZSTD_isError(left))
                throw std::runtime_error(ZSTD_getErrorName(left));
            if (mode == ZSTD_e_end ? left == 0 : in.pos == in.size)
                return;
        }
    }
};

TextPacker::TextPacker()
    : state_(std::make_unique<State>()) {
    if (!state_->context)
        throw std::bad_alloc();
    ZSTD_CCtx_setParameter(state_->context, ZSTD_c_compressionLevel, kLevel);
    // A checksum at the end: bytes damaged in memory fail the write before the file is replaced.
    ZSTD_CCtx_setParameter(state_->context, ZSTD_c_checksumFlag, 1);
}

TextPacker::~TextPacker() = default;

void TextPacker::add(std::string_view text) {
    if (!text.empty())
        state_->run(text, ZSTD_e_continue);
}

PackedText TextPacker::finish() {
    state_->run({}, ZSTD_e_end);
    PackedText packed = std::move(state_->blocks);
    state_->blocks = {};
    ZSTD_CCtx_reset(state_->context, ZSTD_reset_session_only);
    return packed;
}

Status unpackText(const PackedText& packed, const ChunkWriter& write) {
    std::unique_ptr<ZSTD_DCtx, decltype(&ZSTD_freeDCtx)> context(ZSTD_createDCtx(), &ZSTD_freeDCtx);
    if (!context)
        return fail("Not enough memory to write the text.");
    std::string piece(ZSTD_DStreamOutSize(), '\0');
    std::size_t left = 1;
    const auto drain = [&](ZSTD_inBuffer& in) -> Status {
        // Until the block is used up and a piece comes back short (nothing more is held back).
        for (bool full = true; in.pos < in.size || full;) {
            ZSTD_outBuffer out{piece.data(), piece.size(), 0};
            left = ZSTD_decompressStream(context.get(), &out, &in);
            if (ZSTD_isError(left))
                return fail("The text to write is damaged.");
            if (out.pos > 0)
                if (auto written = write(std::string_view(piece.data(), out.pos)); !written)
                    return written;
            full = out.pos == out.size;
        }
        return okStatus();
    };
    for (const auto& block : packed) {
        ZSTD_inBuffer in{block.data(), block.size(), 0};
        if (auto drained = drain(in); !drained)
            return drained;
    }
    if (left != 0)
        return fail("The text to write is cut short.");
    return okStatus();
}

} // namespace kh::util
