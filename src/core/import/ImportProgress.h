#pragma once

#include <QString>

#include <functional>

namespace tess {

// How an import shows what it is doing and learns that the user wants it
// to stop; both may be left empty (the command line).
struct ImportProgress {
    std::function<void(int index, int count, const QString &name)> showing;
    std::function<bool()> stopRequested;

    void show(int index, int count, const QString &name) const
    {
        if (showing)
            showing(index, count, name);
    }
    bool stop() const { return stopRequested && stopRequested(); }
};

} // namespace tess
