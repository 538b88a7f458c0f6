#pragma once

#include <QString>

namespace tess {

// A feed token: 32 random bytes from the system's generator, written as 43
// characters of unpadded base64url, so it sits in an address as it is.
//
// Only its SHA-256 is stored. A slow password hash (argon2id) protects a
// secret a person chose, which can be guessed; a token of 256 random bits
// cannot be, so one SHA-256 is as safe and lets the server find the user by
// the hash with an index, with nothing to compare against the token's text
// (a lookup time tells nothing about a token that one does not already
// hold).
namespace FeedToken {

QString make();
QString hashOf(const QString &token); // 64 lower-case hex digits
// The shape of a token (43 base64url characters). Anything else is looked
// up all the same (it is simply not found), so the shape is no shortcut.
bool isWellFormed(const QString &token);
// "<base>feeds/<token>/calendar.ics"; `base` ends with "/" or gets one.
QString url(const QString &base, const QString &token);
// The path of the feed page under the server's base path, without the
// token: "feeds/" and "/calendar.ics".
inline constexpr const char *kPathHead = "feeds/";
inline constexpr const char *kPathTail = "/calendar.ics";

} // namespace FeedToken

} // namespace tess
