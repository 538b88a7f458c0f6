#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tess {

class DeferredAnswer;

// One request as the pages see it: the HTTP layer has already checked its
// size and deadline, unpacked a compressed body and decoded the query.
struct HttpRequest {
    std::string method;
    std::string path;                                  // without the query
    std::vector<std::pair<std::string, std::string>> query; // decoded, in order
    std::vector<std::pair<std::string, std::string>> headers;
    QByteArray body;
    std::string remoteAddress;
    bool hasSession = false; // carried a live session cookie (HttpServer::Hooks)
    int sessionUser = 0;     // whose session that is

    // The first value of a header (name without regard to case), or "".
    std::string header(const std::string &name) const;
    bool hasParam(const std::string &name) const;
    std::string param(const std::string &name) const;
};

struct HttpResponse {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string contentType;
    std::string body;
    // The connection belongs to a logged-on user from now on (the logon
    // succeeded): it no longer counts among its address's anonymous ones.
    bool startsSession = false;
    int sessionUser = 0; // whose, when it starts one
    // Sent only after this many milliseconds, without a thread waiting.
    int delayMs = 0;
    bool closeConnection = false;
    // Kept until the answer is sent or its connection ends (AnswerBudget).
    std::shared_ptr<void> heldUntilSent;
    // Set by defer(): the page answers later through it, and everything
    // else here is ignored.
    std::shared_ptr<DeferredAnswer> deferred;

    std::shared_ptr<DeferredAnswer> defer();

    void setHeader(const std::string &name, const std::string &value);
    bool hasHeader(const std::string &name) const;
};

} // namespace tess
