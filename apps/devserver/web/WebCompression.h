#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "apps/devserver/http/HttpServer.h"

namespace devserver {

/// Gzips what the browser build's folder serves (the program, its script, the page, the content
/// package) for a browser that accepts gzip: the 5.9 MB .wasm goes out as about 1.7 MB. Each file
/// is compressed once and kept until its bytes change. Safe from any thread.
class WebCompression {
public:
    /// Turns `response` (a file named `name`, as the folder served it) into its gzip when the
    /// type is worth compressing and `acceptEncoding` admits gzip; says Vary either way.
    void Apply(const std::string& acceptEncoding, const std::string& name, HttpResponse& response);

private:
    struct Entry {
        size_t size = 0;
        size_t hash = 0;
        std::shared_ptr<const std::string> gzipped;
    };
    std::shared_ptr<const std::string> Gzipped(const std::string& name, const std::string& bytes);

    std::mutex _mutex;
    std::map<std::string, Entry> _entries;
};

/// Whether an Accept-Encoding header admits gzip (named, or "*", without q=0).
bool AcceptsGzip(const std::string& acceptEncoding);

}  // namespace devserver
