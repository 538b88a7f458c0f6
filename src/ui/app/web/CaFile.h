#pragma once

#include <QString>

namespace tess {

// The CA certificate file a connection window offers: chosen through the
// prompter, and checked to hold a certificate before it is kept.
namespace CaFile {
// The file dialog over `current`; the chosen path, or empty when cancelled.
QString choose(const QString &current);
// Empty when `path` is empty or holds a certificate; else what to tell.
QString problem(const QString &path);
} // namespace CaFile

} // namespace tess
