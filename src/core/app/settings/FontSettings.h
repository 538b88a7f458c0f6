#pragma once

#include <QString>

namespace tess {

class IniFile;

// The process-wide font choice every window applies to itself when it
// loads ("Main_Font" in the settings file). Colours are Windows values.
struct FontSettings {
    QString name;          // empty: each control keeps its own font name
    double size = 8;       // points
    int charset = 0;       // Windows charset number, 1 = from the locale
    int foreColor = 0;
    bool bold = false;
    bool italic = false;

    // Reads the six keys with their defaults.
    static FontSettings load(const IniFile &ini);
    // Writes the six keys (size as a real number, flags "True"/"False").
    bool save(IniFile &ini) const;

    // The size windows use: above 30 counts as 8.
    double effectiveSize() const { return size > 30 ? 8.0 : size; }
    // Sizes outside 7 < size < 30 leave each control's own size alone.
    bool sizeApplies() const { return effectiveSize() > 7 && effectiveSize() < 30; }
};

} // namespace tess
