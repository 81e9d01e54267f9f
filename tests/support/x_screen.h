// An X server of a test's own and a client connected to it, for the tests
// that show the installer on a real display (test programs that are built
// with the layer's X test helpers). missing() says why a test must skip.
#pragma once

#include <optional>
#include <string>

#include "x_client.h"
#include "xvfb_server.h"

namespace tolvane::test {

class XScreen {
public:
    enum Need { Connection, MadeUpInput };

    explicit XScreen(Need need)
    {
        if (!server_.running()) {
            missing_ = "no X server: " + server_.failure();
            return;
        }
        // The client is made only for a running server: without a display
        // name it would connect to whatever display the test was given.
        client_.emplace(server_.display());
        if (need == MadeUpInput && !client_->makesInput())
            missing_ = "the X server takes no made-up input (XTest): " + client_->failure();
        else if (!client_->connected())
            missing_ = "no connection to the X server: " + client_->failure();
    }

    // Empty when the server runs and the client has what the test needs.
    const std::string &missing() const { return missing_; }
    os2::test::XvfbServer &server() { return server_; }
    os2::test::XClient &client() { return *client_; }

private:
    os2::test::XvfbServer server_;
    std::optional<os2::test::XClient> client_;
    std::string missing_;
};

} // namespace tolvane::test
