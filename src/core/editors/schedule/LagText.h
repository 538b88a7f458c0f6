#pragma once

#include <QString>
#include <QtGlobal>

namespace tess {

// A link's lag: a whole number followed by an optional unit letter, "d"
// days, "h" hours, "m" minutes, in either case ("-2h", "30M", "5" = five
// days). Negative lags are allowed.
class LagText
{
public:
    // The lag in minutes. A text without a unit letter counts in days; a
    // text that is no lag counts as 0 (`ok` false), and so does an empty one
    // (`ok` true).
    static qint64 minutes(const QString &text, bool *ok = nullptr);
    // True when the text is a lag the user may store: empty, or a whole
    // number with an optional unit letter.
    static bool isValid(const QString &text);
    // The spinner: the whole number moved by `delta`, keeping the unit
    // letter (lower case; "d" when there was none or the text was empty).
    static QString step(const QString &text, int delta);
    // "The lag ... is not ..." message for a refused text.
    static QString invalidMessage(const QString &text);
};

} // namespace tess
