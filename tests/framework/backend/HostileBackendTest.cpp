// A backend that answers what no backend should: an endless configuration, field names that
// would forge log lines. The game reads within its bounds and logs one line per line.
#include <gtest/gtest.h>

#include "tests/framework/backend/BackendFixture.h"
#include "tests/support/LocalHttpServer.h"

using backend_testing::BackendFixture;

namespace {

class HostileBackendTest : public BackendFixture {
protected:
    // Serves `config` at the configuration's path (endless when empty).
    void Serve(const std::string& config) {
        _http.server().Get("/v6/config", [this, config](const httplib::Request&, httplib::Response& response) {
            if (!config.empty()) return response.set_content(config, "application/json");
            response.set_chunked_content_provider("application/json", [](size_t, httplib::DataSink& sink) {
                static const std::string piece = "{\"InterstitialInterval\": 30, " + std::string(64 * 1024, ' ');
                return sink.write(piece.data(), piece.size());
            });
        });
        _http.Start();
        UseBackend(_http.url("/v"));
        test->StepFrame();  // the start asks for the configuration
    }
    bool ConfigAsked() {
        return FramesUntil([&] { return requests->pendingCount() == 0; });
    }

private:
    testing_support::LocalHttpServer _http;
};

}  // namespace

TEST_F(HostileBackendTest, AnEndlessConfigurationIsAbortedAtItsBoundWithOneLogLine) {
    Serve("");
    ASSERT_TRUE(ConfigAsked());
    EXPECT_EQ(data->GetRemoteConfig(), "");  // nothing of it kept
    EXPECT_EQ(log.Count("the answer is larger than 65536 bytes; the transfer is aborted", engine::LogLevel::Warning), 1);
}

TEST_F(HostileBackendTest, AServedFieldNameCannotForgeALogLine) {
    Serve(R"({"InterstitialInterval": 25, "Bogus\n[error] forged line": 1})");
    ASSERT_TRUE(ConfigAsked());
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
    for (const engine::LogEntry& entry : log.entries())
        EXPECT_EQ(entry.message.find('\n'), std::string::npos) << entry.message;
    EXPECT_EQ(log.Count("Bogus\\n[error] forged line"), 1);
}
