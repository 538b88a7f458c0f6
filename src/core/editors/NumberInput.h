#pragma once

#include <QString>

#include <optional>

namespace tess {

// A number typed into a box or a grid cell of an editor. An empty text is
// 0; a text that is no number has no value, and the editor refuses to save
// until it is corrected (storing 0 would lose what the user meant). The
// user's locale is read first, so "12,5" is twelve and a half where the
// decimal sign is a comma; the C form ("12.5") is read everywhere.
std::optional<double> numberInput(const QString &text);

// "<caption> is not a number: \"<text>\"", the refusal of a typed number.
QString notANumberMessage(const QString &caption, const QString &text);

} // namespace tess
