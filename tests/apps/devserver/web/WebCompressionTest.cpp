/*
 * Runs a real DevServer over a temporary web folder and checks when its answers under /play/ are
 * gzipped. Each test gets a fresh folder, server and client from the fixture; it writes files into
 * the folder, requests them with a chosen Accept-Encoding, and compares the raw or unpacked body
 * with what was written. The client must leave bodies compressed, or the size and header checks
 * would not see what was sent.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>

#include "apps/devserver/server/DevServer.h"

using devserver::DevServer;
using devserver::DevServerOptions;

namespace {

// Adding 16 to the window bits makes zlib accept a gzip wrapper only. The loop unpacks 64 KB at a
// time until inflate reports something other than Z_OK: a complete stream ends in Z_STREAM_END,
// while truncated or plain input ends in an error and yields a marker text that matches no
// expected body.
std::string Gunzip(const std::string& gzipped) {
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 16) != Z_OK) return "(not gzip)";
    std::string out;
    char chunk[65536];
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gzipped.data()));
    stream.avail_in = static_cast<uInt>(gzipped.size());
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        status = inflate(&stream, Z_NO_FLUSH);
        out.append(chunk, sizeof chunk - stream.avail_out);
    }
    inflateEnd(&stream);
    return status == Z_STREAM_END ? out : "(broken gzip)";
}

// A program of the size and repetitiveness of a real one compresses well; random bytes would not.
std::string ProgramBytes(char variant) {
    std::string bytes = "\0asm\1\0\0\0";
    // The names repeat after 977 entries, about 12.6 KB, which fits deflate's 32 KB window.
    // Variants 'a' and 'b' give equally long programs.
    for (int i = 0; bytes.size() < 600000; ++i) bytes += "function_" + std::to_string(i % 977) + variant;
    return bytes;
}

class WebCompressionTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "parasol-webgzip-XXXXXX").string();
        dir = ::mkdtemp(pattern.data());
        std::filesystem::create_directory(dir + "/web");
        Write("parasol.wasm", ProgramBytes('a'));
        Write("parasol.html", "<!doctype html><title>Parasol</title>");
        DevServerOptions options;
        // Port 0 lets the system pick a free port, so port() is read only after Start.
        options.port = 0;
        options.dbPath = dir + "/devserver.db";
        options.webDir = dir + "/web";
        server = std::make_unique<DevServer>(options);
        ASSERT_EQ(server->Start(), "");
        client = std::make_unique<httplib::Client>("127.0.0.1", server->port());
        client->set_decompress(false);  // the bytes as sent
    }
    void TearDown() override {
        // The server goes first because its database and web folder lie in the directory being
        // removed.
        server.reset();
        std::filesystem::remove_all(dir);
    }
    void Write(const std::string& name, const std::string& bytes) {
        // The temporary stream closes at the end of the statement, so the bytes are written out
        // before a following request.
        std::ofstream(dir + "/web/" + name, std::ios::binary) << bytes;
    }
    httplib::Result Get(const std::string& path, const std::string& acceptEncoding) {
        httplib::Headers headers;
        if (!acceptEncoding.empty()) headers.emplace("Accept-Encoding", acceptEncoding);
        return client->Get(path.c_str(), headers);
    }

    std::string dir;
    std::unique_ptr<DevServer> server;
    std::unique_ptr<httplib::Client> client;
};

}  // namespace

TEST_F(WebCompressionTest, TheProgramGoesOutGzippedOnlyToABrowserThatAcceptsGzip) {
    const std::string program = ProgramBytes('a');
    struct Case {
        const char* acceptEncoding;
        bool gzipped;
    };
    // GZIP tests case-insensitive matching and a lower preference; q=0 is an explicit refusal,
    // though the name gzip appears.
    for (Case c : {Case{"gzip, deflate, br", true}, Case{"br;q=1.0, GZIP;q=0.5", true}, Case{"*", true},
                   Case{"", false}, Case{"identity", false}, Case{"br", false}, Case{"gzip;q=0", false}}) {
        SCOPED_TRACE(std::string("Accept-Encoding: ") + c.acceptEncoding);
        auto answer = Get("/play/parasol.wasm", c.acceptEncoding);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 200);
        EXPECT_EQ(answer->get_header_value("Content-Type"), "application/wasm");
        EXPECT_EQ(answer->get_header_value("Vary"), "Accept-Encoding");
        if (c.gzipped) {
            EXPECT_EQ(answer->get_header_value("Content-Encoding"), "gzip");
            EXPECT_LT(answer->body.size(), program.size() / 3);
            EXPECT_EQ(Gunzip(answer->body), program);
        } else {
            EXPECT_FALSE(answer->has_header("Content-Encoding"));
            EXPECT_EQ(answer->body, program);
        }
    }
}

TEST_F(WebCompressionTest, AProgramBuiltAgainIsCompressedAgain) {
    ASSERT_EQ(Gunzip(Get("/play/parasol.wasm", "gzip")->body), ProgramBytes('a'));
    // The suffix changes the size too, since the variant letter alone would not.
    Write("parasol.wasm", ProgramBytes('b') + "longer");
    EXPECT_EQ(Gunzip(Get("/play/parasol.wasm", "gzip")->body), ProgramBytes('b') + "longer");
}

TEST_F(WebCompressionTest, ThePageIsGzippedTooAndASmallAnswerIsNot) {
    // The padding brings the page to 4054 bytes, against 7 for small.js.
    Write("parasol.html", "<!doctype html><title>Parasol</title>" + std::string(4000, ' ') + "<canvas></canvas>");
    auto page = Get("/play/parasol.html", "gzip");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->get_header_value("Content-Encoding"), "gzip");
    EXPECT_EQ(Gunzip(page->body), "<!doctype html><title>Parasol</title>" + std::string(4000, ' ') + "<canvas></canvas>");
    Write("small.js", "main();");
    auto small = Get("/play/small.js", "gzip");
    ASSERT_TRUE(small);
    EXPECT_FALSE(small->has_header("Content-Encoding"));
    EXPECT_EQ(small->body, "main();");
}
