/*
 * Swaps a response's body for its gzip when type, size and the client's header allow it. Apply
 * runs those checks and then asks Gzipped, which keeps one entry per file name, matched by content
 * size and hash, and calls Gzip under the mutex when the entry does not match. If compression
 * fails, the body goes out unchanged.
 */
#include "apps/devserver/web/WebCompression.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <sstream>

namespace devserver {
namespace {

// Pictures and sounds are compressed already; small answers gain nothing.
bool WorthCompressing(const HttpResponse& response) {
    static const char* const kTypes[] = {"application/wasm", "application/octet-stream", "text/", "application/json",
                                         "image/svg+xml"};
    if (response.body.size() < 1024) return false;
    return std::any_of(std::begin(kTypes), std::end(kTypes),
                       [&](const char* type) { return response.contentType.rfind(type, 0) == 0; });
}

std::shared_ptr<const std::string> Gzip(const std::string& bytes) {
    z_stream stream{};
    // 15 window bits plus 16: a gzip wrapper, what Content-Encoding: gzip means.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return nullptr;
    // deflateBound gives the worst-case size for these settings, so a single deflate call with
    // Z_FINISH can write everything without an output loop.
    auto out = std::make_shared<std::string>(deflateBound(&stream, bytes.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out->data());
    stream.avail_out = static_cast<uInt>(out->size());
    int status = deflate(&stream, Z_FINISH);
    out->resize(stream.total_out);
    deflateEnd(&stream);
    return status == Z_STREAM_END ? out : nullptr;
}

std::string Trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    // The search above found a character, so this one cannot come back empty. "  GZip " has first
    // 2 and last 5, which takes 4 characters and gives "gzip".
    std::string trimmed = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    std::transform(trimmed.begin(), trimmed.end(), trimmed.begin(), [](unsigned char c) { return std::tolower(c); });
    return trimmed;
}

}  // namespace

bool AcceptsGzip(const std::string& acceptEncoding) {
    std::stringstream list(acceptEncoding);
    std::string item;
    while (std::getline(list, item, ',')) {
        size_t semicolon = item.find(';');
        std::string coding = Trimmed(item.substr(0, semicolon));
        if (coding != "gzip" && coding != "*") continue;
        if (semicolon == std::string::npos) return true;
        std::string parameter = Trimmed(item.substr(semicolon + 1));
        // "q=0.5" reads as 0.5 and admits gzip, "q=0" does not; a parameter other than q counts as
        // consent.
        return parameter.rfind("q=", 0) != 0 || std::strtod(parameter.c_str() + 2, nullptr) > 0;
    }
    return false;
}

void WebCompression::Apply(const std::string& acceptEncoding, const std::string& name, HttpResponse& response) {
    if (!WorthCompressing(response)) return;
    // Added before the client's header is looked at: a cache must keep plain and gzipped answers
    // apart even when this one goes out plain.
    response.headers.emplace_back("Vary", "Accept-Encoding");
    if (!AcceptsGzip(acceptEncoding)) return;
    std::shared_ptr<const std::string> gzipped = Gzipped(name, response.body);
    if (!gzipped) return;  // answered as it is
    response.body = *gzipped;
    response.headers.emplace_back("Content-Encoding", "gzip");
}

std::shared_ptr<const std::string> WebCompression::Gzipped(const std::string& name, const std::string& bytes) {
    // Hashed before the lock is taken, so that threads do not wait for each other's hashing.
    size_t hash = std::hash<std::string>{}(bytes);
    // One lock for lookups and compression alike: a file is compressed once, however many ask.
    std::lock_guard<std::mutex> lock(_mutex);
    // A new name gets an empty entry, whose null pointer makes the test below miss. A failed
    // compression also leaves null, so the next request tries again.
    Entry& entry = _entries[name];
    if (entry.gzipped && entry.size == bytes.size() && entry.hash == hash) return entry.gzipped;
    entry = Entry{bytes.size(), hash, Gzip(bytes)};
    return entry.gzipped;
}

}  // namespace devserver
