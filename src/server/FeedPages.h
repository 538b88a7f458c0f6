#pragma once

#include "FeedThrottle.h"
#include "HttpMessage.h"

#include <QString>

#include <atomic>
#include <functional>

namespace tess {

class DataGateway;

// The calendar feeds of the web database:
//
// - `GET <base>feeds/<token>/calendar.ics`, without a logon: the calendar of
//   the user the token belongs to (CalendarFeed), while that user's row
//   exists with the status of an administrator or a user. ETag and
//   Last-Modified let a client that already has the text get a 304; the
//   text goes compressed when the client takes gzip. A token that belongs
//   to nobody (wrong, renewed, or its user gone or disabled) gets a 404
//   after as long as a feed takes here, without holding a thread or the
//   database for that time. Requests are throttled per token.
// - `feed.asp?ID=<user key>`, for a logged-on user: GET tells whether that
//   user has a feed and its option; POST with Renew=1 makes a new token
//   and answers it (the one moment it is known), POST with Birthdays=0|1
//   sets the option. A user may do this for themselves, an administrator
//   for anyone.
//
// All feed requests together hold at most the few database workers one
// user may hold, so subscriptions never crowd out the workstations.
class FeedPages
{
public:
    // Runs `job` on a database worker, among the work of `userKey` (a
    // user's key, or the feeds' own negative one), with that worker's owner
    // connection.
    using RunOnWorker = std::function<void(int userKey, const std::function<void(DataGateway &writer)> &job)>;
    using Log = std::function<void(const HttpRequest &req, const QString &page, const QString &outcome, int userKey)>;
    // The pages' error answer (WebDbServer's result document).
    using Refuse = std::function<void(HttpResponse &res, int number, const QString &text)>;

    FeedPages(std::string basePath, RunOnWorker run, Log log, Refuse refuse);

    std::string feedPathHead() const { return m_base + "feeds/"; }
    std::string settingsPath() const { return m_base + "feed.asp"; }

    void handleFeed(const HttpRequest &req, HttpResponse &res);
    void handleSettings(const HttpRequest &req, HttpResponse &res, int sessionUserKey);

private:
    void notFound(const HttpRequest &req, HttpResponse &res, const QString &why);

    std::string m_base;
    RunOnWorker m_run;
    Log m_log;
    Refuse m_refuse;
    FeedThrottle m_throttle; // by token, for tokens that were found only
    // By address, charged for each token not found: made-up tokens cost
    // their sender, and never push a real token's budget out of the table.
    FeedThrottle m_misses{20000, 20, 3000};
    // How long a feed takes here (a moving mean): what a refusal waits.
    std::atomic<int> m_feedMs{50};
};

} // namespace tess
