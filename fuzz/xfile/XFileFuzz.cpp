// Fuzz target: the `.x` reader fed with arbitrary bytes.
//
// Checked on every input: a document read holds the invariants of XFile.h
// (every index within its array, per-vertex arrays per vertex, finite
// numbers, colours within 0..1); a refusal leaves no objects and carries a
// message and a line that exists in the input; reading the same bytes again
// gives the same answer.
#include "DocumentChecks.h"
#include "platform/rm/XFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void Fail(const char* what, const std::string& detail = {}) {
    std::fprintf(stderr, "fuzz_xfile: %s %s\n", what, detail.c_str());
    std::abort();
}

std::string Answer(bool ok, const platform::xfile::Document& document, const platform::xfile::Error& error) {
    return ok ? xfile_test::Describe(document) : "error " + std::to_string(error.line) + " " + error.message;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    platform::xfile::Document document;
    platform::xfile::Error error;
    const bool ok = platform::xfile::Parse(bytes, "/models", document, error);
    if (ok) {
        if (const std::string broken = xfile_test::BrokenInvariant(document); !broken.empty()) Fail("invariant:", broken);
    } else {
        if (!document.objects.empty()) Fail("a refusal left objects");
        if (error.message.empty()) Fail("a refusal without a message");
        const std::size_t lines = 1 + static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
        if (error.line > lines) Fail("the error's line is beyond the input:", std::to_string(error.line));
    }
    platform::xfile::Document again;
    platform::xfile::Error againError;
    const bool againOk = platform::xfile::Parse(bytes, "/models", again, againError);
    const std::string answer = Answer(ok, document, error);
    if (answer != Answer(againOk, again, againError)) Fail("a second reading differs");
    static const bool verbose = std::getenv("POMREL_FUZZ_VERBOSE") != nullptr;  // one line per input
    if (verbose) std::fprintf(stderr, "%.160s\n", answer.c_str());
    return 0;
}
