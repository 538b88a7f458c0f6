#pragma once

#include <QtGlobal>

#include <functional>

class QWidget;

namespace tess {

// Chooses a person for an editor (a user's person, an event's participant):
// the chosen key, or `currentKey` when nothing was chosen. Set once at
// start-up to the picker window (the editors' libraries do not reach it);
// while it is unset the editors offer no choice.
using PersonPicker = std::function<qint64(qint64 currentKey, QWidget *anchor)>;
PersonPicker &personPicker();

} // namespace tess
