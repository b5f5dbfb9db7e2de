/*
 * Finds a file under one root folder and loads it whole into a response. Open resolves and stores
 * the root and must succeed before Serve is called. Serve resolves the requested path the same
 * way, compares it with the root, and fills body and content type only once the file is open.
 */
#include "apps/devserver/web/WebFolder.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace devserver {
namespace {

namespace fs = std::filesystem;

std::string ContentType(const fs::path& file) {
    static const std::pair<const char*, const char*> kTypes[] = {
        {".html", "text/html; charset=utf-8"}, {".js", "text/javascript"}, {".mjs", "text/javascript"},
        {".wasm", "application/wasm"},        {".json", "application/json"}, {".css", "text/css"},
        {".png", "image/png"},                {".jpg", "image/jpeg"},       {".svg", "image/svg+xml"},
        {".ico", "image/x-icon"},             {".txt", "text/plain; charset=utf-8"}, {".ogg", "audio/ogg"},
        {".wav", "audio/wav"},
    };
    std::string extension = file.extension().string();
    // The comparison is case-sensitive: ".PNG" matches no entry and falls through to the general
    // type below.
    for (const auto& [suffix, type] : kTypes)
        if (extension == suffix) return type;
    return "application/octet-stream";
}

}  // namespace

std::string WebFolder::Open(const std::string& folder) {
    std::error_code error;
    fs::path root = fs::canonical(folder, error);
    if (error || !fs::is_directory(root, error)) return "cannot serve the browser build in " + folder + ": not a folder";
    _root = root.string();
    return "";
}

bool WebFolder::Serve(const std::string& relativePath, HttpResponse& response) const {
    if (relativePath.find('\0') != std::string::npos) return false;
    std::error_code error;
    // relative_path drops a leading slash; joining an absolute path would replace the root instead
    // of extending it.
    fs::path file = fs::canonical(fs::path(_root) / fs::path(relativePath).relative_path(), error);
    if (error) return false;
    const std::string& resolved = file.native();
    // With root "/srv/web", the path "/srv/web2/a" shares the prefix, but its character at index 8
    // is '2' and not '/', so it is refused. The root itself is refused by its length.
    if (resolved.size() <= _root.size() || resolved.compare(0, _root.size(), _root) != 0 || resolved[_root.size()] != '/')
        return false;
    if (!fs::is_regular_file(fs::symlink_status(file, error))) return false;
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    response.body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    response.contentType = ContentType(file);
    return true;
}

}  // namespace devserver
