// `kinhaven-cli normalize [FILE|-]`: a stored library document brought to the current schema,
// written as the store saves it.
#include "cli/subcommand.h"
#include "core/model/normalizer.h"
#include "core/model/serializer.h"
#include "core/util/utf8.h"

#include <iostream>
#include <iterator>

namespace kh::cli {

// With no argument or "-", the text comes from stdin and is made into valid UTF-8. A file path is
// read with lossy UTF-8 reading instead.
int runNormalize(const std::vector<std::string>& args, Io& io) {
    if (args.size() > 1) {
        io.err << "usage: kinhaven-cli normalize [FILE|-]\n";
        return ExitBadArguments;
    }
    std::string text;
    if (args.empty() || args[0] == "-") {
        text.assign(std::istreambuf_iterator<char>(io.in), std::istreambuf_iterator<char>());
        text = util::toValidUtf8(text);
    } else {
        auto read = util::readTextFileLossy(args[0]);
        if (!read) {
            io.err << read.error() << "\n";
            return ExitFailed;
        }
        text = std::move(*read);
    }
    model::Stamps stamps;
    model::Normalized result = model::loadDocumentTextOnce(std::move(text), stamps);
    // Lost data is only a warning; the command still prints the document and exits 0.
    if (result.lostData)
        io.err << "Part of the document could not be read; defaults stand in for it.\n";
    io.out << model::serialize(result.document);
    // The newline is added only for a terminal, so piped output is exactly the serialized text.
    if (io.outIsTerminal)
        io.out << "\n";
    io.out.flush();
    return ExitOk;
}

} // namespace kh::cli
