#pragma once

#include <QString>

namespace tess::OrderText {

// The trimmed text up to its first blank (all of it when there is none).
QString firstWord(const QString &text);
// The trimmed text after its first blank (empty when there is none).
QString afterFirstWord(const QString &text);
// The number that starts at the first digit of the text ("USD 125" -> 125);
// 0 when there is no digit.
double numberAfterText(const QString &text);
// A mapped value as the parser uses it: control characters dropped, and the
// quoted-printable blank "=20" that some shops send alone read as empty.
QString cleanedValue(const QString &value);

} // namespace tess::OrderText
