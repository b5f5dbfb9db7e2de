#pragma once

#include <string>

#include "apps/devserver/http/HttpServer.h"

namespace devserver {

/// A folder served over HTTP (the browser build): only regular files whose resolved path lies
/// inside the folder, so a link or a ".." cannot reach anything beside it.
class WebFolder {
public:
    /// Answers "" or why `folder` cannot be served.
    std::string Open(const std::string& folder);
    /// Fills `response` with the file at `relativePath` (decoded, "/"-separated); false when there
    /// is no such file to serve.
    bool Serve(const std::string& relativePath, HttpResponse& response) const;

private:
    std::string _root;  ///< resolved, without a trailing separator
};

}  // namespace devserver
